// The fixed data of the twelve weapons: names, list positions, numbers, purchase prices, stat
// maxima and upgrade prices. The shop, the upgrade view, scene builders and the mission read
// it; it calls nothing and nothing in it changes at run time.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "core/save_keys.h"

namespace weapons {

enum class Currency { Cash, Gold };

// An amount of one currency.
struct Price {
  int amount = 0;
  Currency currency = Currency::Cash;
};

// The saved balance key of a currency: "CASH" or "GOLD".
constexpr const char* BalanceKey(Currency c) {
  return c == Currency::Cash ? core::keys::kCash : core::keys::kGold;
}

inline constexpr int kWeaponCount = 12;
inline constexpr int kBuyableCount = kWeaponCount - 1;  // every weapon but the first

// One weapon. `index` is its position in the weapon panel's lists (0..11), `number` is
// index + 1 (the form of "SELECTEDWEAPON" and number + "Equipped").
struct WeaponInfo {
  std::string_view name;
  int index;
  int number;
  bool ownedFromStart;  // no bought flag, never bought, no buy button
  Price purchase;       // meaningless when ownedFromStart
};

// The twelve weapons in list order (index 0..11).
inline constexpr std::array<WeaponInfo, kWeaponCount> kWeapons = {{
    {"M1911", 0, 1, true, {0, Currency::Cash}},
    {"MP5", 1, 2, false, {1000, Currency::Cash}},
    {"AK47", 2, 3, false, {1500, Currency::Cash}},
    {"Shotgun", 3, 4, false, {1800, Currency::Cash}},
    {"M4", 4, 5, false, {120, Currency::Gold}},
    {"C46", 5, 6, false, {3000, Currency::Cash}},
    {"MK16", 6, 7, false, {180, Currency::Gold}},
    {"AS50", 7, 8, false, {2500, Currency::Cash}},
    {"S32A", 8, 9, false, {3000, Currency::Cash}},
    {"KSR29", 9, 10, false, {150, Currency::Gold}},
    {"DragonOv", 10, 11, false, {4000, Currency::Cash}},
    {"MSR", 11, 12, false, {220, Currency::Gold}},
}};

// The weapon with exactly this name (case-sensitive, no trimming); nullptr for any other
// string, the empty one included.
constexpr const WeaponInfo* FindWeapon(std::string_view name) {
  for (const auto& w : kWeapons)
    if (w.name == name) return &w;
  return nullptr;
}
// The weapon with this number (1..12); nullptr outside that range.
constexpr const WeaponInfo* WeaponByNumber(int number) {
  return number >= 1 && number <= kWeaponCount ? &kWeapons[number - 1] : nullptr;
}
// The weapon at this list index (0..11); nullptr outside that range.
constexpr const WeaponInfo* WeaponByIndex(int index) {
  return index >= 0 && index < kWeaponCount ? &kWeapons[index] : nullptr;
}

// One upgradable stat: its highest level and the text after the level in its label.
struct StatInfo {
  core::Stat stat;
  int maxLevel;
  std::string_view labelSuffix;  // "/5" or "/1"
};
// In the order of core::Stat (damage, burst, bullets, range).
inline constexpr std::array<StatInfo, 4> kStatInfo = {{
    {core::Stat::Damage, 5, "/5"},
    {core::Stat::Burst, 1, "/1"},
    {core::Stat::Bullets, 5, "/5"},
    {core::Stat::Range, 5, "/5"},
}};
constexpr const StatInfo& InfoOf(core::Stat stat) {
  return kStatInfo[static_cast<int>(stat)];
}

// Upgrade prices of one weapon: `steps[L]` raises damage, bullets or range from level L to
// L + 1; `burst[0]` raises burst from 0 to 1.
struct UpgradePrices {
  std::array<Price, 5> steps;
  std::array<Price, 1> burst;
};

namespace detail {
constexpr UpgradePrices Row(int c0, int c1, int c2, int g3, int g4, int burstGold) {
  return {{{{c0, Currency::Cash},
            {c1, Currency::Cash},
            {c2, Currency::Cash},
            {g3, Currency::Gold},
            {g4, Currency::Gold}}},
          {{{burstGold, Currency::Gold}}}};
}
}  // namespace detail

// Upgrade prices by weapon index.
inline constexpr std::array<UpgradePrices, kWeaponCount> kUpgradePrices = {{
    detail::Row(200, 500, 800, 20, 30, 20),      // M1911
    detail::Row(300, 600, 900, 30, 40, 30),      // MP5
    detail::Row(400, 700, 1000, 40, 60, 50),     // AK47
    detail::Row(200, 500, 800, 20, 30, 20),      // Shotgun
    detail::Row(500, 900, 1200, 50, 70, 80),     // M4
    detail::Row(600, 1000, 1400, 60, 80, 120),   // C46
    detail::Row(700, 1200, 1500, 70, 100, 150),  // MK16
    detail::Row(300, 600, 900, 30, 40, 30),      // AS50
    detail::Row(400, 700, 1000, 40, 60, 50),     // S32A
    detail::Row(500, 900, 1200, 50, 70, 80),     // KSR29
    detail::Row(600, 1000, 1400, 60, 80, 120),   // DragonOv
    detail::Row(700, 1200, 1500, 70, 100, 150),  // MSR
}};

// What a stat offers at a level: a step with its price, complete (at the highest level), or
// nothing (a level below 0 or above the highest).
struct UpgradeOffer {
  enum class Kind { Step, Complete, Nothing } kind = Kind::Nothing;
  Price price;  // set only for Step
};

// The steps of a stat in level order; their count is the stat's highest level.
constexpr std::span<const Price> StepsOf(const WeaponInfo& w, core::Stat stat) {
  const auto& row = kUpgradePrices[w.index];
  if (stat == core::Stat::Burst) return row.burst;
  return row.steps;
}

// The offer of `stat` of weapon `w` at saved level `level`.
constexpr UpgradeOffer OfferAt(const WeaponInfo& w, core::Stat stat, int level) {
  auto steps = StepsOf(w, stat);
  if (level >= 0 && level < static_cast<int>(steps.size()))
    return {UpgradeOffer::Kind::Step, steps[level]};
  if (level == InfoOf(stat).maxLevel) return {UpgradeOffer::Kind::Complete, {}};
  return {};
}

// The price rows and the stat maxima must agree: one step per level below the highest.
static_assert(std::tuple_size_v<decltype(UpgradePrices::steps)> ==
              InfoOf(core::Stat::Damage).maxLevel);
static_assert(std::tuple_size_v<decltype(UpgradePrices::burst)> ==
              InfoOf(core::Stat::Burst).maxLevel);
static_assert(InfoOf(core::Stat::Bullets).maxLevel == InfoOf(core::Stat::Damage).maxLevel &&
              InfoOf(core::Stat::Range).maxLevel == InfoOf(core::Stat::Damage).maxLevel);

}  // namespace weapons
