// The touch layout editor of the pause panel: it shows the controls over the paused mission
// with the HUD out of the way, moves them, and Done saves the layout in the settings, which
// the next mission lays out again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/touch/touch_controls.h"
#include "menus/menu_settings.h"
#include "mission/game_manager.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"

namespace {

using engine::EventSystem;
using engine::GameObject;

class TouchLayoutEditorTest : public test_support::FreshProcessTest {
 protected:
  // The screen size is set before the mission loads because the controls' pixel positions, and the
  // 640 used below as the middle, depend on it.
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    // Catches what Done would save, and counts the calls, so the tests can look at the settings
    // handed over. Returning true reports the save as successful.
    menus::SetSettingsSaver([this](const menus::Settings& s) {
      saved = s;
      ++saves;
      return true;
    });
    scenes::RegisterScenes();
    engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", 1);
    Load();
  }
  // Fetches gm anew after each load, since the manager belongs to the scene just loaded. A failed
  // ASSERT here leaves only this helper, not the test that called it.
  void Load() {
    engine::SceneManager::LoadImmediately("Game");
    Frames(2);
    gm = mission::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
  }
  // No platform feeds events here, so the callback only starts the engine's input frame; the tests
  // send pointers to the EventSystem themselves.
  static void Frames(int n) {
    engine::FrameCallbacks cb;
    cb.pollEvents = [] { engine::Input::BeginFrame(); };
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0, cb);
  }
  // Presses the button component directly, without a pointer or a hit test, so it does not show
  // that the button can be reached on screen.
  static void Press(const char* name) {
    GameObject* o = GameObject::Find(name);
    ASSERT_NE(o, nullptr) << name;
    o->GetComponent<engine::Button>()->Press();
  }
  // The result of Find is passed on unchecked, so ask only for a control that is shown at the
  // moment.
  static glm::vec2 CentreOf(const char* name) {
    engine::ScreenRect r = EventSystem::RectOf(GameObject::Find(name));
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  mission::GameManager* gm = nullptr;
  menus::Settings saved;
  int saves = 0;
};

TEST_F(TouchLayoutEditorTest, MovesAControlAndDoneSavesItForTheNextMission) {
  gm->_PauseButton();
  Press("TouchLayoutButton");
  EXPECT_TRUE(GameObject::Find("touchLayoutEditor"));
  EXPECT_FALSE(gm->pausePanel->activeSelf());
  EXPECT_TRUE(gm->uiCanvas->activeSelf());
  EXPECT_EQ(GameObject::Find("_PauseButton"), nullptr) << "the HUD steps aside";
  EXPECT_EQ(engine::Time::timeScale, 0.0) << "the mission stays paused";
  Frames(1);
  ASSERT_NE(GameObject::Find("touchJump"), nullptr) << "the controls show without touch mode";

  glm::vec2 jump = CentreOf("touchJump");
  EventSystem::PointerDown(1, jump);
  EventSystem::PointerMove(1, jump + glm::vec2(-450.f, 0.f));
  EventSystem::PointerUp(1, jump + glm::vec2(-450.f, 0.f));
  Frames(1);
  EXPECT_NEAR(CentreOf("touchJump").x, jump.x - 450.f, 1.f);

  Press("TouchLayoutDone");
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  EXPECT_EQ(GameObject::Find("touchLayoutEditor"), nullptr);
  EXPECT_EQ(GameObject::Find("touchJump"), nullptr) << "out of touch mode again";
  auto layout = kit::ParseTouchLayout(saved.touchLayout);
  ASSERT_TRUE(layout) << saved.touchLayout;
  EXPECT_EQ(layout->places.count("touchJump"), 1u);
  gm->_ResumeButton();
  EXPECT_NE(GameObject::Find("_PauseButton"), nullptr) << "the HUD is back";

  // The next mission starts from the saved layout.
  kit::TouchControls::SetLayout({});
  engine::Input::SetTouchMode(true);
  Load();
  EXPECT_NEAR(CentreOf("touchJump").x, jump.x - 450.f, 1.f);
  engine::Input::SetTouchMode(false);
}

TEST_F(TouchLayoutEditorTest, LeftHandedPresetAndResetAndABadSavedLayout) {
  gm->_PauseButton();
  Press("TouchLayoutButton");
  Frames(1);
  glm::vec2 fire = CentreOf("touchFire");
  Press("TouchLayoutLeftHanded");
  Frames(1);
  // 640 is half of the 1280 pixel width, so the fire button must have changed sides.
  EXPECT_LT(CentreOf("touchFire").x, 640.f);
  Press("TouchLayoutReset");
  Frames(1);
  EXPECT_NEAR(CentreOf("touchFire").x, fire.x, 0.5f);
  Press("TouchLayoutLeftHanded");
  Press("TouchLayoutDone");
  // An untouched preset is saved by its name, not as a list of places.
  EXPECT_EQ(saved.touchLayout, "left");

  // Text that is no layout plays the stock one.
  menus::Settings broken;
  broken.touchLayout = "sideways";
  // The text is set as the current settings before the load, because the mission takes its layout
  // from them when it starts.
  menus::SetCurrentSettings(broken);
  Load();
  EXPECT_EQ(kit::TouchControls::layout(), kit::TouchLayout{});
}

}  // namespace
