#include "weapons/weapon_shop_manager.h"

#include "core/log_lines.h"
#include "core/save_keys.h"
#include "core/widgets.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "menus/main_menu_manager.h"
#include "menus/music_controller.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_upgrade_manager.h"

namespace weapons {

using core::SetShown;

namespace {

using engine::Prefs;
namespace keys = core::keys;

constexpr int kStartEnergy = 5;
constexpr double kEnergyAnimSeconds = 0.5;

// Entry `i` of a scene list, or nullptr when the scene left it out.
engine::GameObject* At(const std::vector<engine::GameObject*>& list, int i) {
  // The cast keeps the comparison signed, so a negative index yields nullptr instead of turning
  // into a huge unsigned value.
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

void OpenCurrencyShop() {
  if (auto* menu = menus::MainMenuManager::Instance.get()) menu->_ShopButton();
}

}  // namespace

void WeaponShopManager::OnEnable() {
  for (auto* p : upgradedPanels) SetShown(p, false);
  InitWeapons();
}

void WeaponShopManager::OnDisable() {
  HideAllWeapons();
}

engine::Toggle* WeaponShopManager::ToggleAt(int index) const {
  auto* obj = At(equipToggle, index);
  return obj ? obj->GetComponent<engine::Toggle>() : nullptr;
}

void WeaponShopManager::HideAllWeapons() {
  for (auto* w : weapons) SetShown(w, false);
}

// An unknown saved name still goes into the label, but the models are then left as they were.
void WeaponShopManager::InitWeapons() {
  std::string selected = Prefs::GetString(keys::kSelectedWeaponForUpgrade);
  if (weaponNameText) weaponNameText->text = selected;
  if (const WeaponInfo* w = FindWeapon(selected)) {
    HideAllWeapons();
    SetShown(At(weapons, w->index), true);
  }
  for (const WeaponInfo& w : kWeapons) {
    // Weapons owned from the start have no buy button slot, and their toggle's visibility is not
    // touched here.
    if (w.ownedFromStart) continue;
    bool owned = Prefs::GetInt(w.name) == 1;
    SetShown(At(buyButton, w.index - 1), !owned);
    SetShown(At(equipToggle, w.index), owned);
  }
  // Set without notifying: restoring the toggles must not write the flags again.
  for (const WeaponInfo& w : kWeapons)
    if (auto* t = ToggleAt(w.index))
      t->SetIsOnWithoutNotify(Prefs::GetInt(core::EquippedByNameKey(w.name)) == 1);
}

void WeaponShopManager::_ShowSelectedWeapon(int index) {
  for (auto* p : upgradedPanels) SetShown(p, false);
  HideAllWeapons();
  // HideAllWeapons has already run, so an index outside the list leaves no model showing.
  SetShown(At(weapons, index), true);
}

void WeaponShopManager::_ShowSelectedWeaponName(const std::string& weaponName) {
  if (weaponNameText) weaponNameText->text = weaponName;
}

void WeaponShopManager::_BuyButton(const std::string& weaponName) {
  menus::PlayButtonClick();
  const WeaponInfo* w = FindWeapon(weaponName);
  if (!w || w->ownedFromStart) return;
  const char* balanceKey = BalanceKey(w->purchase.currency);
  if (Prefs::GetInt(balanceKey) < w->purchase.amount) {
    OpenCurrencyShop();
    return;
  }
  {
    // The weapon, its price and the count land together or not at all.
    engine::PrefsTransaction tx;
    Prefs::SetInt(w->name, 1);
    Prefs::AddInt(balanceKey, -w->purchase.amount);
    Prefs::AddInt(keys::kGunsBought, 1);
  }
  menus::RefreshMainMenuBalances();
  SetShown(At(buyButton, w->index - 1), false);
  SetShown(At(equipToggle, w->index), true);
}

void WeaponShopManager::_EquipButton(const std::string& weaponName) {
  menus::PlayButtonClick();
  const WeaponInfo* w = FindWeapon(weaponName);
  if (!w) return;
  auto* t = ToggleAt(w->index);
  // A missing toggle counts as off and saves 0.
  Prefs::SetInt(core::EquippedByNameKey(w->name), t && t->isOn() ? 1 : 0);
}

void WeaponShopManager::_EquipButton(int index) {
  menus::PlayButtonClick();
  const WeaponInfo* w = WeaponByNumber(index);
  if (!w) return;
  auto* t = ToggleAt(w->index);
  engine::PrefsTransaction tx;
  if (t && t->isOn()) {
    Prefs::SetInt(core::EquippedByNumberKey(w->number), 1);
    Prefs::SetInt(keys::kSelectedWeapon, w->number);
  } else {
    Prefs::SetInt(core::EquippedByNumberKey(w->number), 0);
  }
}

void WeaponShopManager::_UpgradeButton(const std::string& weaponName) {
  menus::PlayButtonClick();
  // Must be saved before the two refreshes below, because both InitWeapons here and the upgrade
  // view read the name back from Prefs.
  Prefs::SetString(keys::kSelectedWeaponForUpgrade, weaponName);
  for (auto* p : upgradedPanels) SetShown(p, true);
  InitWeapons();
  // The upgrade view sits on this already enabled panel, so showing it enables nothing.
  if (auto* upgrades = WeaponUpgradeManager::Instance.get()) upgrades->OnEnable();
}

void WeaponShopManager::_StartButton() {
  // A second tap during the half-second start is ignored: no click, no second payment.
  if (startSequence_ && IsSequenceRunning(startSequence_)) return;
  menus::PlayButtonClick();
  if (Prefs::GetInt(keys::kEnergy) < kStartEnergy) {
    OpenCurrencyShop();
    return;
  }
  Prefs::AddInt(keys::kEnergy, -kStartEnergy);
  menus::RefreshMainMenuBalances();
  // The stored id is what _StartButton and _BackToLevelSelectionButton test to ignore presses
  // until the sequence ends.
  startSequence_ = StartSequence(LoadLoadingPanel());
}

engine::Sequence WeaponShopManager::LoadLoadingPanel() {
  SetShown(energyAnim, true);
  co_await engine::Wait(kEnergyAnimSeconds);
  // Hidden before the panel switch, so the animation is not left switched on behind the loading
  // panel.
  SetShown(energyAnim, false);
  ShowPanel(loadingPanel);
}

void WeaponShopManager::_BackToLevelSelectionButton() {
  // The mission is paid for and on its way: leaving now would lose the 5 energy.
  if (startSequence_ && IsSequenceRunning(startSequence_)) return;
  menus::PlayButtonClick();
  ShowPanel(levelSelectionPanel);
}

void WeaponShopManager::ShowPanel(engine::GameObject* panelToShow) {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  core::ShowOnly({levelSelectionPanel, weaponSelectionPanel, loadingPanel}, panelToShow);
}

}  // namespace weapons
