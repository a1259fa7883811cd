/*
 * Calls the main menu's button handlers directly and checks which panels show, what the preference
 * store holds and which sounds were logged. A test first stores the settings it needs, then
 * Build() lays out the scene and one frame lets the manager start from them, so settings written
 * later would miss that start. Video rewards take two further steps: the scripted ad service has
 * to be given an answer, and then a frame has to run. Most checks depend on this order, since the
 * store, the play log and the log counts carry over from step to step within a test.
 */
#include "menus/main_menu_manager.h"

#include "ads/ads_services.h"
#include "core/save_keys.h"
#include "menu_fixture.h"
#include "menus/weapon_panel_controller.h"

namespace menus_test {
namespace {

using menus::MainMenuManager;

// Stands in for the weapon panel's shop and upgrade controllers.
class FakeWeaponController : public menus::WeaponPanelController {
 public:
  // Counting the calls lets a test tell a controller that was switched off and on again from one
  // that was never touched, as both end up enabled.
  int enables = 0, disables = 0;

 protected:
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};
// Sits on the weapon panel without being a WeaponPanelController, to show that pausing picks
// components by type and does not stop everything on the panel.
class OtherComponent : public engine::Component {};

class MainMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    auto scripted = ads::MakeScriptedAds();
    // The raw pointer is taken before the move, because ownership passes to Install on the next
    // line. It does not own the service and must not be used once TearDown has installed nullptr.
    ads_ = static_cast<ads::ScriptedAds*>(scripted.get());
    ads::Ads::Install(std::move(scripted));
  }
  void TearDown() override {
    ads::Ads::Install(nullptr);
    MenuTest::TearDown();
  }

  // The menu's panels as the scene lays them out: only the main menu shows.
  void Build() {
    AddMusicController();
    auto* music = GameObject::Create("BackgroundMusic");
    bgMusic = music->AddComponent<engine::AudioSource>();
    auto* obj = GameObject::Create("MainMenuManager");
    mm = obj->AddComponent<MainMenuManager>();
    auto* canvas = GameObject::Create("MenuCanvas");
    // Panels hang under one active canvas and start hidden unless told otherwise, so what is
    // visible afterwards comes from the manager or the test.
    auto panel = [&](const char* name, bool shown = false) {
      auto* p = GameObject::Create(name, canvas);
      p->SetActive(shown);
      return p;
    };
    mm->mainMenuPanel = panel("mainMenuPanel", true);
    mm->firstTimePanel = panel("firstTimePanel");
    mm->levelSelectionPanel = panel("levelSelectionPanel");
    mm->modeSelectionPanel = panel("modeSelectionPanel");
    mm->quitPanel = panel("quitPanel");
    mm->profilePanel = panel("profilePanel");
    mm->settingPanel = panel("settingPanel");
    mm->dailyRewardPanel = panel("dailyRewardPanel");
    mm->shopPanel = panel("shopPanel");
    mm->spinWheelPanel = panel("spinWheelPanel");
    mm->weaponSelectionPanel = panel("weaponSelectionPanel");
    mm->megaBundlePanel = panel("megaBundlePanel");
    mm->musicOFFButton = panel("musicOFFButton");
    mm->soundOFFButton = panel("soundOFFButton");
    auto label = [&](const char* name) {
      return GameObject::Create(name, canvas)->AddComponent<engine::Text>();
    };
    mm->cashText = label("cashText");
    mm->goldText = label("goldText");
    mm->energyText = label("energyText");
    mm->saveText = label("saveText");
    mm->saveTexts = {"one", "two", "three"};
    auto toggle = [&](const char* name, bool on) {
      auto* t = GameObject::Create(name, canvas)->AddComponent<engine::Toggle>();
      t->SetIsOnWithoutNotify(on);
      return t;
    };
    // This mix of one off and two on matches none of the quality levels 0 to 2, each of which
    // turns on exactly one toggle. A test can therefore see whether the manager set the toggles or
    // left them alone.
    mm->low = toggle("low", false);
    mm->medium = toggle("medium", true);
    mm->high = toggle("high", true);
    // The panel is still hidden when these are added, so their enable step has not run yet. It
    // runs when a test first shows the panel.
    weaponShop = mm->weaponSelectionPanel->AddComponent<FakeWeaponController>();
    weaponUpgrade = mm->weaponSelectionPanel->AddComponent<FakeWeaponController>();
    other = mm->weaponSelectionPanel->AddComponent<OtherComponent>();
  }
  // An installation whose first run and welcome reward are behind it.
  void Returning() {
    // Runs before Build() so that the manager finds both already stored when it starts. The first
    // run writes default values, so a test that needs other settings stores them after this call.
    core::RunFirstRunIfNeeded();
    Prefs::SetInt(core::keys::kWelcomeCollected, 1);
  }
  static bool Shown(GameObject* g) { return g->activeInHierarchy(); }

