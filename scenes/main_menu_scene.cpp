// Placeholder until the main menu's own builder lands.
#include "core/scene_loading.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace scenes {

void BuildMainMenuScene(engine::Scene&) {
  auto* canvas = ui::MakeCanvas("MenuCanvas");
  auto* loading = ui::MakePanel(canvas, "loadingPanel", ui::Fill());
  loading->SetActive(false);
  loading->AddComponent<core::LoadingManager>();
}

}  // namespace scenes
