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
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/main_menu_manager.h"
#include "menus/spin_wheel_manager.h"
#include "scenes/menu_feedback.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_shop_manager.h"

namespace {

using engine::GameObject;
using menus::MainMenuManager;

// Each test gets the real scene, loaded from a reset store and already run for two frames, and
// drives it through the menu's own button methods. Time moves only when a test calls Frame or
// Frames.
class MainMenuSceneTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    // Must come first: the base class resets the state that the lines below fill in.
    FreshProcessTest::SetUp();
    // A store past its first run and welcome reward, with sound on.
    engine::Prefs::SetInt("FIRSTTIME", 1);
    engine::Prefs::SetInt("WELCOMECOLLECTED", 1);
    engine::Prefs::SetInt("SOUND", 1);
    // Scenes are loaded by name, so they have to be registered before the load.
    scenes::RegisterScenes();
    engine::SceneManager::LoadImmediately("MainMenu");
    for (int i = 0; i < 2; ++i) Frame();
    menu = MainMenuManager::Instance.get();
    // A fatal failure in SetUp skips the test body, so tests can use menu without checking it.
    ASSERT_NE(menu, nullptr);
  }
  // One step of a sixtieth of a second. The callback starts a new input frame in place of real
  // event polling, so no device can affect a test.
  static void Frame() {
    engine::FrameCallbacks cb;
    cb.pollEvents = [] { engine::Input::BeginFrame(); };
    engine::RunFrame(1.0 / 60.0, cb);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Gives null both when no object is found and when it has no text, so a test can tell that a
  // label is absent.
  static engine::Text* Label(const char* path) {
    GameObject* obj = GameObject::Find(path);
    return obj ? obj->GetComponent<engine::Text>() : nullptr;
  }
  // Counts the plays of one clip since the last call. Taking the log empties it for all clips, so
  // calls for two different clips in a row would lose the second one's plays.
  static int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& r : engine::Audio::Mixer().TakePlayLog()) n += r.clip == clip;
    return n;
  }
  MainMenuManager* menu = nullptr;
};

// The table holds pointers to members, which are applied to the live menu in the loop. Two fields
// wired to each other's panels would both be non-null, so the object's name is compared as well as
// its parent.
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
    // The length test comes first because size() - 5 would wrap round for a shorter name.
    bool isPanel = name.size() > 5 && name.compare(name.size() - 5, 5, "Panel") == 0;
    // The weapon panel is opened and closed by level selection and the weapon shop.
    if (!isPanel || name == "weaponSelectionPanel") continue;
    // Two targets, so that each panel, these two included, is at least once the one that must go.
    for (GameObject* target : {menu->mainMenuPanel, menu->modeSelectionPanel}) {
      // Switched on before each call; otherwise a panel that was hidden already would pass without
      // ShowPanel touching it.
      child->SetActive(true);
      menu->ShowPanel(target);
      EXPECT_EQ(child->activeSelf(), child == target)
          << name << " after showing " << target->name();
    }
  }
}

// Follows one press through time: the sound and the line at once, the shake within 3 frames, rest
// after about a second, and the line gone after about three and a half (213 frames).
TEST_F(MainMenuSceneTest, ALockedModeShakesKnocksAndSaysWhatUnlocksIt) {
  menu->_PlayButton();
  Frames(1);
  GameObject* card = GameObject::Find("modes1");
  ASSERT_NE(card, nullptr);
  auto* rect = card->GetComponent<engine::RectTransform>();
  // Read before the press, while the card is still at rest.
  const float restX = rect->offsetMin.x;
  // The count is thrown away; the call only clears earlier plays from the log.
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
  // Cards count from 0 and modes from 1, so "modes1" is the card that this key unlocks.
  engine::Prefs::SetInt("MODE-2", 1);
  menu->_PlayButton();
  Frames(1);
  card->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Plays("sfx/locked"), 0);
  EXPECT_TRUE(menu->levelSelectionPanel->activeSelf());
}

