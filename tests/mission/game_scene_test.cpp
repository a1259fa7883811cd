// The real "Game" scene: its controller wiring, the buttons of each panel, the level objects
// and the keyboard shortcuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/player.h"
#include "menus/menu_settings.h"
#include "mission/game_manager.h"
#include "scenes/scenes.h"
#include "scenes/surroundings.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;
using mission::GameManager;

// Loads the real scene afresh for each test from a fixed saved selection, then inspects the
// controller that registered itself. Mode 2, mission 17 and two shields are saved before the load
// because the scene takes its level and counters from them as it starts, and two frames let
// start-up run before the controller is fetched. Tests then step single frames with or without a
// held button, or call a handler directly, and read the outcome from panels, time scale and
// preferences.
class GameSceneTest : public test_support::FreshProcessTest {
 protected:
  // The base set-up has to come first, so that the values saved here land in the fresh store.
  void SetUp() override {
    FreshProcessTest::SetUp();
    scenes::RegisterScenes();
    engine::Prefs::SetInt("SELECTEDMODEINDEX", 2);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", 17);
    engine::Prefs::SetInt("SHIELDCOUNT", 2);
    engine::SceneManager::LoadImmediately("Game");
    Frame();
    Frame();
    gm = GameManager::Instance.get();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use gm without
    // checking it again.
    ASSERT_NE(gm, nullptr);
  }
  // One frame; `button` is held during it when given.
  static void Frame(const char* button = nullptr) {
    engine::FrameCallbacks cb;
    // Input is opened for the new frame before the button is fed to it. A call without a button
    // feeds nothing and so acts as a release, which is why the tests put an empty frame between
    // two presses of the same key.
    cb.pollEvents = [button] {
      engine::Input::BeginFrame();
      if (button) engine::Input::FeedButton(button);
    };
    engine::RunFrame(1.0 / 60.0, cb);
  }
  // Binding texts of every button under `root`, shown or not.
  static std::vector<std::string> Bindings(GameObject* root) {
    std::vector<engine::Button*> buttons;
    // Most panels are hidden when play starts, so without the inactive children their buttons
    // would be missing from the list.
    root->GetComponentsInChildren(buttons, /*includeInactive=*/true);
    std::vector<std::string> out;
    for (auto* b : buttons)
      for (auto& text : b->Bindings()) out.push_back(text);
    return out;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  GameManager* gm = nullptr;
};

TEST_F(GameSceneTest, ControllerFieldsAreWiredToObjectsOfTheirNames) {
  struct Named {
    const char* name;
    const void* object;
  };
  // Each entry holds a GameObject pointer, even where the field is a component, because the cast
  // back from void* below is valid only for that type. The null guards turn an unwired component
  // into a failure reported under its name instead of a crash.
  const Named fields[] = {
      {"fpsPlayer", gm->fpsPlayer},
      {"uiCanvas", gm->uiCanvas},
      {"gamePlayPanel", gm->gamePlayPanel},
      {"pausePanel", gm->pausePanel},
      {"levelCompletePanel", gm->levelCompletePanel},
      {"levelFailPanel", gm->levelFailPanel},
      {"loadingPanel", gm->loadingPanel},
      {"shopPanel", gm->shopPanel},
      {"changeView", gm->changeView},
      {"enemyKilledText", gm->enemyKilledText ? gm->enemyKilledText->gameObject() : nullptr},
      {"headShotText", gm->headShotText ? gm->headShotText->gameObject() : nullptr},
      {"cashRewardText", gm->cashRewardText ? gm->cashRewardText->gameObject() : nullptr},
      {"goldRewardText", gm->goldRewardText ? gm->goldRewardText->gameObject() : nullptr},
      {"shieldCountText", gm->shieldCountText ? gm->shieldCountText->gameObject() : nullptr},
      {"healthFillImage", gm->healthFillImage ? gm->healthFillImage->gameObject() : nullptr},
      {"shieldHalthFillImage",
       gm->shieldHalthFillImage ? gm->shieldHalthFillImage->gameObject() : nullptr},
      {"doubleRewardButton",
       gm->doubleRewardButton ? gm->doubleRewardButton->gameObject() : nullptr},
  };
  for (const Named& f : fields) {
    SCOPED_TRACE(f.name);
    // A null ends the test here, since the next line reads the object's name. A wrong name is only
    // recorded and the loop goes on.
    ASSERT_NE(f.object, nullptr);
    EXPECT_EQ(static_cast<const GameObject*>(f.object)->name(), f.name);
  }
  EXPECT_NE(gm->fpsPlayer->GetComponent<kit::PlayerCharacter>(), nullptr);
  EXPECT_TRUE(gm->healthFillImage->filled);
  EXPECT_TRUE(gm->shieldHalthFillImage->filled);
}

TEST_F(GameSceneTest, StartsPlayingWithTheChosenLevelAndTheHud) {
  // Mission 17 of mode 2 is position 7.
  for (int i = 0; i < 10; ++i) {
    GameObject* level = GameObject::Find("LevelLoadingManager/levels" + std::to_string(i));
    if (i == 6) {
      ASSERT_NE(level, nullptr);
      ASSERT_NE(level->FindChild("StartingPoint"), nullptr);
      // Placed on the start point (gravity may have settled it on the floor since).
      glm::vec3 start = level->FindChild("StartingPoint")->transform().position();
      glm::vec3 feet = gm->fpsPlayer->transform().position();
      EXPECT_FLOAT_EQ(feet.x, start.x);
      EXPECT_FLOAT_EQ(feet.z, start.z);
    } else {
      EXPECT_EQ(level, nullptr) << "levels" << i << " is shown";
    }
  }
  EXPECT_EQ(gm->enemyKilledText->text, "0/18");
  EXPECT_EQ(gm->shieldCountText->text, "2");
  EXPECT_TRUE(gm->uiCanvas->activeSelf());
  EXPECT_TRUE(gm->gamePlayPanel->activeSelf());
  for (GameObject* hidden : {gm->pausePanel, gm->shopPanel, gm->levelCompletePanel,
                             gm->levelFailPanel, gm->loadingPanel, gm->changeView})
    EXPECT_FALSE(hidden->activeInHierarchy()) << hidden->name();
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Mode-1"));
  // The player stands on the level's floor rather than falling through it.
  for (int i = 0; i < 60; ++i) Frame();
  // The surroundings published their sun and sky, and the shown level dressed them.
  scenes::Surroundings* around = scenes::Surroundings::Instance.get();
  ASSERT_NE(around, nullptr);
  ASSERT_TRUE(around->sun && around->sky && around->farGround);
  EXPECT_EQ(around->hills.size(), 14u);
  EXPECT_TRUE(around->sky->material().mainTexture) << "the level's own sky";
  EXPECT_FALSE(around->sky->material().fog);
  EXPECT_NEAR(gm->fpsPlayer->transform().position().y, 0.f, 0.3f);
  EXPECT_EQ(engine::Log::Count("warning: no active StartingPoint: the player stays where the "
                               "scene put it"),
            0);
}

TEST_F(GameSceneTest, EachPanelOffersItsButtons) {
  struct PanelButtons {
    GameObject* panel;
    std::vector<std::string> bindings;
  };
  // The lists are minimums, so an extra button does not fail the test. Handlers may repeat between
  // panels, as _RestartButton does.
  const PanelButtons panels[] = {
      {gm->uiCanvas, {"_ShieldButton", "_PlusButton", "_PauseButton"}},
      {gm->pausePanel, {"_ResumeButton", "_RestartButton", "_MainMenuButton"}},
      {gm->shopPanel, {"_TenShields", "_WatchVideoButton", "_MegaBundle", "_BackButton"}},
      {gm->levelCompletePanel,
       {"GiveDoubleReward", "_DoubleRewardButton", "_NextButton", "_RestartButton",
        "_MainMenuButton"}},
      {gm->levelFailPanel, {"_RestartButton", "_MainMenuButton"}},
      {gm->changeView, {"_ResumeButton2"}},
  };
  for (const PanelButtons& p : panels) {
    std::vector<std::string> found = Bindings(p.panel);
    for (const std::string& b : p.bindings)
      EXPECT_TRUE(Has(found, b)) << p.panel->name() << " " << b;
  }
  // The panel check above cannot tell which button carries which handler, so this button is
  // examined on its own.
  EXPECT_TRUE(Has(gm->doubleRewardButton->Bindings(), "GiveDoubleReward"));
  // Setting the flag must not pay: that handler sits on another control.
  EXPECT_FALSE(Has(gm->doubleRewardButton->Bindings(), "_DoubleRewardButton"));
  // No handler of a hidden panel is offered by the failure panel, and vice versa.
  EXPECT_FALSE(Has(Bindings(gm->levelFailPanel), "_NextButton"));
}

TEST_F(GameSceneTest, PauseKeyPausesResumesAndLeavesTheShop) {
  Frame("Pause");
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 0.0);
  Frame();
  Frame("Pause");
  EXPECT_FALSE(gm->pausePanel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0);
  Frame();
  // With the shop open the same key takes another path: it closes the shop and goes straight back
  // to play, with the HUD shown and time running at 1.
  gm->_PlusButton();
  Frame("Pause");
  EXPECT_FALSE(gm->shopPanel->activeSelf());
  EXPECT_TRUE(gm->uiCanvas->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0);
  Frame();
  Frame("Shield");
  EXPECT_TRUE(gm->isShieldOn);
  // Turning the shield on spends one of the two saved in SetUp.
  EXPECT_EQ(engine::Prefs::GetInt("SHIELDCOUNT"), 1);
}

