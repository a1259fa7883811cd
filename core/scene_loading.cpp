/*
 * Runs two timed hops between scenes: a lifecycle step starts a sequence, which suspends on its
 * wait and then asks SceneManager for the next scene.
 */
#include "core/scene_loading.h"

#include "engine/scene.h"
#include "engine/services.h"

namespace core {

void Preloader::Start() {
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  StartSequence(LoadManiMenu());
}

engine::Sequence Preloader::LoadManiMenu() {
  co_await engine::Wait(1.0);
  engine::SceneManager::LoadScene(kMainMenuScene);
}

void LoadingManager::OnEnable() {
  StartSequence(LoadScene());
}

engine::Sequence LoadingManager::LoadScene() {
  co_await engine::Wait(0.34);
  engine::SceneManager::LoadScene(kGameScene);
}

}  // namespace core
