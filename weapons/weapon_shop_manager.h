// The weapon panel's shop: its list entries, buy buttons, equip toggles, upgrade, Back and
// Start buttons call the handlers below. It calls the main menu (balances, currency shop), the
// sound effects and the upgrade view's OnEnable.
#pragma once
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "menus/weapon_panel_controller.h"

namespace weapons {

class WeaponShopManager : public menus::WeaponPanelController {
 public:
  engine::GameObject* levelSelectionPanel = nullptr;
  engine::GameObject* weaponSelectionPanel = nullptr;
  // Its loader opens "Game" when it is shown.
  engine::GameObject* loadingPanel = nullptr;
  engine::Text* weaponNameText = nullptr;
  // Shown for half a second when a mission starts.
  engine::GameObject* energyAnim = nullptr;
  // Buy buttons; the one of weapon index i (1..11) is at i - 1.
  std::vector<engine::GameObject*> buyButton;
  // Equip toggles at the weapon index; each object carries an engine::Toggle.
  std::vector<engine::GameObject*> equipToggle;
  // Weapon models at the weapon index.
  std::vector<engine::GameObject*> weapons;
  // The parts of the upgrade view, shown and hidden together.
  std::vector<engine::GameObject*> upgradedPanels;

  // Closes the upgrade view and shows the model at `index` (0..11). Saves nothing.
  void _ShowSelectedWeapon(int index);
  // The name label shows `weaponName`. Saves nothing.
  void _ShowSelectedWeaponName(const std::string& weaponName);
  // Buys a weapon other than "M1911" if its currency covers the price (equal is enough),
  // otherwise opens the currency shop and saves nothing.
  void _BuyButton(const std::string& weaponName);
  // Saves the weapon's toggle state in its name-keyed equip flag (1 on, 0 off).
  void _EquipButton(const std::string& weaponName);
  // Saves the toggle of weapon number `index` (1..12) in its number-keyed flag; switching
  // on also makes it "SELECTEDWEAPON".
  void _EquipButton(int index);
  // Saves `weaponName` as the weapon to upgrade and opens the upgrade view for it.
  void _UpgradeButton(const std::string& weaponName);
  // Pays 5 energy and, half a second later, shows the loading panel; short of energy it
  // opens the currency shop. Presses while the start is under way do nothing, not even click.
  void _StartButton();
  // Back to level selection.
  void _BackToLevelSelectionButton();

  // Hides the level, weapon and loading panels, then shows `panelToShow`.
  void ShowPanel(engine::GameObject* panelToShow);
  // Hides every weapon model.
  void HideAllWeapons();
  // Rebuilds the panel from the saved state: name, model, buy buttons, toggles.
  void InitWeapons();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Energy animation, then the loading panel.
  engine::Sequence LoadLoadingPanel();
  engine::Toggle* ToggleAt(int index) const;
  engine::SequenceId startSequence_ = 0;
};

}  // namespace weapons
