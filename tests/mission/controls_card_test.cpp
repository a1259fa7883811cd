// The first mission's card of the controls: what it names for each input, when it shows, what
// puts it away, and that the first mission won keeps it away for good.
#include "mission/controls_card.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "menus/menu_settings.h"
#include "mission/game_manager.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"

namespace {

using core::InputInUse;
using engine::Input;
using engine::InputDevice;
using engine::PadStyle;

TEST(ControlsCardText, EachInputGetsItsOwnControls) {
  struct Case {
    const char* action;
    InputInUse input;
    PadStyle style;
    const char* text;
  } cases[] = {
      {"MOVE", InputInUse::Touch, PadStyle::Xbox, "stick, bottom left"},
      {"MOVE", InputInUse::KeysAndMouse, PadStyle::Xbox, "W A S D"},
      {"MOVE", InputInUse::Pad, PadStyle::Xbox, "left stick"},
      {"FIRE", InputInUse::KeysAndMouse, PadStyle::Xbox, "left button"},
      {"RELOAD", InputInUse::Touch, PadStyle::Xbox, "RELOAD button"},
      {"RELOAD", InputInUse::KeysAndMouse, PadStyle::Xbox, "R"},
      {"RELOAD", InputInUse::Pad, PadStyle::Xbox, "X"},
      {"RELOAD", InputInUse::Pad, PadStyle::PlayStation, "Square"},
      {"SHIELD", InputInUse::Pad, PadStyle::Xbox, "D-pad up"},
  };
  for (const Case& c : cases) {
    const mission::ControlRow* row = nullptr;
    for (const mission::ControlRow& r : mission::kControlRows)
      if (std::string(r.action) == c.action) row = &r;
    ASSERT_NE(row, nullptr) << c.action;
    EXPECT_EQ(mission::ControlText(*row, c.input, c.style), c.text) << c.action;
  }
  EXPECT_EQ(mission::ControlsCardFooter(InputInUse::Touch), "TAP TO START");
  EXPECT_EQ(mission::ControlsCardFooter(InputInUse::Pad), "PRESS ANY BUTTON TO START");
  EXPECT_TRUE(mission::ControlsCardWanted(1, false));
  EXPECT_FALSE(mission::ControlsCardWanted(1, true)) << "a mission was won before";
  for (int mission : {0, 2, 11, 21}) EXPECT_FALSE(mission::ControlsCardWanted(mission, false));
}

class ControlsCardTest : public test_support::FreshProcessTest {
 protected:
  mission::ControlsCard* Load(int mission, bool missionWonBefore = false) {
    test_support::ResetForTests();
    menus::Settings settings;
    settings.missionWon = missionWonBefore;
    menus::SetCurrentSettings(settings);
    scenes::RegisterScenes();
    engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", mission);
    engine::SceneManager::LoadImmediately("Game");
    Frames(2);
    gm = mission::GameManager::Instance.get();
    return gm ? gm->GetComponent<mission::ControlsCard>() : nullptr;
  }
  // `n` frames; `feed` adds the player's input to the first.
  static void Frames(int n, void (*feed)() = nullptr) {
    for (int i = 0; i < n; ++i) {
      engine::FrameCallbacks cb;
      cb.pollEvents = [feed, i] {
        Input::BeginFrame();
        if (feed && i == 0) feed();
      };
      engine::RunFrame(1.0 / 60.0, cb);
    }
  }
  mission::GameManager* gm = nullptr;
};

TEST_F(ControlsCardTest, ShowsOnTheFirstMissionWithTheControlsOfTheInputInUse) {
  mission::ControlsCard* card = Load(1);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->shown());
  ASSERT_EQ(card->controlTexts.size(), mission::kControlRows.size());
  engine::Text* reload = card->controlTexts[4];
  Input::SetTouchMode(true);
  Frames(1);
  EXPECT_EQ(reload->text, "RELOAD button");
  EXPECT_EQ(card->footer->text, "TAP TO START");
  Input::SetLastDevice(InputDevice::Pad, PadStyle::PlayStation);
  Frames(1);
  EXPECT_EQ(reload->text, "Square");
  Input::SetTouchMode(false);
  Input::SetLastDevice(InputDevice::Pointer);
  Frames(1);
  EXPECT_EQ(reload->text, "R");
  EXPECT_TRUE(card->shown()) << "seeing which input is in use is no reason to go";

  EXPECT_FALSE(Load(2)->shown()) << "only the first mission";
  EXPECT_FALSE(Load(1, /*missionWonBefore=*/true)->shown()) << "a mission was won before";
}

TEST_F(ControlsCardTest, AnyPressStepClickOrTapPutsItAway) {
  struct Way {
    const char* what;
    void (*input)();
  } ways[] = {
      {"a button", [] { Input::FeedButton("Jump"); }},
      {"a step", [] { Input::FeedAxis("Vertical", 1.f); }},
      {"a click or a tap",
       [] {
         engine::EventSystem::PointerDown(0, {640.f, 360.f});
         engine::EventSystem::PointerUp(0, {640.f, 360.f});
       }},
  };
  for (const Way& w : ways) {
    mission::ControlsCard* card = Load(1);
    ASSERT_TRUE(card && card->shown()) << w.what;
    Frames(2, w.input);
    EXPECT_FALSE(card->shown()) << w.what;
  }
}

TEST_F(ControlsCardTest, TheFirstMissionWonKeepsItAwayForGood) {
  Load(1);
  ASSERT_FALSE(menus::CurrentSettings().missionWon);
  for (int i = 0; i < gm->totalEnemies; ++i) gm->OnEnemyKilled();
  Frames(150);
  ASSERT_TRUE(gm->levelCompletePanel->activeSelf());
  EXPECT_TRUE(menus::CurrentSettings().missionWon) << "saved through the settings' writer";
}

}  // namespace
