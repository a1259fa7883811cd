// The main menu's controller: its buttons call the handlers below; other menu controllers and
// the weapon panel call UpdateText after a balance change and _ShopButton when short of money.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/instance.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace menus {

class MainMenuManager : public engine::Component {
 public:
  // The live main menu controller; a new one registers on every load of the menu scene.
  static engine::SingleInstance<MainMenuManager> Instance;

  engine::GameObject* firstTimePanel = nullptr;
  engine::GameObject* mainMenuPanel = nullptr;
  engine::GameObject* levelSelectionPanel = nullptr;
  engine::GameObject* modeSelectionPanel = nullptr;
  engine::GameObject* quitPanel = nullptr;
  engine::GameObject* profilePanel = nullptr;
  engine::GameObject* settingPanel = nullptr;
  engine::GameObject* dailyRewardPanel = nullptr;
  engine::GameObject* shopPanel = nullptr;
  engine::GameObject* spinWheelPanel = nullptr;
  engine::GameObject* weaponSelectionPanel = nullptr;
  engine::GameObject* megaBundlePanel = nullptr;
  engine::GameObject* musicOFFButton = nullptr;
  engine::GameObject* soundOFFButton = nullptr;
  engine::Text* cashText = nullptr;
  engine::Text* goldText = nullptr;
  engine::Text* energyText = nullptr;
  engine::Text* saveText = nullptr;
  std::vector<std::string> saveTexts;
  // Lines of saveTexts that say progress is saved: while it is not, the next other line shows.
  std::vector<std::string> savingTexts;
  engine::Toggle* low = nullptr;
  engine::Toggle* medium = nullptr;
  engine::Toggle* high = nullptr;
  // The audio source of the object named "BackgroundMusic", looked up at creation.
  engine::Weak<engine::AudioSource> backgroundMusic;

  // Panel buttons: each clicks, then shows its panel through ShowPanel.
  void _PlayButton();
  void _SettingButton();
  void _ProfileButton();
  void _QuitButton();
  void _DailyBonusButton();
  void _SpinWheelButton();
  void _BackToMainMenu();
  void _BackFromMegaBundleButton();

  // Hides every menu panel (not the weapon panel), then shows `panelToShow`.
  void ShowPanel(engine::GameObject* panelToShow);
  // Sets the three balance labels from the saved "CASH", "GOLD" and "ENERGY".
  void UpdateText();
  // Opens the currency shop over what shows; pauses the weapon panel's controllers.
  void _ShopButton();
  // Closes the currency shop; the weapon panel's controllers rebuild from the saved state.
  void _BackFromShopButton();
  // Pays the welcome reward and shows the main menu.
  void _CollectFirstTimeRewardButton();

  // Ask for a rewarded video; the matching Success step pays once it was watched.
  void _FreeCashButton();
  void _FreeGoldButton();
  void _FreeEnergyButton();
  void FreeCashButtonSuccess();
  void FreeGoldButtonSuccess();
  void FreeEnergyButtonSuccess();

  // Music on/off; `indicator` is musicOFFButton, shown while music is off.
  void _MusicButton(engine::GameObject* indicator);
  // Sound effects on/off; `indicator` is soundOFFButton. The click follows the new setting.
  void _SoundButton(engine::GameObject* indicator);
  // Graphics quality level 0..2: applied and stored.
  void _SetQualitySetting(int index);
  // Stores the name unchanged in "PLAYERNAME".
  void _SetPlayerName(const std::string& name);
  // Opens the privacy-policy page in the system browser.
  void _PrivacyButton();
  // Quits at once.
  void _YesButton();
  // Hands quitting to the advertising service's exit flow.
  void ExitGame();
  // Bundle offers: not sold in this version, so they do nothing.
  void MoreButton();
  void _CashBundle();
  void _GoldBundle();
  void _EnergyBundle();
  void _MegaBundle();

 protected:
  void Awake() override;
  void Start() override;
  // Hands the back key (Escape) on the main menu to the exit flow; keeps the hint true.
  void Update() override;
  void OnDestroy() override;

 private:
  // Enables or disables the weapon panel's controllers, if that panel is showing.
  void SetWeaponControllersEnabled(bool on);
  // Shows the hint drawn at creation, or the next one that is true while saving fails.
  void ShowSaveText();
  int saveTextIndex_ = 0;
};

// The menu's panels, in the order ShowPanel hides them before showing the one asked for. The
// menu scene builds one panel for each entry (and the weapon panel, which level selection and
// the weapon shop open and close), so no panel can be on screen that ShowPanel does not hide.
inline constexpr std::array<engine::GameObject * MainMenuManager::*, 11> kMenuPanels = {
    &MainMenuManager::mainMenuPanel,      &MainMenuManager::firstTimePanel,
    &MainMenuManager::settingPanel,       &MainMenuManager::quitPanel,
    &MainMenuManager::shopPanel,          &MainMenuManager::dailyRewardPanel,
    &MainMenuManager::spinWheelPanel,     &MainMenuManager::levelSelectionPanel,
    &MainMenuManager::modeSelectionPanel, &MainMenuManager::profilePanel,
    &MainMenuManager::megaBundlePanel,
};

// UpdateText on the live main menu; does nothing while none is live.
void RefreshMainMenuBalances();

}  // namespace menus
