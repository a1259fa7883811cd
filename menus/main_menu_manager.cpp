#include "menus/main_menu_manager.h"

#include <algorithm>
#include <array>

#include "ads/ads.h"
#include "core/log_lines.h"
#include "core/save_keys.h"
#include "core/widgets.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/services.h"
#include "menus/menu_settings.h"
#include "menus/music_controller.h"
#include "menus/settings_panel_manager.h"
#include "menus/weapon_panel_controller.h"

namespace menus {

using core::SetLabelNumber;
using core::SetShown;

engine::SingleInstance<MainMenuManager> MainMenuManager::Instance;

namespace {

using engine::Prefs;
namespace keys = core::keys;

struct Grant {
  const char* key;
  int amount;
};

// The welcome reward, in the order it is paid.
constexpr std::array<Grant, 5> kWelcomeReward = {{
    {keys::kCash, 250},
    {keys::kGold, 30},
    {keys::kGrenade, 4},
    {keys::kHealthKit, 6},
    {keys::kEnergy, 50},
}};

// What one watched rewarded video pays.
constexpr Grant kFreeCash{keys::kCash, 1000};
constexpr Grant kFreeGold{keys::kGold, 150};
constexpr Grant kFreeEnergy{keys::kEnergy, 100};

// Rewarded-video kinds, as the advertising service numbers its placements.
constexpr ads::RewardedKind kCurrencyVideo = 0;
constexpr ads::RewardedKind kEnergyVideo = 1;

// The welcome panel comes back on later starts until collected, so closing the game early
// loses nothing. Only a store that ran the first run here (it holds the run's last key) and
// was never paid (health kits come from this reward alone) is still owed it.
bool WelcomeRewardPending() {
  const auto& last = core::kFirstRunLevels.back();
  return Prefs::GetInt(keys::kFirstTime) == 1 && Prefs::GetInt(keys::kWelcomeCollected) == 0 &&
         Prefs::HasKey(core::StatKey(last.weapon, core::Stat::Range)) &&
         !Prefs::HasKey(keys::kHealthKit);
}

}  // namespace

void MainMenuManager::Awake() {
  if (!Instance.Register(this)) return;
  if (auto* music = engine::GameObject::Find("BackgroundMusic"))
    backgroundMusic = music->GetComponent<engine::AudioSource>();
  if (saveText && !saveTexts.empty())
    saveTextIndex_ = engine::Random::Range(0, int(saveTexts.size()) - 1);
  ShowSaveText();
}

void MainMenuManager::ShowSaveText() {
  if (!saveText || saveTexts.empty()) return;
  bool saving = Prefs::Health().saving;
  std::string line;
  for (size_t i = 0; i < saveTexts.size(); ++i) {
    const std::string& text = saveTexts[(size_t(saveTextIndex_) + i) % saveTexts.size()];
    if (saving || std::find(savingTexts.begin(), savingTexts.end(), text) == savingTexts.end()) {
      line = text;
      break;
    }
  }
  if (saveText->text != line) core::SetLabel(saveText, line);
}

void MainMenuManager::Start() {
  if (Prefs::GetInt(keys::kNextButtonPressed) == 1) {
    Prefs::SetInt(keys::kNextButtonPressed, 0);
    ShowPanel(modeSelectionPanel);
  }
  UpdateText();

  if (core::RunFirstRunIfNeeded() || WelcomeRewardPending()) SetShown(firstTimePanel, true);

  bool musicOn = Prefs::GetInt(keys::kMusic) == 1;
  SetShown(musicOFFButton, !musicOn);
  if (backgroundMusic) backgroundMusic->SetMute(!musicOn);

  SetShown(soundOFFButton, Prefs::GetInt(keys::kSound) != 1);

  int quality = Prefs::GetInt(keys::kQuality);
  engine::QualitySettings::SetQualityLevel(quality);
  if (quality >= 0 && quality <= 2) {
    // Set without notifying: showing the saved level must not store or click.
    std::array<engine::Toggle*, 3> toggles = {low, medium, high};
    for (int i = 0; i < 3; ++i)
      if (toggles[i]) toggles[i]->SetIsOnWithoutNotify(i == quality);
  }
}

void MainMenuManager::Update() {
  // The back key (Escape on desktop) on the main menu hands over to the exit flow.
  if (engine::Input::GetButtonDown("Pause") && mainMenuPanel && mainMenuPanel->activeInHierarchy())
    ExitGame();
  // Saving can fail at any moment (full storage): the hint must not say it works.
  ShowSaveText();
}

void MainMenuManager::OnDestroy() {
  Instance.Unregister(this);
}

void MainMenuManager::_PlayButton() {
  PlayButtonClick();
  ShowPanel(modeSelectionPanel);
}
void MainMenuManager::_SettingButton() {
  PlayButtonClick();
  ShowPanel(settingPanel);
}
void MainMenuManager::_ProfileButton() {
  PlayButtonClick();
  ShowPanel(profilePanel);
}
void MainMenuManager::_QuitButton() {
  PlayButtonClick();
  ShowPanel(quitPanel);
}
void MainMenuManager::_DailyBonusButton() {
  PlayButtonClick();
  ShowPanel(dailyRewardPanel);
}
void MainMenuManager::_SpinWheelButton() {
  PlayButtonClick();
  ShowPanel(spinWheelPanel);
}
void MainMenuManager::_BackToMainMenu() {
  PlayButtonClick();
  ShowPanel(mainMenuPanel);
}
void MainMenuManager::_BackFromMegaBundleButton() {
  PlayButtonClick();
  ShowPanel(mainMenuPanel);
}

void MainMenuManager::ShowPanel(engine::GameObject* panelToShow) {
  engine::Log::Write(core::log_lines::kMainMenuPanelSwitch);
  for (engine::GameObject* MainMenuManager::*panel : kMenuPanels) SetShown(this->*panel, false);
  SetShown(panelToShow, true);
}

void MainMenuManager::UpdateText() {
  SetLabelNumber(cashText, Prefs::GetInt(keys::kCash));
  SetLabelNumber(goldText, Prefs::GetInt(keys::kGold));
  SetLabelNumber(energyText, Prefs::GetInt(keys::kEnergy));
}

void RefreshMainMenuBalances() {
  if (auto* menu = MainMenuManager::Instance.get()) menu->UpdateText();
}

void MainMenuManager::SetWeaponControllersEnabled(bool on) {
  if (!weaponSelectionPanel || !weaponSelectionPanel->activeInHierarchy()) return;
  for (auto& c : weaponSelectionPanel->components())
    if (auto* w = dynamic_cast<WeaponPanelController*>(c.get())) w->SetEnabled(on);
}

void MainMenuManager::_ShopButton() {
  PlayButtonClick();
  SetWeaponControllersEnabled(false);
  SetShown(shopPanel, true);
}

void MainMenuManager::_BackFromShopButton() {
  PlayButtonClick();
  SetWeaponControllersEnabled(true);
  SetShown(shopPanel, false);
}

void MainMenuManager::_CollectFirstTimeRewardButton() {
  if (auto* m = MusicController::Instance.get()) m->PlayBonusSound();
  ShowPanel(mainMenuPanel);
  {
    // Paid together with its flag: a crash half-way must neither lose nor repeat it.
    engine::PrefsTransaction tx;
    for (const Grant& g : kWelcomeReward) Prefs::AddInt(g.key, g.amount);
    Prefs::SetInt(keys::kWelcomeCollected, 1);
  }
  UpdateText();
}

void MainMenuManager::_FreeCashButton() {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  ads::Ads::RequestRewardedVideo(kCurrencyVideo, this, [this] { FreeCashButtonSuccess(); });
}

void MainMenuManager::_FreeGoldButton() {
  ads::Ads::RequestRewardedVideo(kCurrencyVideo, this, [this] { FreeGoldButtonSuccess(); });
}

void MainMenuManager::_FreeEnergyButton() {
  ads::Ads::RequestRewardedVideo(kEnergyVideo, this, [this] { FreeEnergyButtonSuccess(); });
}

void MainMenuManager::FreeCashButtonSuccess() {
  SetLabelNumber(cashText, Prefs::AddInt(kFreeCash.key, kFreeCash.amount));
  _BackFromShopButton();
}

void MainMenuManager::FreeGoldButtonSuccess() {
  SetLabelNumber(goldText, Prefs::AddInt(kFreeGold.key, kFreeGold.amount));
  _BackFromShopButton();
}

void MainMenuManager::FreeEnergyButtonSuccess() {
  engine::Log::Write(core::log_lines::kFreeEnergySteps[0]);
  Prefs::AddInt(kFreeEnergy.key, kFreeEnergy.amount);
  engine::Log::Write(core::log_lines::kFreeEnergySteps[1]);
  SetLabelNumber(energyText, Prefs::GetInt(kFreeEnergy.key));
  engine::Log::Write(core::log_lines::kFreeEnergySteps[2]);
  _BackFromShopButton();
  engine::Log::Write(core::log_lines::kFreeEnergySteps[3]);
}

void MainMenuManager::_MusicButton(engine::GameObject* indicator) {
  PlayButtonClick();
  if (!indicator) return;
  bool turnOn = indicator->activeSelf();  // the indicator shows while music is off
  Prefs::SetInt(keys::kMusic, turnOn ? 1 : 0);
  indicator->SetActive(!turnOn);
  if (backgroundMusic) backgroundMusic->SetMute(!turnOn);
}

void MainMenuManager::_SoundButton(engine::GameObject* indicator) {
  if (indicator) {
    bool turnOn = indicator->activeSelf();
    Prefs::SetInt(keys::kSound, turnOn ? 1 : 0);
    indicator->SetActive(!turnOn);
  }
  // After storing: the click is heard only when sound was just turned on.
  PlayButtonClick();
}

void MainMenuManager::_SetQualitySetting(int index) {
  PlayButtonClick();
  engine::QualitySettings::SetQualityLevel(index);
  Prefs::SetInt(keys::kQuality, index);
}

void MainMenuManager::_SetPlayerName(const std::string& name) {
  Prefs::SetString(keys::kPlayerName, name);
}

void MainMenuManager::_PrivacyButton() {
  engine::Application::OpenURL(CurrentSettings().privacyPolicyUrl);
}

void MainMenuManager::_YesButton() {
  engine::Application::Quit();
}

void MainMenuManager::ExitGame() {
  // Without an advertising service there is no exit card: quit at once.
  if (ads::Ads::service())
    ads::Ads::ExitFlow();
  else
    engine::Application::Quit();
}

void MainMenuManager::MoreButton() {}
void MainMenuManager::_CashBundle() {}
void MainMenuManager::_GoldBundle() {}
void MainMenuManager::_EnergyBundle() {}
void MainMenuManager::_MegaBundle() {}

}  // namespace menus
