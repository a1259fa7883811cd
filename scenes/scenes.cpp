/*
 * Puts the generated content in place before tying the four scene names to their builders, so a
 * builder that runs later finds it there.
 */
#include "scenes/scenes.h"

#include "core/scene_loading.h"
#include "scenes/content/content.h"

namespace scenes {

void RegisterScenes() {
  content::RegisterGeneratedContent();
  engine::SceneManager::Register(core::kBootScene, BuildBootScene);
  engine::SceneManager::Register(core::kMainMenuScene, BuildMainMenuScene);
  engine::SceneManager::Register(core::kGameScene, BuildGameScene);
  engine::SceneManager::Register(core::kMode1Scene, BuildMode1Scene);
}

}  // namespace scenes
