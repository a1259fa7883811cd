/*
 * Applies a visibility or text change only where the pointer is set.
 */
#include "core/widgets.h"

namespace core {

void SetShown(engine::GameObject* obj, bool on) {
  if (obj) obj->SetActive(on);
}

void ShowOnly(std::initializer_list<engine::GameObject*> panels, engine::GameObject* panelToShow) {
  // Hiding comes first, so a panel that is also in the list ends up active.
  for (engine::GameObject* p : panels) SetShown(p, false);
  SetShown(panelToShow, true);
}

void SetLabel(engine::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

void SetLabelNumber(engine::Text* label, int64_t value) {
  if (label) label->text = std::to_string(value);
}

}  // namespace core
