// The real "MainMenu" scene: every panel is wired to the field named after it, and no panel
// stays on screen once the menu switches panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "menus/main_menu_manager.h"
#include "scenes/scenes.h"

namespace {

using engine::GameObject;
using menus::MainMenuManager;

class MainMenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetWorld();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Log::Clear();
    engine::Random::Seed(1);
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
    scenes::RegisterScenes();
    engine::SceneManager::LoadImmediately("MainMenu");
    for (int i = 0; i < 2; ++i) Frame();
    menu = MainMenuManager::Instance.get();
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    engine::ResetWorld();
    engine::Time::Reset();
  }
  static void Frame() {
    engine::FrameCallbacks cb;
    cb.pollEvents = [] { engine::Input::BeginFrame(); };
    engine::RunFrame(1.0 / 60.0, cb);
  }
  MainMenuManager* menu = nullptr;
};

TEST_F(MainMenuSceneTest, EachPanelFieldHoldsTheCanvasPanelOfItsName) {
  struct Field {
    const char* name;
    GameObject* MainMenuManager::*field;
  };
  const Field fields[] = {
      {"firstTimePanel", &MainMenuManager::firstTimePanel},
      {"mainMenuPanel", &MainMenuManager::mainMenuPanel},
      {"levelSelectionPanel", &MainMenuManager::levelSelectionPanel},
      {"modeSelectionPanel", &MainMenuManager::modeSelectionPanel},
      {"quitPanel", &MainMenuManager::quitPanel},
      {"profilePanel", &MainMenuManager::profilePanel},
      {"settingPanel", &MainMenuManager::settingPanel},
      {"dailyRewardPanel", &MainMenuManager::dailyRewardPanel},
      {"shopPanel", &MainMenuManager::shopPanel},
      {"spinWheelPanel", &MainMenuManager::spinWheelPanel},
      {"weaponSelectionPanel", &MainMenuManager::weaponSelectionPanel},
      {"megaBundlePanel", &MainMenuManager::megaBundlePanel},
  };
  for (const Field& f : fields) {
    GameObject* panel = menu->*f.field;
    ASSERT_NE(panel, nullptr) << f.name;
    EXPECT_EQ(panel->name(), f.name);
    ASSERT_NE(panel->parent(), nullptr) << f.name;
    EXPECT_EQ(panel->parent()->name(), "MenuCanvas") << f.name;
  }
}

// Looks at the canvas itself, not at the menu's list: a panel left off the list would stay.
TEST_F(MainMenuSceneTest, ShowPanelHidesEveryOtherPanelOfTheCanvas) {
  GameObject* canvas = GameObject::Find("MenuCanvas");
  ASSERT_NE(canvas, nullptr);
  for (GameObject* child : canvas->children()) {
    const std::string& name = child->name();
    bool isPanel = name.size() > 5 && name.compare(name.size() - 5, 5, "Panel") == 0;
    // The weapon panel is opened and closed by level selection and the weapon shop.
    if (!isPanel || name == "weaponSelectionPanel") continue;
    for (GameObject* target : {menu->mainMenuPanel, menu->modeSelectionPanel}) {
      child->SetActive(true);
      menu->ShowPanel(target);
      EXPECT_EQ(child->activeSelf(), child == target) << name << " after showing " << target->name();
    }
  }
}

}  // namespace
