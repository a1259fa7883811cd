// The settings panel's own controls: steppers stay in range on round values, every change is
// applied and saved at once, the choices act as one, and reset keeps the links.
#include "menus/settings_panel_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/frame_rate.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

using menus::Settings;
using menus::SettingsPanelManager;

class SettingsPanelTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Prefs::SetInt("SOUND", 1);
    AddMusicController();
    music = GameObject::Create("BackgroundMusic")->AddComponent<engine::AudioSource>();
    auto* obj = GameObject::Create("settingPanel");
    obj->SetActive(false);
    panel = obj->AddComponent<SettingsPanelManager>();
    auto label = [&](const char* name) {
      return GameObject::Create(name, obj)->AddComponent<engine::Text>();
    };
    panel->musicVolumeText = label("musicVolumeText");
    panel->effectsVolumeText = label("effectsVolumeText");
    panel->lookHorizontalText = label("lookHorizontalText");
    panel->lookVerticalText = label("lookVerticalText");
    panel->aimSensitivityText = label("aimSensitivityText");
    panel->invertLookToggle = GameObject::Create("invert", obj)->AddComponent<engine::Toggle>();
    for (const char* name : {"touchAuto", "touchOn", "touchOff"})
      panel->touchControlsToggles.push_back(
          GameObject::Create(name, obj)->AddComponent<engine::Toggle>());
    panel->touchLayoutButton = GameObject::Create("layout", obj)->AddComponent<engine::Button>();
    panel->showFrameRateToggle = GameObject::Create("fps", obj)->AddComponent<engine::Toggle>();
    for (const char* name : {"capDisplay", "cap60", "cap30"})
      panel->frameRateCapToggles.push_back(
          GameObject::Create(name, obj)->AddComponent<engine::Toggle>());
    menus::SetSettingsSaver([this](const Settings& s) {
      saved = s;
      return true;
    });
    Frames(1);
  }
  void TearDown() override {
    SettingsPanelManager::openTouchLayoutEditor = nullptr;  // the panel's own hook, not the reset's
    MenuTest::TearDown();
  }
  void Show() { panel->gameObject()->SetActive(true); }

  engine::AudioSource* music = nullptr;
  SettingsPanelManager* panel = nullptr;
  std::optional<Settings> saved;
};

TEST_F(SettingsPanelTest, SteppersMoveByOneNotchOnRoundValuesWithinTheirRange) {
  struct Case {
    float Settings::*member;
    float start;
    void (SettingsPanelManager::*handler)(int);
    int step;
    float want;
    engine::Text* SettingsPanelManager::*label;
    const char* text;
  };
  const Case cases[] = {
      {&Settings::musicVolume, 0.3f, &SettingsPanelManager::_MusicVolumeButton, 1, 0.4f,
       &SettingsPanelManager::musicVolumeText, "40%"},
      {&Settings::musicVolume, 0.95f, &SettingsPanelManager::_MusicVolumeButton, 1, 1.f,
       &SettingsPanelManager::musicVolumeText, "100%"},
      {&Settings::effectsVolume, 0.f, &SettingsPanelManager::_EffectsVolumeButton, -1, 0.f,
       &SettingsPanelManager::effectsVolumeText, "0%"},
      {&Settings::lookSensitivity, 19.9f, &SettingsPanelManager::_LookHorizontalButton, 1, 20.f,
       &SettingsPanelManager::lookHorizontalText, "20"},
      {&Settings::lookSensitivityVertical, 0.2f, &SettingsPanelManager::_LookVerticalButton, -1,
       0.1f, &SettingsPanelManager::lookVerticalText, "0.1"},
      {&Settings::lookSensitivityVertical, 2.f, &SettingsPanelManager::_LookVerticalButton, 1,
       2.25f, &SettingsPanelManager::lookVerticalText, "2.25"},
      {&Settings::aimSensitivity, 1.f, &SettingsPanelManager::_AimSensitivityButton, -1, 0.95f,
       &SettingsPanelManager::aimSensitivityText, "95%"},
  };
  Show();
  // A local, not the fixture's field: GCC's alignment check misreads a member-function
  // pointer called through a field.
  SettingsPanelManager& target = *panel;
  for (const Case& c : cases) {
    Settings s;
    s.*c.member = c.start;
    menus::SetCurrentSettings(s);
    saved.reset();
    (target.*c.handler)(c.step);
    EXPECT_FLOAT_EQ(menus::CurrentSettings().*c.member, c.want) << c.text;
    ASSERT_TRUE(saved) << c.text;
    EXPECT_FLOAT_EQ((*saved).*c.member, c.want) << c.text;
    EXPECT_EQ((target.*c.label)->text, c.text);
  }
}