  ads::ScriptedAds* ads_ = nullptr;
  MainMenuManager* mm = nullptr;
  engine::AudioSource* bgMusic = nullptr;
  FakeWeaponController* weaponShop = nullptr;
  FakeWeaponController* weaponUpgrade = nullptr;
  OtherComponent* other = nullptr;
};

TEST_F(MainMenuTest, FirstStartWritesTheFirstRunAndShowsTheWelcomeOverModeSelection) {
  // Stored as 1 beforehand so that the 0 read below proves that starting resets it.
  Prefs::SetInt(core::keys::kNextButtonPressed, 1);
  Build();
  Frames(1);
  EXPECT_EQ(Prefs::GetInt(core::keys::kNextButtonPressed), 0);
  EXPECT_TRUE(Shown(mm->modeSelectionPanel));
  EXPECT_TRUE(Shown(mm->firstTimePanel));
  EXPECT_FALSE(Shown(mm->mainMenuPanel));
  EXPECT_EQ(Prefs::GetInt(core::keys::kFirstTime), 1);
  EXPECT_EQ(Prefs::GetInt(core::keys::kCash), 0);
  // Music and sound on, quality 0 from the values just written.
  EXPECT_FALSE(mm->musicOFFButton->activeSelf());
  EXPECT_FALSE(mm->soundOFFButton->activeSelf());
  EXPECT_FALSE(bgMusic->mute());
  EXPECT_TRUE(mm->low->isOn());
  EXPECT_FALSE(mm->medium->isOn());
  EXPECT_FALSE(mm->high->isOn());
  EXPECT_EQ(engine::Log::Count("ssssss"), 1);
  EXPECT_EQ(mm->cashText->text, "0");
}