TEST_F(GameSceneTest, LeavingTheWindowPausesPlayAndNeverResumesIt) {
  Frame("Suspend");
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 0.0);
  Frame();
  Frame("Suspend");
  EXPECT_TRUE(gm->pausePanel->activeSelf()) << "a second leave keeps the pause panel up";
  EXPECT_EQ(engine::Time::timeScale, 0.0);
  gm->_ResumeButton();
  Frame();
  gm->_PlusButton();
  Frame("Suspend");
  EXPECT_TRUE(gm->shopPanel->activeSelf()) << "the shield shop already stops play";
  EXPECT_FALSE(gm->pausePanel->activeSelf());
}

}  // namespace

namespace {

using GameSceneSettings = test_support::FreshProcessTest;

// Uses the plain fixture because GameSceneTest has already loaded the scene when a test body
// starts, and the settings must be stored before that load. No frame is run, so the sensitivity
// has to be in place as soon as the scene is built.
TEST_F(GameSceneSettings, ThePlayerTurnsAtTheSettingsLookSensitivity) {
  scenes::RegisterScenes();
  menus::Settings settings;
  settings.lookSensitivity = 5.5f;
  menus::SetCurrentSettings(settings);
  engine::SceneManager::LoadImmediately("Game");
  auto* player = engine::GameObject::Find("fpsPlayer")->GetComponent<kit::PlayerCharacter>();
  ASSERT_NE(player, nullptr);
  EXPECT_FLOAT_EQ(player->sensitivity, 5.5f);
}

}  // namespace