TEST_F(SettingsPanelTest, VolumesApplyAtOnceAndEveryChangeClicks) {
  Show();
  panel->_MusicVolumeButton(-1);
  panel->_EffectsVolumeButton(-1);
  panel->_EffectsVolumeButton(-1);
  auto& mixer = engine::Audio::Mixer();
  EXPECT_FLOAT_EQ(mixer.busVolume(engine::AudioBus::Music), 0.9f);
  EXPECT_FLOAT_EQ(mixer.busVolume(engine::AudioBus::Effects), 0.8f);
  EXPECT_EQ(TakePlays("test/click").audible, 3);
}

TEST_F(SettingsPanelTest, ShowingReadsTheSettingsWithoutSavingAndChoicesActAsOne) {
  Settings s;
  s.invertLook = true;
  s.touchControls = menus::TouchControls::Off;
  menus::SetCurrentSettings(s);
  Show();
  EXPECT_FALSE(saved) << "showing the panel saves nothing";
  EXPECT_TRUE(panel->invertLookToggle->isOn());
  EXPECT_TRUE(panel->touchControlsToggles[2]->isOn());
  EXPECT_FALSE(panel->touchControlsToggles[0]->isOn());

  panel->_TouchControlsButton(1);
  EXPECT_EQ(menus::CurrentSettings().touchControls, menus::TouchControls::On);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->touchControlsToggles[i]->isOn(), i == 1);
  panel->_TouchControlsButton(7);  // not a choice: nothing changes
  EXPECT_EQ(menus::CurrentSettings().touchControls, menus::TouchControls::On);

  panel->invertLookToggle->SetIsOnWithoutNotify(false);
  panel->_InvertLookButton();
  EXPECT_FALSE(menus::CurrentSettings().invertLook);
  EXPECT_FALSE(saved->invertLook);
}

TEST_F(SettingsPanelTest, TheFrameRateCapIsOneOfTheOffersAndReachesTheFrameLoop) {
  Show();
  EXPECT_TRUE(panel->frameRateCapToggles[0]->isOn()) << "the display's rate by default";
  panel->_FrameRateCapButton(30);
  EXPECT_EQ(menus::CurrentSettings().frameRateCap, 30);
  EXPECT_EQ(engine::FrameRate::cap, 30);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->frameRateCapToggles[i]->isOn(), i == 2);
  saved.reset();
  panel->_FrameRateCapButton(45);  // not offered
  EXPECT_EQ(menus::CurrentSettings().frameRateCap, 30);
  EXPECT_FALSE(saved);
  panel->showFrameRateToggle->SetIsOnWithoutNotify(true);
  panel->_ShowFrameRateButton();
  EXPECT_TRUE(engine::FrameRate::show);
  EXPECT_TRUE(saved->showFrameRate);
}

TEST_F(SettingsPanelTest, ResetRestoresWhatThePanelShowsAndKeepsTheRestOfTheFile) {
  Settings s;
  s.privacyPolicyUrl = "https://mine.example/p";
  s.touchLayout = "a layout of the player's";
  s.renderScale = 0.7f;
  s.missionWon = true;
  s.frameRateCap = 30;
  s.lookSensitivity = 7.f;
  s.musicVolume = 0.2f;
  s.invertLook = true;
  s.touchControls = menus::TouchControls::On;
  menus::SetCurrentSettings(s);
  Show();
  panel->_ResetSettingsButton();
  const Settings& now = menus::CurrentSettings();
  EXPECT_EQ(now.privacyPolicyUrl, "https://mine.example/p");
  EXPECT_FLOAT_EQ(now.lookSensitivity, Settings{}.lookSensitivity);
  EXPECT_FLOAT_EQ(now.musicVolume, 1.f);
  EXPECT_FALSE(now.invertLook);
  EXPECT_EQ(now.touchControls, menus::TouchControls::Auto);
  EXPECT_EQ(now.frameRateCap, 0);
  EXPECT_EQ(now.touchLayout, "a layout of the player's");
  EXPECT_FLOAT_EQ(now.renderScale, 0.7f);
  EXPECT_TRUE(now.missionWon) << "the controls card stays put away";
  EXPECT_FLOAT_EQ(engine::Audio::Mixer().busVolume(engine::AudioBus::Music), 1.f);
  EXPECT_EQ(panel->lookHorizontalText->text, "2");
}

TEST_F(SettingsPanelTest, TheLayoutButtonWorksOnlyWithAnEditorInstalled) {
  Show();
  EXPECT_FALSE(panel->touchLayoutButton->interactable);
  int opened = 0;
  SettingsPanelManager::openTouchLayoutEditor = [&] { ++opened; };
  panel->Refresh();
  EXPECT_TRUE(panel->touchLayoutButton->interactable);
  panel->_TouchLayoutButton();
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace menus_test
