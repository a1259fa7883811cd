// The boot scene's one second and the loading panel's 0.34 seconds, tried just under and at
// their limits with frames of chosen length.
#include <gtest/gtest.h>

#include "core/scene_loading.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "tests/support/reset.h"

namespace {

using engine::SceneManager;

class WaitLimits : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    SceneManager::Register("Boot", [](engine::Scene& s) {
      s.CreateObject("Preloader")->AddComponent<core::Preloader>();
    });
    SceneManager::Register("MainMenu", [this](engine::Scene& s) {
      panel = s.CreateObject("loadingPanel");
      panel->SetActive(false);
      panel->AddComponent<core::LoadingManager>();
    });
    SceneManager::Register("Game", [](engine::Scene& s) { s.CreateObject("GameManager"); });
  }
  engine::GameObject* panel = nullptr;
};

TEST_F(WaitLimits, EachWaitLoadsAtItsLimitAndNotAMillisecondBefore) {
  struct Case {
    const char* from;
    double wait;
    const char* to;
  };
  for (Case c : {Case{"Boot", 1.0, "MainMenu"}, Case{"MainMenu", 0.34, "Game"}}) {
    SCOPED_TRACE(c.from);
    SceneManager::LoadImmediately(c.from);
    engine::RunFrame(1.0 / 60);  // the boot scene's wait starts on its first frame
    if (panel && SceneManager::ActiveSceneName() == "MainMenu") panel->SetActive(true);
    engine::RunFrame(c.wait - 0.001);
    EXPECT_EQ(SceneManager::ActiveSceneName(), c.from);
    engine::RunFrame(0.001);
    EXPECT_EQ(SceneManager::ActiveSceneName(), c.to);
  }
}

}  // namespace
