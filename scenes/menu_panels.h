// Builders of the main menu's panels, one per panel. The main menu's scene builder makes the
// canvas and the controllers, then calls these in drawing order; each creates its panel under
// the canvas (hidden unless the scene starts on it), wires the controller fields that belong
// to it and returns the panel object.
#pragma once
#include "engine/object.h"

namespace menus {
class MainMenuManager;
class LevelSelectionManager;
class ModeSelectionManager;
}  // namespace menus

namespace scenes {

// What the panel builders share while the menu scene is built.
struct MenuBuild {
  engine::GameObject* canvas = nullptr;  // the menu canvas the panels go under
  menus::MainMenuManager* menu = nullptr;
  // Set by the mode and level builders, for the links to panels built after them.
  menus::ModeSelectionManager* modeManager = nullptr;
  menus::LevelSelectionManager* levelManager = nullptr;
};

// The main menu itself: title, PLAY, the panel buttons and the hint line ("saveText").
engine::GameObject* BuildMainMenuPanel(MenuBuild& build);
// The three mode cards with their locks, Back and the store button (ModeSelectionManager).
engine::GameObject* BuildModeSelectionPanel(MenuBuild& build);
// The thirty mission buttons in three groups, the briefing line and Next
// (LevelSelectionManager).
engine::GameObject* BuildLevelSelectionPanel(MenuBuild& build);
// The player's name and lifetime statistics (PlayerProfile).
engine::GameObject* BuildProfilePanel(MenuBuild& build);
// Music, sound, graphics quality and the other settings.
engine::GameObject* BuildSettingPanel(MenuBuild& build);
// The quit confirmation.
engine::GameObject* BuildQuitPanel(MenuBuild& build);
// The six day cards (DailyRewardManager).
engine::GameObject* BuildDailyRewardPanel(MenuBuild& build);
// The wheel (carrying SpinWheelManager), its buttons and the prize card.
engine::GameObject* BuildSpinWheelPanel(MenuBuild& build);
// The bundle offer.
engine::GameObject* BuildMegaBundlePanel(MenuBuild& build);
// The empty weapon panel frame, filled by BuildWeaponPanel once the loading panel exists.
engine::GameObject* BuildWeaponPanelFrame(MenuBuild& build);
// The welcome reward, shown on the first run.
engine::GameObject* BuildFirstTimePanel(MenuBuild& build);
// The currency shop below the balances bar: free currency for videos and the bundles.
engine::GameObject* BuildShopPanel(MenuBuild& build);

// Fills "weaponSelectionPanel" with the weapon models, names, price tags, buy buttons, equip
// toggles and the upgrade view, and adds the WeaponShopManager and WeaponUpgradeManager
// components to the panel object itself.
void BuildWeaponPanel(engine::GameObject* weaponSelectionPanel,
                      engine::GameObject* levelSelectionPanel, engine::GameObject* loadingPanel);

}  // namespace scenes
