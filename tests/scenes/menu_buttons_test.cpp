// Every button, toggle and input field of the menu and mission scenes, with the sound its press
// plays first, heard (the click of nearly every menu button, the bonus jingle, the power-up, or
// nothing), pressed one at a time in a freshly loaded scene.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"

namespace {

enum class Sound { Click, Bonus, PowerUp, Silent };

const char* ClipOf(Sound s) {
  switch (s) {
    case Sound::Click:
      return "sfx/button";
    case Sound::Bonus:
      return "sfx/bonus";
    case Sound::PowerUp:
      return "sfx/powerup";
    case Sound::Silent:
      return "";
  }
  return "";
}

using Table = std::map<std::string, Sound>;  // by the widget's first binding

const char* const kWeaponNames[] = {"M1911", "MP5",  "AK47", "Shotgun", "M4",       "C46",
                                    "MK16",  "AS50", "S32A", "KSR29",   "DragonOv", "MSR"};

Table MenuTable() {
  using S = Sound;
  Table t = {
      // Main menu and its panels.
      {"_PlayButton", S::Click},
      {"_DailyBonusButton", S::Click},
      {"_SpinWheelButton", S::Click},
      {"_ProfileButton", S::Click},
      {"_SettingButton", S::Click},
      {"_QuitButton", S::Click},
      {"_ShopButton", S::Click},
      {"ShowPanel(megaBundlePanel)", S::Click},
      {"_BackToMainMenu", S::Click},
      {"_BackFromShopButton", S::Click},
      {"_BackFromMegaBundleButton", S::Click},
      {"_CollectFirstTimeRewardButton", S::Bonus},
      {"MoreButton", S::Silent},
      {"_CashBundle", S::Silent},
      {"_GoldBundle", S::Silent},
      {"_EnergyBundle", S::Silent},
      {"_MegaBundle", S::Silent},
      {"_FreeCashButton", S::Silent},
      {"_FreeGoldButton", S::Silent},
      {"_FreeEnergyButton", S::Silent},
      {"_PrivacyButton", S::Silent},
      {"_YesButton", S::Silent},
      {"_SetPlayerName", S::Silent},
      // Settings: the switches click after storing, so turning sound off is silent.
      {"_MusicButton(musicOFFButton)", S::Click},
      {"_SoundButton(soundOFFButton)", S::Silent},
      {"_SetQualitySetting(0)", S::Click},
      {"_SetQualitySetting(1)", S::Click},
      {"_SetQualitySetting(2)", S::Click},
      {"_MusicVolumeButton(-1)", S::Click},
      {"_MusicVolumeButton(1)", S::Click},
      {"_EffectsVolumeButton(-1)", S::Click},
      {"_EffectsVolumeButton(1)", S::Click},
      {"_LookHorizontalButton(-1)", S::Click},
      {"_LookHorizontalButton(1)", S::Click},
      {"_LookVerticalButton(-1)", S::Click},
      {"_LookVerticalButton(1)", S::Click},
      {"_AimSensitivityButton(-1)", S::Click},
      {"_AimSensitivityButton(1)", S::Click},
      {"_InvertLookButton", S::Click},
      {"_TouchControlsButton(0)", S::Click},
      {"_TouchControlsButton(1)", S::Click},
      {"_TouchControlsButton(2)", S::Click},
      {"_TouchLayoutButton", S::Click},
      // The touch layout editor's bar, the same in the menu as in a mission: silent.
      {"_TouchLayoutDone", S::Silent},
      {"_TouchLayoutReset", S::Silent},
      {"_TouchLayoutLeftHanded", S::Silent},
      {"_ShowFrameRateButton", S::Click},
      {"_FrameRateCapButton(0)", S::Click},
      {"_FrameRateCapButton(60)", S::Click},
      {"_FrameRateCapButton(30)", S::Click},
      {"_ResetSettingsButton", S::Click},
      // Mode and level selection: Next and Back of the level panel are silent.
      {"_ModeButton(1)", S::Click},
      {"_ModeButton(2)", S::Click},
      {"_ModeButton(3)", S::Click},
      {"_OpenURLButton", S::Silent},
      {"_NextButton", S::Silent},
      {"_BackToModeSelectionButton", S::Silent},
      // Daily reward and spin wheel.
      {"_ReceiveDailyRewardButton", S::Bonus},
      {"_FreeButton", S::Click},
      {"_SpinButton", S::Click},
      {"GiveReward", S::Silent},
      {"_CollectButton", S::Click},
      // Weapon panel and upgrade view: the upgrade itself plays the power-up, not a click.
      {"_StartButton", S::Click},
      {"_BackToLevelSelectionButton", S::Click},
      {"_DamageButton", S::Click},
      {"_BurstButton", S::Click},
      {"_BulletButton", S::Click},
      {"_RangeButton", S::Click},
      {"_UpgradeButton", S::PowerUp},
  };
  for (int m = 1; m <= 30; ++m) t["_LevelButton(" + std::to_string(m) + ")"] = S::Click;
  for (int i = 0; i < 12; ++i) {
    const std::string name = kWeaponNames[i];
    t["_ShowSelectedWeapon(" + std::to_string(i) + ")"] = S::Silent;
    t["_EquipButton(" + name + ")"] = S::Click;
    t["_UpgradeButton(" + name + ")"] = S::Click;
    if (i > 0) t["_BuyButton(" + name + ")"] = S::Click;
  }
  return t;
}

// The mission's buttons play no menu sounds.
Table MissionTable() {
  Table t;
  for (const char* b :
       {"_PauseButton", "_ResumeButton", "_ResumeButton2", "_RestartButton", "_MainMenuButton",
        "_NextButton", "_ShieldButton", "_PlusButton", "_BackButton", "_TenShields",
        "_DoubleRewardButton", "GiveDoubleReward", "_WatchVideoButton", "_MegaBundle",
        "_EditTouchLayout", "_TouchLayoutDone", "_TouchLayoutReset", "_TouchLayoutLeftHanded"})
    t[b] = Sound::Silent;
  return t;
}

class SceneButtons : public test_support::FreshProcessTest {
 protected:
  // Loads `scene` on a fresh store with money to spend and returns its widgets in scene order.
  static std::vector<engine::Selectable*> Fresh(const char* scene) {
    test_support::ResetForTests();
    scenes::RegisterScenes();
    engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", 1);
    engine::SceneManager::LoadImmediately(scene);
    engine::RunFrame(1.0 / 60);  // the main menu's first frame runs the first-run set-up
    for (const char* key : {"CASH", "GOLD", "ENERGY"}) engine::Prefs::SetInt(key, 100000);
    engine::Audio::Mixer().TakePlayLog();
    std::vector<engine::Selectable*> all;
    for (auto* r : engine::SceneManager::RootObjects())
      r->GetComponentsInChildren<engine::Selectable>(all, true);
    return all;
  }
  static std::string FirstBinding(const engine::Selectable* s) {
    auto b = s->Bindings();
    return b.empty() ? s->gameObject()->path() : b.front();
  }

