#include "scenes/menu_kit.h"

namespace scenes::menu {

using engine::GameObject;

std::string ArgText(int value) {
  return std::to_string(value);
}
std::string ArgText(const std::string& value) {
  return value;
}
std::string ArgText(const char* value) {
  return value;
}
std::string ArgText(const GameObject* value) {
  return value ? value->name() : "null";
}

engine::Button* BigButton(GameObject* parent, const std::string& name, const ui::Box& box,
                          const std::string& caption, glm::vec4 color) {
  return ui::MakeButton(parent, name, box, caption, color, 34.f);
}

GameObject* Hidden(GameObject* obj) {
  obj->SetActive(false);
  return obj;
}

void AddLock(GameObject* button, const ui::Box& iconBox) {
  // LockedHint::Pressed finds this child by its name and takes its active state as locked, so the
  // name must match there. Hiding it hides the icon as well, because the icon is its child.
  auto* lock =
      ui::MakeImage(button, "LockImage", ui::Fill(), glm::vec4(0.f, 0.f, 0.f, 0.55f), "ui/button");
  lock->raycastTarget = false;
  auto* icon = ui::MakeImage(lock->gameObject(), "LockIcon", iconBox, glm::vec4(1.f), "ui/lock");
  icon->raycastTarget = false;
}

GameObject* PanelTitle(GameObject* panel, const std::string& title) {
  return ui::MakeText(panel, "Title", ui::TopLeft({40, 20}, {420, 80}), title, 44.f,
                      engine::TextAlign::Left, ui::colors::kGold)
      ->gameObject();
}

GameObject* Dialog(GameObject* panel, glm::vec2 size) {
  return ui::MakePanel(panel, "Dialog", ui::Centre({0, 30}, size), ui::colors::kPanelLight,
                       "ui/panel");
}

engine::Button* BackButton(GameObject* panel) {
  return BigButton(panel, "BackButton", ui::Corner({0, 1}, {40, -32}, {220, ui::kTouch}), "BACK",
                   ui::colors::kButtonGrey);
}

}  // namespace scenes::menu