// The countdown is hidden by its alpha while its text stays "00:00:00", so anything reading the
// text still finds the time. Using the free spin must bring back both the drawing and a running
// time.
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
  // Levels count from 1 and the damage table from 0: level 5 reads damage[4], and a step from
  // level 1 goes from damage[0] to damage[1].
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

  // The same view is reused straight after a fully upgraded weapon, so this also shows that the
  // hidden price comes back. Only a damage level was stored for this weapon, not a purchase, hence
  // the note.
  shop->_UpgradeButton(std::string(smg.name));
  Frames(2);
  EXPECT_EQ(Label("statPreview")->text, "Damage " + std::to_string(smg.effects.damage[0]) +
                                            " \xE2\x86\x92 " +
                                            std::to_string(smg.effects.damage[1]));
  EXPECT_EQ(Label("priceText")->color.a, 1.f);
  EXPECT_NE(GameObject::Find("notBoughtNote"), nullptr) << "not bought yet";
}

TEST_F(MainMenuSceneTest, OffersNotOnSaleReadAsComingSoonAndKeepTheirBindings) {
  menu->ShowPanel(menu->megaBundlePanel);
  menu->_ShopButton();
  Frames(1);
  const char* const placeholders[][2] = {{"MoreButton", "MoreButton"},
                                         {"MegaBundleBuy", "_MegaBundle"},
                                         {"CashBundleButton", "_CashBundle"},
                                         {"GoldBundleButton", "_GoldBundle"},
                                         {"EnergyBundleButton", "_EnergyBundle"}};
  glm::vec4 live =
      GameObject::Find("FreeCashButton")->GetComponent<engine::Button>()->targetGraphic->color;
  for (const auto& [name, binding] : placeholders) {
    SCOPED_TRACE(name);
    GameObject* obj = menu->mainMenuPanel->FindChild(name);
    if (!obj) obj = menu->megaBundlePanel->FindChild(std::string("Dialog/") + name);
    if (!obj) obj = menu->shopPanel->FindChild(name);
    ASSERT_NE(obj, nullptr);
    auto* b = obj->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(obj->FindChild("ComingSoon"), nullptr);
    EXPECT_EQ(obj->FindChild("ComingSoon")->GetComponent<engine::Text>()->text, "COMING SOON");
    EXPECT_LT(b->targetGraphic->color.a, 1.f) << "a flat slot, not a solid button";
    EXPECT_NE(b->targetGraphic->color, live);
    EXPECT_TRUE(b->interactable) << "scripts and fingers still reach it";
    ASSERT_FALSE(b->Bindings().empty());
    EXPECT_EQ(b->Bindings().front(), binding);
  }
}

TEST_F(MainMenuSceneTest, TheChosenMissionWearsARingWhileNextIsOffered) {
  engine::Screen::width = 1280;
  engine::Screen::height = 720;
  engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
  menu->ShowPanel(menu->levelSelectionPanel);
  Frames(1);
  GameObject* ring = menu->levelSelectionPanel->FindChild("chosenMissionMark");
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->activeSelf()) << "nothing chosen yet";
  auto centre = [](GameObject* obj) {
    engine::ScreenRect r = engine::EventSystem::RectOf(obj);
    return glm::vec2(r.x + r.w / 2, r.y + r.h / 2);
  };
  for (const char* card : {"levels3", "levels8"}) {
    SCOPED_TRACE(card);
    GameObject* c = GameObject::Find(card);
    c->GetComponent<engine::Button>()->Press();
    Frames(1);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_NEAR(centre(ring).x, centre(c).x, 0.5f);
    EXPECT_NEAR(centre(ring).y, centre(c).y, 0.5f);
    EXPECT_GT(engine::EventSystem::RectOf(ring).w, engine::EventSystem::RectOf(c).w);
  }
  // The briefing bar sits in the middle of the screen.
  EXPECT_NEAR(centre(GameObject::Find("missionInfoText")).x, engine::Screen::width / 2.f, 0.5f);
  // Leaving and coming back chooses nothing again, as NEXT hides.
  menu->ShowPanel(menu->mainMenuPanel);
  menu->ShowPanel(menu->levelSelectionPanel);
  Frames(1);
  EXPECT_FALSE(ring->activeSelf());
  // A locked mission is not a choice: NEXT hides and so does the ring.
  engine::Prefs::SetInt("SELECTEDMODEINDEX", 3);
  menu->ShowPanel(menu->mainMenuPanel);
  menu->ShowPanel(menu->levelSelectionPanel);
  Frames(1);
  GameObject::Find("levels20")->GetComponent<engine::Button>()->Press();
  Frames(1);
  EXPECT_TRUE(ring->activeSelf());
  GameObject::Find("levels21")->GetComponent<engine::Button>()->Press();
  Frames(1);
  EXPECT_FALSE(ring->activeSelf());
}