TEST_F(MainMenuTest, WelcomeShowsUntilCollectedAndPaysOnce) {
  // `ranFirstRun`: the store went through the first run (rather than having "FIRSTTIME" set
  // by hand); `healthKits`: it holds health kits, which only the welcome reward pays.
  struct Case {
    bool ranFirstRun;
    int firstTime, collected;
    bool healthKits, welcome;
  };
  // The first row meets every condition and is the only one that shows the welcome. Each other row
  // changes exactly one condition: already collected, FIRSTTIME at 2, no real first run, or health
  // kits in the store.
  const Case cases[] = {
      {true, 1, 0, false, true},   {true, 1, 1, false, false}, {true, 2, 0, false, false},
      {false, 1, 0, false, false}, {true, 1, 0, true, false},
  };
  for (const Case& c : cases) {
    // Set-up is run again for each row, because what one row stores would otherwise carry over
    // into the next.
    SetUp();
    if (c.ranFirstRun) core::RunFirstRunIfNeeded();
    // Must follow the first run, which itself stores 1 under this key and would overwrite the
    // row's value.
    Prefs::SetInt(core::keys::kFirstTime, c.firstTime);
    Prefs::SetInt(core::keys::kWelcomeCollected, c.collected);
    if (c.healthKits) Prefs::SetInt(core::keys::kHealthKit, 6);
    Build();
    Frames(1);
    EXPECT_EQ(Shown(mm->firstTimePanel), c.welcome)
        << "first run " << c.ranFirstRun << ", FIRSTTIME " << c.firstTime << ", collected "
        << c.collected << ", health kits " << c.healthKits;
  }
  // Collecting pays the reward with its flag, and the next start shows no welcome.
  SetUp();
  Build();
  Frames(1);
  mm->_CollectFirstTimeRewardButton();
  EXPECT_EQ(Prefs::GetInt(core::keys::kWelcomeCollected), 1);
  // The keys are spelled out as text, so this also pins the names under which the balances are
  // stored. The first run leaves cash at 0, so 250 is the reward alone.
  const std::pair<const char*, int> paid[] = {
      {"CASH", 250}, {"GOLD", 30}, {"GRENADE", 4}, {"HEALTHKIT", 6}, {"ENERGY", 50}};
  for (auto [key, value] : paid) EXPECT_EQ(Prefs::GetInt(key), value) << key;
  EXPECT_EQ(mm->cashText->text, "250");
  EXPECT_EQ(mm->goldText->text, "30");
  EXPECT_EQ(mm->energyText->text, "50");
  EXPECT_TRUE(Shown(mm->mainMenuPanel));
  EXPECT_FALSE(Shown(mm->firstTimePanel));
  EXPECT_EQ(TakePlays("test/bonus").audible, 1);
}

TEST_F(MainMenuTest, SavedSettingsAreShownWithoutStoringOrClicking) {
  struct Case {
    int quality;
    bool low, medium, high;
  };
  // Level 3 is applied to the engine but matches no toggle: they keep their layout.
  const Case cases[] = {{0, true, false, false},
                        {1, false, true, false},
                        {2, false, false, true},
                        {3, false, true, true}};
  for (const Case& c : cases) {
    SetUp();
    Returning();
    Prefs::SetInt(core::keys::kQuality, c.quality);
    Prefs::SetInt(core::keys::kMusic, 0);
    Prefs::SetInt(core::keys::kSound, 0);
    Build();
    // Taken after Build() because the preparation above writes to the store too. An unchanged
    // count after the frame shows that starting only reads the settings.
    int writes = store().writeCount();
    Frames(1);
    EXPECT_EQ(store().writeCount(), writes) << "quality " << c.quality;
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.quality);
    EXPECT_EQ(mm->low->isOn(), c.low) << "quality " << c.quality;
    EXPECT_EQ(mm->medium->isOn(), c.medium) << "quality " << c.quality;
    EXPECT_EQ(mm->high->isOn(), c.high) << "quality " << c.quality;
    EXPECT_TRUE(mm->musicOFFButton->activeSelf());
    EXPECT_TRUE(mm->soundOFFButton->activeSelf());
    EXPECT_TRUE(bgMusic->mute());
    // Setting toggles and switches from saved values must not sound like the player pressing them,
    // so not even a silent play may be logged.
    EXPECT_TRUE(engine::Audio::Mixer().TakePlayLog().empty());
  }
}

