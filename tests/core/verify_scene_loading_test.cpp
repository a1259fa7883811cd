// The boot scene's Preloader keeps the screen awake and loads the main menu after one second
// of scaled time; the loading panel's LoadingManager loads "Game" 0.34 s after each showing.
#include <gtest/gtest.h>

#include "core/scene_loading.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/world.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;

class SceneLoadingTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    SceneManager::Register(
        "Boot", [](Scene& s) { s.CreateObject("Preloader")->AddComponent<core::Preloader>(); });
    SceneManager::Register("MainMenu", [this](Scene& s) {
      panel = s.CreateObject("loadingPanel");
      panel->SetActive(false);
      panel->AddComponent<core::LoadingManager>();
    });
    SceneManager::Register("Game", [](Scene& s) { s.CreateObject("GameManager"); });
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) RunFrame(1.0 / 60);
  }
  GameObject* panel = nullptr;
};

TEST_F(SceneLoadingTest, PreloaderKeepsTheScreenAwakeThenLoadsTheMenuAfterOneSecond) {
  Screen::SetSleepTimeout(Screen::SystemSetting);
  SceneManager::LoadImmediately("Boot");
  Frames(1);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
  Frames(57);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot") << "0.97 s in";
  Frames(4);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(SceneLoadingTest, PreloaderWaitsOnScaledTime) {
  SceneManager::LoadImmediately("Boot");
  Frames(1);
  Time::timeScale = 0;
  Frames(180);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot") << "stopped time holds the boot scene";
  Time::timeScale = 1;
  Frames(62);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(SceneLoadingTest, LoadingPanelLoadsTheGameAfterItsWaitOnEveryShowing) {
  SceneManager::LoadImmediately("MainMenu");
  Frames(60);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu") << "hidden: no load";
  panel->SetActive(true);
  Frames(10);
  panel->SetActive(false);  // hidden before its wait ends: the load is called off
  Frames(60);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
  panel->SetActive(true);  // shown again: the wait starts over
  Frames(19);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu") << "0.32 s after showing";
  Frames(3);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
}

}  // namespace
