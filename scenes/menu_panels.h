// Builders of the main menu's bigger panels, each in its own file. The main menu's scene
// builder creates the (hidden) panel objects and calls these to fill them.
#pragma once
#include "engine/object.h"

namespace scenes {

// Fills "weaponSelectionPanel" with the weapon models, names, price tags, buy buttons, equip
// toggles and the upgrade view, and adds the WeaponShopManager and WeaponUpgradeManager
// components to the panel object itself.
void BuildWeaponPanel(engine::GameObject* weaponSelectionPanel,
                      engine::GameObject* levelSelectionPanel, engine::GameObject* loadingPanel);
// Fills "dailyRewardPanel" with the six day cards and adds DailyRewardManager.
void BuildDailyRewardPanel(engine::GameObject* dailyRewardPanel);
// Fills "spinWheelPanel" with the wheel (carrying SpinWheelManager), its buttons and the
// reward panel.
void BuildSpinWheelPanel(engine::GameObject* spinWheelPanel);

}  // namespace scenes
