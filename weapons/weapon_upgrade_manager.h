// The upgrade view of the weapon panel: its tab and upgrade buttons call the handlers below,
// the weapon shop calls OnEnable to open the view for the weapon it saved. It calls the main
// menu (balances, currency shop) and the sound effects.
#pragma once
#include <vector>

#include "core/save_keys.h"
#include "engine/instance.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "menus/weapon_panel_controller.h"

namespace weapons {

class WeaponUpgradeManager : public menus::WeaponPanelController {
 public:
  // The live upgrade controller; registers at creation, reads as none once destroyed.
  static engine::SingleInstance<WeaponUpgradeManager> Instance;

  engine::Text* priceText = nullptr;
  engine::Text* damageText = nullptr;
  engine::Text* burstText = nullptr;
  engine::Text* bulletText = nullptr;
  engine::Text* rangeText = nullptr;
  engine::GameObject* cashImage = nullptr;
  engine::GameObject* goldImage = nullptr;
  engine::GameObject* upgradeButton = nullptr;
  engine::GameObject* upgradedButton = nullptr;
  engine::GameObject* burstParticleEffect = nullptr;
  // Tab highlight markers; entry 0 belongs to the damage tab.
  std::vector<engine::GameObject*> selectedButtons;
  // Display objects of the view: shown with the level labels, hidden on disable.
  std::vector<engine::GameObject*> weapons;
  // The selected tab: exactly one is set.
  bool isDamageButtonPressed = true;
  bool isBurstButtonPressed = false;
  bool isBulletButtonPressed = false;
  bool isRangeButtonPressed = false;
  // Set while disabled, so an upgrade that opened the currency shop does not refresh the view.
  bool isShopButtonPressed = false;

  // Tabs: click, select the stat, refresh the price. They leave the highlight markers alone.
  void _DamageButton();
  void _BurstButton();
  void _BulletButton();
  void _RangeButton();
  // Buys one step of the selected stat if the balance covers its price (equal is enough),
  // otherwise opens the currency shop; then refreshes unless the shop disabled this view.
  void _UpgradeButton();
  // Shows the selected stat's next price and currency, or the upgraded marker when complete.
  void UpdateText();
  // Resets the view to the damage tab and rebuilds labels and price for the weapon in
  // "SELECTEDWEAPONFORUPGRADE". Run by the engine on enable and by the shop on opening.
  void OnEnable() override;

  // The stat of the selected tab.
  core::Stat SelectedStat() const;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SelectStat(core::Stat stat);
  void HideAllButtons();
  // Level labels of the weapon in "SELECTEDWEAPONFORUPGRADE"; shows every display object.
  void InitWeapons();
  // Shows the particle effect for one second of scaled time.
  engine::Sequence ShowBurstParticle();
};

}  // namespace weapons