TEST_F(MainMenuSceneTest, PricesOutOfReachShowAsSuchAndTheShopSaysWhy) {
  engine::Prefs::SetInt("CASH", 1500);
  engine::Prefs::SetInt("GOLD", 119);
  engine::Prefs::SetInt("ENERGY", 4);
  engine::Prefs::SetInt("M1911DAMAGELEVEL", 1);
  menu->UpdateText();
  menu->weaponSelectionPanel->SetActive(true);
  Frames(2);
  auto priceOf = [](const char* buyButton) {
    return GameObject::Find(std::string(buyButton) + "/buyPriceText")->GetComponent<engine::Text>();
  };
  // A balance equal to the price is enough; one short of it is not.
  struct Row {
    const char* buyButton;
    bool affordable;
  };
  for (const Row& row : {Row{"buyButton0", true},    // MP5, 1000 cash
                         Row{"buyButton1", true},    // AK47, 1500 cash
                         Row{"buyButton2", false},   // Shotgun, 1800 cash
                         Row{"buyButton3", false}})  // M4, 120 gold
    EXPECT_EQ(priceOf(row.buyButton)->color,
              row.affordable ? scenes::menu::kAffordableText : scenes::menu::kUnaffordableText)
        << row.buyButton;
  EXPECT_EQ(Label("startCost")->color, scenes::menu::kUnaffordableText) << "4 energy of 5";
  EXPECT_EQ(Label("weaponUpgrade1/Text")->text, "BUY TO\nUPGRADE");
  EXPECT_EQ(Label("weaponUpgrade0/Text")->text, "UPGRADE") << "owned from the start";

  // Pressing a price out of reach opens the shop, which says why; closing it clears the line.
  GameObject::Find("buyButton3")->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(menu->shopPanel->activeSelf());
  ASSERT_NE(Label("shortfallNote"), nullptr);
  EXPECT_EQ(Label("shortfallNote")->text, "Not enough gold: M4 costs 120, you have 119.");
  menu->_BackFromShopButton();
  menu->_ShopButton();
  EXPECT_EQ(Label("shortfallNote"), nullptr) << "opened by hand, the shop has nothing to explain";
  menu->_BackFromShopButton();
  Frames(1);
  GameObject::Find("startButton")->GetComponent<engine::Button>()->Press();
  ASSERT_NE(Label("shortfallNote"), nullptr);
  EXPECT_EQ(Label("shortfallNote")->text, "Not enough energy: a mission costs 5, you have 4.");
  menu->_BackFromShopButton();
  Frames(1);

  // A price that can be paid buys and explains nothing; the row then offers its upgrade, and
  // the prices left turn red with what is left.
  GameObject::Find("buyButton1")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(engine::Prefs::GetInt("AK47"), 1);
  EXPECT_FALSE(menu->shopPanel->activeSelf());
  Frames(2);
  EXPECT_EQ(Label("weaponUpgrade2/Text")->text, "UPGRADE");
  EXPECT_EQ(priceOf("buyButton0")->color, scenes::menu::kUnaffordableText) << "0 cash left";

  // The upgrade view's price: out of reach in red, and its press explained too.
  auto* shop = menu->weaponSelectionPanel->GetComponent<weapons::WeaponShopManager>();
  shop->_UpgradeButton("M1911");
  Frames(2);
  EXPECT_EQ(Label("priceText")->text, "500");
  EXPECT_EQ(Label("priceText")->color, scenes::menu::kUnaffordableText);
  GameObject::Find("upgradeButton")->GetComponent<engine::Button>()->Press();
  ASSERT_NE(Label("shortfallNote"), nullptr);
  EXPECT_EQ(Label("shortfallNote")->text, "Not enough cash: this upgrade costs 500, you have 0.");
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
