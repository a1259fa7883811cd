// The real "MainMenu" scene: every panel is wired to the field named after it, no panel stays
// on screen once the menu switches panels, and the looks that follow the controllers' state
// (locked cards, the free-spin line, the upgrade view) show what the state is.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/save_keys.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "menus/main_menu_manager.h"
#include "menus/spin_wheel_manager.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_shop_manager.h"

namespace {

using engine::GameObject;
using menus::MainMenuManager;

class MainMenuSceneTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    // A store past its first run and welcome reward, with sound on.
    engine::Prefs::SetInt("FIRSTTIME", 1);
    engine::Prefs::SetInt("WELCOMECOLLECTED", 1);
    engine::Prefs::SetInt("SOUND", 1);
    scenes::RegisterScenes();
    engine::SceneManager::LoadImmediately("MainMenu");
    for (int i = 0; i < 2; ++i) Frame();
    menu = MainMenuManager::Instance.get();
    ASSERT_NE(menu, nullptr);
  }
  static void Frame() {
    engine::FrameCallbacks cb;
    cb.pollEvents = [] { engine::Input::BeginFrame(); };
    engine::RunFrame(1.0 / 60.0, cb);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static engine::Text* Label(const char* path) {
    GameObject* obj = GameObject::Find(path);
    return obj ? obj->GetComponent<engine::Text>() : nullptr;
  }
  static int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& r : engine::Audio::Mixer().TakePlayLog()) n += r.clip == clip;
    return n;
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
      EXPECT_EQ(child->activeSelf(), child == target)
          << name << " after showing " << target->name();
    }
  }
}

TEST_F(MainMenuSceneTest, ALockedModeShakesKnocksAndSaysWhatUnlocksIt) {
  menu->_PlayButton();
  Frames(1);
  GameObject* card = GameObject::Find("modes1");
  ASSERT_NE(card, nullptr);
  auto* rect = card->GetComponent<engine::RectTransform>();
  const float restX = rect->offsetMin.x;
  Plays("sfx/locked");
  card->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Plays("sfx/locked"), 1);
  ASSERT_NE(Label("lockedHint"), nullptr) << "the line shows";
  EXPECT_EQ(Label("lockedHint")->text, "Complete a mission to unlock mode 2.");
  Frames(3);
  EXPECT_NE(rect->offsetMin.x, restX) << "shaking";
  Frames(60);
  EXPECT_FLOAT_EQ(rect->offsetMin.x, restX) << "back in place";
  Frames(150);
  EXPECT_EQ(GameObject::Find("lockedHint"), nullptr) << "the line goes again";

  // An unlocked card opens its missions and says nothing.
  menu->_BackToMainMenu();
  engine::Prefs::SetInt("MODE-2", 1);
  menu->_PlayButton();
  Frames(1);
  card->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Plays("sfx/locked"), 0);
  EXPECT_TRUE(menu->levelSelectionPanel->activeSelf());
}

TEST_F(MainMenuSceneTest, AReadyFreeSpinIsSaidInWordsWhileTheCountdownKeepsItsText) {
  menu->_SpinWheelButton();
  Frames(2);
  engine::Text* countdown = Label("timeText");
  engine::Text* caption = Label("NextFreeLabel");
  ASSERT_TRUE(countdown && caption);
  EXPECT_EQ(countdown->text, "00:00:00");
  EXPECT_EQ(countdown->color.a, 0.f) << "not drawn";
  EXPECT_EQ(caption->text, "FREE SPIN READY!");
  menus::SpinWheelManager::Instance->_FreeButton();
  Frames(2);
  EXPECT_NE(countdown->text, "00:00:00");
  EXPECT_EQ(countdown->color.a, 1.f);
  EXPECT_EQ(caption->text, "Next free spin in");
}

TEST_F(MainMenuSceneTest, TheUpgradeViewShowsWhatAStepDoesAndNoPriceWhenComplete) {
  const weapons::WeaponInfo& pistol = weapons::kWeapons[0];
  const weapons::WeaponInfo& smg = weapons::kWeapons[1];
  engine::Prefs::SetInt(core::StatKey(pistol.name, core::Stat::Damage), 5);
  engine::Prefs::SetInt(core::StatKey(smg.name, core::Stat::Damage), 1);
  menu->weaponSelectionPanel->SetActive(true);
  auto* shop = menu->weaponSelectionPanel->GetComponent<weapons::WeaponShopManager>();
  ASSERT_NE(shop, nullptr);

  shop->_UpgradeButton(std::string(pistol.name));
  Frames(2);
  ASSERT_NE(Label("statPreview"), nullptr);
  EXPECT_EQ(Label("statPreview")->text,
            "Damage " + std::to_string(pistol.effects.damage[4]) + " (highest level)");
  EXPECT_EQ(Label("priceText")->color.a, 0.f) << "the old price is not shown as a price";
  EXPECT_EQ(GameObject::Find("notBoughtNote"), nullptr) << "owned from the start";

  shop->_UpgradeButton(std::string(smg.name));
  Frames(2);
  EXPECT_EQ(Label("statPreview")->text, "Damage " + std::to_string(smg.effects.damage[0]) +
                                            " \xE2\x86\x92 " +
                                            std::to_string(smg.effects.damage[1]));
  EXPECT_EQ(Label("priceText")->color.a, 1.f);
  EXPECT_NE(GameObject::Find("notBoughtNote"), nullptr) << "not bought yet";
}

}  // namespace

TEST_F(MainMenuSceneTest, TheHintNeverSaysProgressIsSavedWhileItIsNot) {
  const std::string saved = "Your progress is saved automatically.";
  // Loads of the menu until the hint drawn is the one about saving.
  bool drawn = false;
  for (unsigned seed = 1; seed < 200 && !drawn; ++seed) {
    engine::Random::Seed(seed);
    engine::SceneManager::LoadImmediately("MainMenu");
    Frames(2);
    drawn = Label("saveText") && Label("saveText")->text == saved;
  }
  ASSERT_TRUE(drawn);

  // The browser's storage failing, then the store itself: another line shows at once.
  engine::Prefs::SetBackingHealth({false, "the game is open in another tab", ""});
  Frame();
  std::string other = Label("saveText")->text;
  EXPECT_NE(other, saved);
  EXPECT_FALSE(other.empty());
  engine::Prefs::SetBackingHealth({});
  Frame();
  EXPECT_EQ(Label("saveText")->text, saved);
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>(
      engine::Prefs::Store().All(), "the disk is full", "/data/prefs.sqlite"));
  Frame();
  EXPECT_EQ(Label("saveText")->text, other);
  // A load while saving fails never shows it either.
  engine::SceneManager::LoadImmediately("MainMenu");
  Frames(2);
  EXPECT_NE(Label("saveText")->text, saved);
}