TEST_F(MainMenuTest, SwitchesStoreAndTheSoundClickFollowsTheNewSetting) {
  Returning();
  Build();
  Frames(1);
  mm->_SoundButton(mm->soundOFFButton);  // off: silent click
  EXPECT_EQ(Prefs::GetInt("SOUND"), 0);
  EXPECT_TRUE(mm->soundOFFButton->activeSelf());
  // Reading the plays empties the log, so each check counts only the clicks since the one before.
  // A click made while sound is off is still logged, as a silent play.
  Plays off = TakePlays("test/click");
  EXPECT_EQ(off.audible, 0);
  EXPECT_EQ(off.silent, 1);
  mm->_SettingButton();  // another button while sound is off
  EXPECT_EQ(TakePlays("test/click").audible, 0);
  mm->_SoundButton(mm->soundOFFButton);  // on: the click is heard
  EXPECT_EQ(Prefs::GetInt("SOUND"), 1);
  EXPECT_FALSE(mm->soundOFFButton->activeSelf());
  EXPECT_EQ(TakePlays("test/click").audible, 1);

  mm->_MusicButton(mm->musicOFFButton);
  EXPECT_EQ(Prefs::GetInt("MUSIC"), 0);
  EXPECT_TRUE(bgMusic->mute());
  EXPECT_TRUE(mm->musicOFFButton->activeSelf());
  mm->_MusicButton(mm->musicOFFButton);
  EXPECT_EQ(Prefs::GetInt("MUSIC"), 1);
  EXPECT_FALSE(bgMusic->mute());
  // One click for each of the two music presses. Both are audible because they follow the sound
  // setting, which is on again, and not the music setting.
  EXPECT_EQ(TakePlays("test/click").audible, 2);

  mm->_SetQualitySetting(2);
  EXPECT_EQ(Prefs::GetInt("QUALITY"), 2);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(MainMenuTest, CurrencyShopPausesTheWeaponPanelControllersOnlyWhileItShows) {
  Returning();
  Build();
  Frames(1);
  // From the main menu: the hidden weapon panel's controllers are left alone.
  mm->_ShopButton();
  EXPECT_TRUE(Shown(mm->shopPanel));
  EXPECT_TRUE(Shown(mm->mainMenuPanel));
  EXPECT_TRUE(weaponShop->enabled());
  mm->_BackFromShopButton();
  EXPECT_FALSE(Shown(mm->shopPanel));
  EXPECT_TRUE(Shown(mm->mainMenuPanel));

  mm->weaponSelectionPanel->SetActive(true);
  // Showing the panel ran the enable step once. This is the baseline for the count of 2 after the
  // shop closes.
  ASSERT_EQ(weaponShop->enables, 1);
  mm->_ShopButton();
  EXPECT_FALSE(weaponShop->enabled());
  EXPECT_FALSE(weaponUpgrade->enabled());
  EXPECT_TRUE(other->enabled());
  EXPECT_TRUE(Shown(mm->weaponSelectionPanel));
  mm->_BackFromShopButton();
  EXPECT_TRUE(weaponShop->enabled());
  EXPECT_TRUE(weaponUpgrade->enabled());
  // Re-enabling rebuilds them: their enable step ran again.
  EXPECT_EQ(weaponShop->enables, 2);
  EXPECT_EQ(weaponUpgrade->enables, 2);
  EXPECT_TRUE(Shown(mm->weaponSelectionPanel));
}

TEST_F(MainMenuTest, FreeCurrencyIsPaidOnlyForAWatchedVideo) {
  Returning();
  Build();
  Frames(1);
  mm->_ShopButton();
  mm->_FreeCashButton();
  EXPECT_EQ(engine::Log::Count("showChapin"), 1);
  // A video that was not watched pays nothing and leaves the shop open, while a watched one below
  // also closes it.
  ASSERT_TRUE(ads_->Answer(false));
  Frames(2);
  EXPECT_EQ(Prefs::GetInt("CASH"), 0);
  EXPECT_TRUE(Shown(mm->shopPanel));

  struct Case {
    std::function<void()> button;
    const char* key;
    int amount;
    std::function<engine::Text*()> label;
  };
  const Case cases[] = {
      {[&] { mm->_FreeCashButton(); }, "CASH", 1000, [&] { return mm->cashText; }},
      {[&] { mm->_FreeGoldButton(); }, "GOLD", 150, [&] { return mm->goldText; }},
      {[&] { mm->_FreeEnergyButton(); }, "ENERGY", 100, [&] { return mm->energyText; }},
  };
  for (const Case& c : cases) {
    // A starting balance other than 0 shows that the reward is added and does not replace what is
    // there: 5 + 1000 = 1005 for cash.
    Prefs::SetInt(c.key, 5);
    // The shop is opened again on each pass because the reward before it closed the panel.
    mm->_ShopButton();
    c.button();
    EXPECT_EQ(Prefs::GetInt(c.key), 5) << "nothing before the video is watched";
    ASSERT_TRUE(ads_->Answer(true));
    Frames(1);
    EXPECT_EQ(Prefs::GetInt(c.key), 5 + c.amount) << c.key;
    EXPECT_EQ(c.label()->text, std::to_string(5 + c.amount));
    EXPECT_FALSE(Shown(mm->shopPanel));
  }
  // One refused video and three watched ones.
  EXPECT_EQ(ads_->rewardedCount(), 4);
  const char* steps[] = {"Step1", "Step2", "Step3", "Step4"};
  for (const char* s : steps) EXPECT_EQ(engine::Log::Count(s), 1) << s;
}

TEST_F(MainMenuTest, BalancesStopAtTheLimitInsteadOfWrapping) {
  Returning();
  // Adding 1000 would give 2147484000, which is 353 more than a 32-bit int can hold. Signed
  // overflow is undefined in C++, so the sum has to be limited before it is stored.
  Prefs::SetInt("CASH", 2147483000);
  Build();
  Frames(1);
  mm->_FreeCashButton();
  ads_->Answer(true);
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("CASH"), 2147483647);
  EXPECT_EQ(mm->cashText->text, "2147483647");
}