  static void PressEachInTurn(const char* scene, const Table& table) {
    std::vector<std::string> names;
    for (auto* s : Fresh(scene)) names.push_back(FirstBinding(s));
    std::set<std::string> seen(names.begin(), names.end());
    for (const auto& [binding, sound] : table)
      EXPECT_TRUE(seen.count(binding)) << binding << " is in the table but not in " << scene;
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(std::string(scene) + ": " + names[i]);
      auto it = table.find(names[i]);
      if (it == table.end()) {
        ADD_FAILURE() << "a widget the table does not list";
        continue;
      }
      auto widgets = Fresh(scene);
      ASSERT_EQ(widgets.size(), names.size());
      widgets[i]->Press();
      std::vector<std::string> played;
      for (auto& r : engine::Audio::Mixer().TakePlayLog())
        if (r.audible) played.push_back(r.clip);
      if (it->second == Sound::Silent)
        EXPECT_TRUE(played.empty()) << played.front();
      else
        EXPECT_TRUE(!played.empty() && played.front() == ClipOf(it->second))
            << (played.empty() ? "nothing" : played.front());
    }
  }
};

TEST_F(SceneButtons, EveryMenuWidgetPlaysItsSound) {
  PressEachInTurn("MainMenu", MenuTable());
}

TEST_F(SceneButtons, EveryMissionWidgetIsSilent) {
  PressEachInTurn("Game", MissionTable());
}

}  // namespace
