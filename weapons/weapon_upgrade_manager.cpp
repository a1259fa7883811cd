#include "weapons/weapon_upgrade_manager.h"

#include <string>

#include "core/widgets.h"
#include "engine/prefs.h"
#include "menus/main_menu_manager.h"
#include "menus/music_controller.h"
#include "weapons/weapon_catalogue.h"

namespace weapons {

using core::SetLabel;
using core::SetShown;

engine::SingleInstance<WeaponUpgradeManager> WeaponUpgradeManager::Instance;

using engine::Prefs;

void WeaponUpgradeManager::Awake() {
  Instance.Register(this);
}

void WeaponUpgradeManager::OnDestroy() {
  Instance.Unregister(this);
}

void WeaponUpgradeManager::OnEnable() {
  // Cleared on opening because _UpgradeButton skips its refresh while this is set.
  isShopButtonPressed = false;
  SetShown(burstParticleEffect, false);
  // The stat has to be chosen before UpdateText, which prices whichever tab is selected.
  SelectStat(core::Stat::Damage);
  HideAllButtons();
  if (!selectedButtons.empty()) SetShown(selectedButtons.front(), true);
  InitWeapons();
  UpdateText();
}

void WeaponUpgradeManager::OnDisable() {
  isShopButtonPressed = true;
  for (auto* w : weapons) SetShown(w, false);
}

// Damage is the fallback, so a stat comes back even if no flag is set.
core::Stat WeaponUpgradeManager::SelectedStat() const {
  if (isBurstButtonPressed) return core::Stat::Burst;
  if (isBulletButtonPressed) return core::Stat::Bullets;
  if (isRangeButtonPressed) return core::Stat::Range;
  return core::Stat::Damage;
}

// Assigning all four flags from one value clears the previous tab in the same step, which keeps at
// most one set.
void WeaponUpgradeManager::SelectStat(core::Stat stat) {
  isDamageButtonPressed = stat == core::Stat::Damage;
  isBurstButtonPressed = stat == core::Stat::Burst;
  isBulletButtonPressed = stat == core::Stat::Bullets;
  isRangeButtonPressed = stat == core::Stat::Range;
}

void WeaponUpgradeManager::HideAllButtons() {
  for (auto* b : selectedButtons) SetShown(b, false);
}

void WeaponUpgradeManager::InitWeapons() {
  for (auto* w : weapons) SetShown(w, true);
  // An unknown name still forms keys of the same shape; they read 0 when never written.
  std::string name = Prefs::GetString(core::keys::kSelectedWeaponForUpgrade);
  // Joins the saved level and the stat's suffix: level 3 gives "3" followed by that suffix.
  auto label = [&](core::Stat stat) {
    return std::to_string(Prefs::GetInt(core::StatKey(name, stat))) +
           std::string(InfoOf(stat).labelSuffix);
  };
  SetLabel(damageText, label(core::Stat::Damage));
  SetLabel(burstText, label(core::Stat::Burst));
  SetLabel(bulletText, label(core::Stat::Bullets));
  SetLabel(rangeText, label(core::Stat::Range));
}

void WeaponUpgradeManager::UpdateText() {
  // The buttons are reset before the lookup, so an unknown weapon or an offer of kind Nothing
  // shows the upgrade button with the previous price and icons.
  SetShown(upgradeButton, true);
  SetShown(upgradedButton, false);
  const WeaponInfo* w = FindWeapon(Prefs::GetString(core::keys::kSelectedWeaponForUpgrade));
  if (!w) return;
  core::Stat stat = SelectedStat();
  UpgradeOffer offer = OfferAt(*w, stat, Prefs::GetInt(core::StatKey(w->name, stat)));
  switch (offer.kind) {
    case UpgradeOffer::Kind::Step: {
      bool cash = offer.price.currency == Currency::Cash;
      // Both icons are set from one flag, so a change of currency between steps never leaves the
      // two showing together.
      SetShown(cashImage, cash);
      SetShown(goldImage, !cash);
      SetLabel(priceText, std::to_string(offer.price.amount));
      break;
    }
    case UpgradeOffer::Kind::Complete:
      // The price label and icons keep what they showed.
      SetShown(upgradeButton, false);
      SetShown(upgradedButton, true);
      break;
    case UpgradeOffer::Kind::Nothing:
      break;
  }
}

void WeaponUpgradeManager::_DamageButton() {
  menus::PlayButtonClick();
  SelectStat(core::Stat::Damage);
  UpdateText();
}
void WeaponUpgradeManager::_BurstButton() {
  menus::PlayButtonClick();
  SelectStat(core::Stat::Burst);
  UpdateText();
}
void WeaponUpgradeManager::_BulletButton() {
  menus::PlayButtonClick();
  SelectStat(core::Stat::Bullets);
  UpdateText();
}
void WeaponUpgradeManager::_RangeButton() {
  menus::PlayButtonClick();
  SelectStat(core::Stat::Range);
  UpdateText();
}

void WeaponUpgradeManager::_UpgradeButton() {
  if (const WeaponInfo* w = FindWeapon(Prefs::GetString(core::keys::kSelectedWeaponForUpgrade))) {
    core::Stat stat = SelectedStat();
    std::string levelKey = core::StatKey(w->name, stat);
    UpgradeOffer offer = OfferAt(*w, stat, Prefs::GetInt(levelKey));
    if (offer.kind == UpgradeOffer::Kind::Step) {
      const char* balanceKey = BalanceKey(offer.price.currency);
      // A balance equal to the price is enough, as for a purchase.
      if (Prefs::GetInt(balanceKey) >= offer.price.amount) {
        if (auto* m = menus::MusicController::Instance.get()) m->PlayPowerUpSound();
        StartSequence(ShowBurstParticle());
        {
          // The level and its price land together.
          engine::PrefsTransaction tx;
          Prefs::AddInt(levelKey, 1);
          Prefs::AddInt(balanceKey, -offer.price.amount);
        }
        menus::RefreshMainMenuBalances();
      } else if (auto* menu = menus::MainMenuManager::Instance.get()) {
        // Opening the shop over the weapon panel disables this view (isShopButtonPressed).
        menu->_ShopButton();
      }
    }
  }
  if (!isShopButtonPressed) {
    InitWeapons();
    UpdateText();
  }
}

// Runs alongside the purchase: the level and balance are saved without waiting for the effect to
// end.
engine::Sequence WeaponUpgradeManager::ShowBurstParticle() {
  SetShown(burstParticleEffect, true);
  co_await engine::Wait(1.0);
  SetShown(burstParticleEffect, false);
}

}  // namespace weapons