TEST_F(MainMenuTest, PanelSwitchLeavesTheWeaponPanelAlone) {
  Returning();
  Build();
  Frames(1);
  mm->weaponSelectionPanel->SetActive(true);
  // Both panels are open before the switch, so the checks show that the shop is closed by it while
  // the weapon panel is left out.
  mm->shopPanel->SetActive(true);
  mm->_ProfileButton();
  EXPECT_TRUE(Shown(mm->profilePanel));
  EXPECT_FALSE(Shown(mm->shopPanel));
  EXPECT_FALSE(Shown(mm->mainMenuPanel));
  EXPECT_TRUE(Shown(mm->weaponSelectionPanel));
  // Bundles and More change nothing.
  int writes = store().writeCount();
  mm->_CashBundle();
  mm->_GoldBundle();
  mm->_EnergyBundle();
  mm->_MegaBundle();
  mm->MoreButton();
  EXPECT_EQ(store().writeCount(), writes);
}

TEST_F(MainMenuTest, ASecondControllerDestroysItselfAndTheNameIsStoredAsTyped) {
  Returning();
  Build();
  Frames(1);
  // A weak reference can be tested after its object is gone, where a plain pointer would dangle.
  engine::Weak<MainMenuManager> copy = GameObject::Create("Copy")->AddComponent<MainMenuManager>();
  Frames(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(MainMenuManager::Instance.get(), mm);
  // Outer spaces, a letter outside ASCII, quotes and SQL text must all come back unchanged, so the
  // name may not be trimmed or altered by escaping on its way through the store.
  mm->_SetPlayerName("  Zoë '); DROP TABLE prefs; --  ");
  EXPECT_EQ(Prefs::GetString("PLAYERNAME"), "  Zoë '); DROP TABLE prefs; --  ");
}

TEST_F(MainMenuTest, LinksAndQuitting) {
  Returning();
  Build();
  Frames(1);
  mm->_PrivacyButton();
  ASSERT_EQ(platform_->openedURLs.size(), 1u);
  // rfind with position 0 looks only at the start of the string, so a result of 0 means that the
  // address begins with this prefix.
  EXPECT_EQ(platform_->openedURLs[0].rfind("https://", 0), 0u);
  engine::Application::ResetQuit();
  mm->ExitGame();  // the scripted service quits at once
  EXPECT_TRUE(engine::Application::isQuitting());
  // The quit flag is global. Without this reset the check after _YesButton would pass on the flag
  // left by ExitGame, and the last reset keeps it from reaching later tests.
  engine::Application::ResetQuit();
  mm->_YesButton();
  EXPECT_TRUE(engine::Application::isQuitting());
  engine::Application::ResetQuit();
}

}  // namespace
}  // namespace menus_test
