#include "scenes/ui_kit.h"

#include <algorithm>

#include "engine/resources.h"

namespace scenes::ui {

Box Centre(glm::vec2 pos, glm::vec2 size) {
  return Box{{0.5f, 0.5f}, {0.5f, 0.5f}, pos, size};
}
Box TopLeft(glm::vec2 pos, glm::vec2 size) {
  return Box{{0.f, 0.f}, {0.f, 0.f}, pos, size};
}
// Using one point for both anchor and pivot pins a corner or edge to the same one of the parent. Y
// grows downwards, so {1,1} with pos {-20,-14} leaves 20 units on the right and 14 below.
Box Corner(glm::vec2 anchorAndPivot, glm::vec2 pos, glm::vec2 size) {
  return Box{anchorAndPivot, anchorAndPivot, pos, size};
}
// Anchor, pivot, pos and size keep their defaults, and Place ignores them while stretch is set.
Box Fill(float left, float top, float right, float bottom) {
  Box b;
  b.stretch = true;
  b.margin = {left, top, right, bottom};
  return b;
}

void Place(engine::GameObject* obj, const Box& box) {
  // Reuses an existing RectTransform, so Place can also move a widget that was built earlier.
  auto* rt = obj->GetComponent<engine::RectTransform>();
  if (!rt) rt = obj->AddComponent<engine::RectTransform>();
  if (box.stretch)
    rt->Stretch(box.margin.x, box.margin.y, box.margin.z, box.margin.w);
  else
    rt->SetBox(box.anchor, box.pivot, box.pos, box.size);
}

engine::GameObject* MakeCanvas(const std::string& name, int sortOrder) {
  auto* obj = engine::GameObject::Create(name);
  obj->AddComponent<engine::RectTransform>();
  obj->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
  return obj;
}

engine::GameObject* MakeGroup(engine::GameObject* parent, const std::string& name, const Box& box) {
  auto* obj = engine::GameObject::Create(name, parent);
  Place(obj, box);
  return obj;
}

engine::Image* MakeImage(engine::GameObject* parent, const std::string& name, const Box& box,
                         glm::vec4 color, const std::string& texture) {
  auto* obj = MakeGroup(parent, name, box);
  auto* img = obj->AddComponent<engine::Image>();
  img->color = color;
  // Without a texture name nothing is loaded and the image shows its plain colour.
  if (!texture.empty()) img->texture = engine::Resources::LoadTexture(texture);
  return img;
}

engine::GameObject* MakePanel(engine::GameObject* parent, const std::string& name, const Box& box,
                              glm::vec4 color, const std::string& texture) {
  return MakeImage(parent, name, box, color, texture)->gameObject();
}

engine::Text* MakeText(engine::GameObject* parent, const std::string& name, const Box& box,
                       const std::string& text, float fontSize, engine::TextAlign align,
                       glm::vec4 color) {
  auto* obj = MakeGroup(parent, name, box);
  auto* t = obj->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->align = align;
  t->color = color;
  return t;
}

engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, const Box& box,
                           const std::string& caption, glm::vec4 color, float fontSize) {
  auto* img = MakeImage(parent, name, box, color, "ui/button");
  auto* b = img->gameObject()->AddComponent<engine::Button>();
  b->targetGraphic = img;
  // An empty caption makes no "Text" child, which leaves the caller free to add a label of its own
  // under that name.
  if (!caption.empty()) MakeText(img->gameObject(), "Text", Fill(), caption, fontSize);
  return b;
}

engine::Toggle* MakeToggle(engine::GameObject* parent, const std::string& name, const Box& box,
                           const std::string& caption, bool isOn) {
  auto* bg = MakeImage(parent, name, box, glm::vec4(1.f, 1.f, 1.f, 0.f));
  auto* obj = bg->gameObject();
  // The whole row takes the press; the check box itself stays a modest square.
  float s = std::min(box.size.y, 52.f);
  auto* boxImg = MakeImage(obj, "Background", Box{{0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {s, s}},
                           colors::kPanelLight, "ui/button");
  auto* check =
      MakeImage(boxImg->gameObject(), "Checkmark", Fill(6, 6, 6, 6), colors::kGold, "ui/check");
  check->raycastTarget = false;
  if (!caption.empty())
    MakeText(obj, "Label", Fill(s + 10, 0, 0, 0), caption, kLabel, engine::TextAlign::Left);
  auto* t = obj->AddComponent<engine::Toggle>();
  t->targetGraphic = boxImg;
  t->graphic = check->gameObject();
  t->SetIsOnWithoutNotify(isOn);
  return t;
}

engine::InputField* MakeInputField(engine::GameObject* parent, const std::string& name,
                                   const Box& box, const std::string& placeholder) {
  auto* bg = MakeImage(parent, name, box, glm::vec4(0.95f, 0.95f, 0.95f, 1.f), "ui/button");
  auto* obj = bg->gameObject();
  auto* text = MakeText(obj, "Text", Fill(12, 0, 12, 0), "", kLabel, engine::TextAlign::Left,
                        glm::vec4(0.1f, 0.1f, 0.1f, 1.f));
  auto* ph = MakeText(obj, "Placeholder", Fill(12, 0, 12, 0), placeholder, kLabel,
                      engine::TextAlign::Left, glm::vec4(0.45f, 0.45f, 0.45f, 1.f));
  auto* f = obj->AddComponent<engine::InputField>();
  f->targetGraphic = bg;
  f->textComponent = text;
  f->placeholder = ph;
  return f;
}

engine::ScrollView* MakeScrollList(engine::GameObject* parent, const std::string& name,
                                   const Box& box, float contentHeight) {
  auto* viewport = MakeImage(parent, name, box, glm::vec4(0.f));
  auto* content = engine::GameObject::Create(name + "Content", viewport->gameObject());
  content->AddComponent<engine::RectTransform>();
  auto* view = viewport->gameObject()->AddComponent<engine::ScrollView>();
  view->content = content;
  view->contentHeight = contentHeight;
  view->ScrollTo(0.f);
  return view;
}

void Bind(engine::Button* button, const std::string& binding, std::function<void()> fn) {
  // The binding text goes along with the callback; the callback is moved, not copied, into the
  // button's listener.
  button->AddListener(binding, std::move(fn));
}

void BindToggle(engine::Toggle* toggle, const std::string& binding, std::function<void(bool)> fn) {
  toggle->AddListener(binding, std::move(fn));
}

void BindEndEdit(engine::InputField* field, const std::string& binding,
                 std::function<void(const std::string&)> fn) {
  field->AddEndEditListener(binding, std::move(fn));
}

}  // namespace scenes::ui
