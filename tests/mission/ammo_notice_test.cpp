// What the mission's HUD says about the weapon in hand, in the real "Game" scene: the reload
// notice reads "RELOADING" while a reload runs and goes when it is over, an emptied magazine
// reloads and says so, a low one turns the counter red with the reload control of the input in
// use, and no part of the HUD shows over a panel that stopped play.
#include "mission/ammo_notice.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "mission/game_manager.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::InputDevice;
using mission::GameManager;

class AmmoNoticeTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    scenes::RegisterScenes();
    engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", 2);
    engine::Prefs::SetInt("1Equipped", 1);
    engine::Prefs::SetInt("SELECTEDWEAPON", 1);
    engine::SceneManager::LoadImmediately("Game");
    Frames(30);  // the pistol drawn
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    player = gm->fpsPlayer->GetComponent<kit::PlayerCharacter>();
    weapon = player->weapons()->current();
    ASSERT_NE(weapon, nullptr);
    ASSERT_EQ(weapon->gameObject()->name(), "M1911");
    hint = gm->uiCanvas->FindChild("lowAmmoHint");
    ASSERT_NE(hint, nullptr);
    hintText = hint->GetComponent<engine::Text>();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0, {});
  }
  std::string Caption() const {
    return gm->changeView->FindChild("_ResumeButton2/Caption")->GetComponent<engine::Text>()->text;
  }
  GameManager* gm = nullptr;
  kit::PlayerCharacter* player = nullptr;
  kit::Weapon* weapon = nullptr;
  GameObject* hint = nullptr;
  engine::Text* hintText = nullptr;
};

TEST_F(AmmoNoticeTest, TheNoticeSaysReloadingWhileOneRunsAndGoesWhenItIsOver) {
  ASSERT_TRUE(weapon->Fire());
  Frames(20);
  ASSERT_TRUE(weapon->Reload());
  Frames(1);
  ASSERT_TRUE(gm->changeView->activeInHierarchy());
  EXPECT_EQ(Caption(), "RELOADING");
  Frames(int(weapon->reloadTime * 60.f / 2.f));
  auto* progress =
      gm->changeView->FindChild("_ResumeButton2/ReloadProgress")->GetComponent<engine::Image>();
  EXPECT_NEAR(progress->fillAmount(), 0.5f, 0.1f);
  Frames(int(weapon->reloadTime * 60.f / 2.f) + 5);
  EXPECT_FALSE(weapon->reloading());
  EXPECT_EQ(weapon->roundsLoaded, weapon->magazineSize);
  EXPECT_FALSE(gm->changeView->activeSelf()) << "the reload is over";
}

TEST_F(AmmoNoticeTest, TheLastRoundStartsTheReloadAndTheNoticeSaysSo) {
  weapon->roundsLoaded = 1;
  ASSERT_TRUE(weapon->Fire());
  Frames(20);
  EXPECT_TRUE(weapon->reloading()) << "no second pull of the trigger needed";
  EXPECT_TRUE(gm->changeView->activeInHierarchy());
  EXPECT_EQ(Caption(), "RELOADING");
}

TEST_F(AmmoNoticeTest, ALowMagazineTurnsTheCounterRedWithTheReloadControlOfTheInputInUse) {
  const glm::vec4 normal = player->ammoText->color;
  weapon->roundsLoaded = 3;  // of 8: not low yet
  Frames(1);
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(player->ammoText->color, normal);

  weapon->roundsLoaded = 2;
  struct Case {
    InputDevice device;
    bool touched;
    const char* text;
  } cases[] = {
      {InputDevice::Pointer, true, "LOW AMMO  ·  tap RELOAD"},
      {InputDevice::Pointer, false, "LOW AMMO  ·  RELOAD  R"},
      {InputDevice::Keyboard, false, "LOW AMMO  ·  RELOAD  R"},
      {InputDevice::Pad, false, "LOW AMMO  ·  RELOAD  X"},
  };
  for (const Case& c : cases) {
    Input::SetTouchMode(c.touched);
    Input::SetLastDevice(c.device);
    Frames(1);
    EXPECT_TRUE(hint->activeSelf()) << c.text;
    EXPECT_EQ(hintText->text, c.text);
    EXPECT_NE(player->ammoText->color, normal);
  }
  // While the reload runs the notice says it; once done the counter is back to normal.
  ASSERT_TRUE(weapon->Reload());
  Frames(1);
  EXPECT_FALSE(hint->activeSelf());
  Frames(int(weapon->reloadTime * 60.f) + 5);
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(player->ammoText->color, normal);
}

TEST_F(AmmoNoticeTest, NothingOfTheHudShowsOverAPanelThatStoppedPlay) {
  ASSERT_TRUE(weapon->Fire());
  Frames(20);
  weapon->roundsLoaded = 1;
  ASSERT_TRUE(weapon->Reload());
  GameObject* kitHud = player->aimFeedback->gameObject();
  Frames(1);
  ASSERT_TRUE(gm->changeView->activeInHierarchy());
  ASSERT_TRUE(kitHud->activeInHierarchy());
  const std::function<void()> panels[] = {[this] { gm->_PauseButton(); },
                                          [this] { gm->_PlusButton(); }};
  for (const auto& open : panels) {
    open();
    Frames(1);
    EXPECT_FALSE(gm->changeView->activeInHierarchy());
    EXPECT_FALSE(hint->activeInHierarchy());
    EXPECT_FALSE(kitHud->activeInHierarchy()) << "crosshair and ammo counter step aside";
    gm->_ResumeButton();
    Frames(1);
    EXPECT_TRUE(kitHud->activeInHierarchy());
  }
  // The completion panel, as the last kill shows it.
  for (int i = 0; i < gm->totalEnemies; ++i) gm->OnEnemyKilled();
  Frames(150);
  ASSERT_TRUE(gm->levelCompletePanel->activeInHierarchy());
  EXPECT_FALSE(gm->changeView->activeInHierarchy());
  EXPECT_FALSE(kitHud->activeInHierarchy());
}

}  // namespace
