/*
 * Builds an overlay canvas that survives scene loads, holding the focus ring and a hint text, and
 * hands both to the core::MenuFocus component on it. The ring is a group of eight images: four
 * bright bars stretched along its sides by their anchors, and four dark ones inside them. Because
 * the bars are anchored, resizing the group is enough to fit the ring to a button.
 */
#include "scenes/menu_focus_canvas.h"

#include "core/menu_focus.h"
#include "scenes/ui_kit.h"

namespace scenes {

void BuildMenuFocusCanvas() {
  if (core::MenuFocus::Instance) return;
  // Over every scene's panels, under the save notice.
  auto* canvas = ui::MakeCanvas("MenuFocusCanvas", 900);
  auto* focus = canvas->AddComponent<core::MenuFocus>();
  auto* ring = ui::MakeGroup(canvas, "focusRing", ui::TopLeft({0, 0}, {10, 10}));
  // Four bright edges, with a dark outline inside so the ring reads on light and dark buttons.
  struct Edge {
    const char* name;
    glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
  };
  constexpr float t = 5.f;
  const Edge edges[] = {
      {"focusRingTop", {0, 0}, {1, 0}, {0, 0}, {0, t}},
      {"focusRingBottom", {0, 1}, {1, 1}, {0, -t}, {0, 0}},
      {"focusRingLeft", {0, 0}, {0, 1}, {0, 0}, {t, 0}},
      {"focusRingRight", {1, 0}, {1, 1}, {-t, 0}, {0, 0}},
  };
  for (const Edge& e : edges) {
    for (int layer = 0; layer < 2; ++layer) {
      float inset = layer == 0 ? 0.f : t;
      glm::vec4 color = layer == 0 ? glm::vec4(1.f, 0.86f, 0.2f, 1.f) : glm::vec4(0, 0, 0, 0.6f);
      auto* img = ui::MakeImage(ring, std::string(e.name) + (layer ? "Shadow" : ""),
                                ui::TopLeft({0, 0}, {1, 1}), color);
      // The ring lies above the buttons, so it must not catch the presses meant for them.
      img->raycastTarget = false;
      auto* rt = img->gameObject()->GetComponent<engine::RectTransform>();
      rt->anchorMin = e.anchorMin;
      rt->anchorMax = e.anchorMax;
      // The shadow sits just inside the bright edge.
      glm::vec2 in{e.anchorMin.x == 1 ? -inset : (e.anchorMax.x == 0 ? inset : 0),
                   e.anchorMin.y == 1 ? -inset : (e.anchorMax.y == 0 ? inset : 0)};
      // For the top bar the bright layer covers y 0 to 5 and the shadow 5 to 10; for the bottom
      // one they cover -5 to 0 and -10 to -5.
      rt->offsetMin = e.offsetMin + in;
      rt->offsetMax = e.offsetMax + in;
    }
  }
  focus->focusRing = ring;
  ring->SetActive(false);
  focus->focusHint = ui::MakeText(canvas, "focusHint", ui::Corner({1, 1}, {-24, -16}, {520, 40}),
                                  "", 24.f, engine::TextAlign::Right, ui::colors::kText);
  focus->focusHint->gameObject()->SetActive(false);
  engine::GameObject::DontDestroyOnLoad(canvas);
}

}  // namespace scenes
