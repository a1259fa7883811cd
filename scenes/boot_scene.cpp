/*
 * Builds the boot screen from a backdrop panel and two centred texts, adds an object carrying the
 * Preloader component, then calls the builders of the save notice and menu focus canvases. The
 * Scene argument goes unused.
 */
#include "core/scene_loading.h"
#include "engine/render.h"
#include "scenes/menu_focus_canvas.h"
#include "scenes/save_notice_canvas.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace scenes {

glm::vec3 BootBackdrop() {
  return {0.05f, 0.06f, 0.08f};
}

void BuildBootScene(engine::Scene&) {
  auto* canvas = ui::MakeCanvas("BootCanvas");
  // The backdrop colour has no alpha of its own; the 1 added here makes the panel opaque.
  ui::MakePanel(canvas, "Splash", ui::Fill(), glm::vec4(BootBackdrop(), 1.f));
  ui::MakeText(canvas, "Title", ui::Centre({0, -20}, {900, 120}), "OUTPOST", 96.f,
               engine::TextAlign::Center, ui::colors::kGold);
  ui::MakeText(canvas, "Subtitle", ui::Centre({0, 70}, {900, 50}), "Loading...", 30.f,
               engine::TextAlign::Center, ui::colors::kTextDim);
  auto* loader = engine::GameObject::Create("Preloader");
  loader->AddComponent<core::Preloader>();
  BuildSaveNoticeCanvas();
  BuildMenuFocusCanvas();
}

}  // namespace scenes
