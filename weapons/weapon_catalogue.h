// The fixed data of the twelve weapons, one row per weapon: name, purchase price, upgrade
// prices and what the upgrade levels do in a mission. The shop, the upgrade view, scene
// builders and the mission read it; it calls nothing and nothing in it changes at run time.
// The kit's stock weapons, the first-run levels and the menu's model shapes are kept in their
// own layers and checked against this table by name at compile time.
#pragma once
#include <array>
#include <string_view>

#include "core/save_keys.h"
#include "kit/weapon_presets.h"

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

// Prices of a weapon's upgrade steps. Damage, bullets and range share one row: the steps from
// levels 0, 1 and 2 cost cash, those from 3 and 4 gold. Burst has one step, from 0, in gold.
struct UpgradePrices {
  std::array<int, 3> cash;
  std::array<int, 2> gold;
  int burstGold = 0;
};

// What upgrade levels 1..5 set on the weapon in a mission, entry level - 1.
struct LevelEffects {
  std::array<int, 5> damage;    // damage of one hit (per pellet for a shotgun)
  std::array<int, 5> magazine;  // magazine size = rounds loaded = rounds per reload
  std::array<float, 5> range;   // world units
};

// One weapon. `index` (its position in the weapon panel's lists, 0..11) and `number`
// (index + 1, the form of "SELECTEDWEAPON" and number + "Equipped") come from its row's place.
struct WeaponInfo {
  std::string_view name;
  bool ownedFromStart = false;  // no bought flag, never bought, no buy button
  Price purchase{};             // meaningless when ownedFromStart
  UpgradePrices upgrade{};
  LevelEffects effects{};
  int index = 0;
  int number = 0;
};

inline constexpr int kWeaponCount = 12;
inline constexpr int kBuyableCount = kWeaponCount - 1;  // every weapon but the first

namespace detail {
// Stamps each row with its list index and weapon number.
constexpr std::array<WeaponInfo, kWeaponCount> Numbered(std::array<WeaponInfo, kWeaponCount> rows) {
  for (int i = 0; i < kWeaponCount; ++i) {
    rows[i].index = i;
    rows[i].number = i + 1;
  }
  return rows;
}
constexpr Price Cash(int amount) {
  return {amount, Currency::Cash};
}
constexpr Price Gold(int amount) {
  return {amount, Currency::Gold};
}
}  // namespace detail

// The twelve weapons in list order (index 0..11). "M1911" and "Shotgun" carry level effects
// of their own in the same shape as the ten others.
inline constexpr std::array<WeaponInfo, kWeaponCount> kWeapons = detail::Numbered({{
    {.name = "M1911",
     .ownedFromStart = true,
     .upgrade = {.cash = {200, 500, 800}, .gold = {20, 30}, .burstGold = 20},
     .effects = {.damage = {35, 40, 50, 60, 75},
                 .magazine = {8, 9, 10, 12, 14},
                 .range = {40, 45, 50, 55, 60}}},
    {.name = "MP5",
     .purchase = detail::Cash(1000),
     .upgrade = {.cash = {300, 600, 900}, .gold = {30, 40}, .burstGold = 30},
     .effects = {.damage = {30, 40, 80, 100, 120},
                 .magazine = {20, 25, 30, 35, 40},
                 .range = {50, 60, 65, 70, 80}}},
    {.name = "AK47",
     .purchase = detail::Cash(1500),
     .upgrade = {.cash = {400, 700, 1000}, .gold = {40, 60}, .burstGold = 50},
     .effects = {.damage = {50, 80, 100, 150, 180},
                 .magazine = {20, 25, 30, 35, 40},
                 .range = {60, 70, 80, 90, 100}}},
    {.name = "Shotgun",
     .purchase = detail::Cash(1800),
     .upgrade = {.cash = {200, 500, 800}, .gold = {20, 30}, .burstGold = 20},
     .effects = {.damage = {18, 22, 26, 30, 35},
                 .magazine = {6, 7, 8, 9, 10},
                 .range = {25, 28, 32, 36, 40}}},
    {.name = "M4",
     .purchase = detail::Gold(120),
     .upgrade = {.cash = {500, 900, 1200}, .gold = {50, 70}, .burstGold = 80},
     .effects = {.damage = {120, 150, 180, 200, 220},
                 .magazine = {20, 25, 30, 35, 40},
                 .range = {65, 75, 90, 100, 110}}},
    {.name = "C46",
     .purchase = detail::Cash(3000),
     .upgrade = {.cash = {600, 1000, 1400}, .gold = {60, 80}, .burstGold = 120},
     .effects = {.damage = {150, 180, 200, 230, 250},
                 .magazine = {20, 25, 30, 35, 40},
                 .range = {75, 85, 95, 110, 120}}},
    {.name = "MK16",
     .purchase = detail::Gold(180),
     .upgrade = {.cash = {700, 1200, 1500}, .gold = {70, 100}, .burstGold = 150},
     .effects = {.damage = {200, 210, 240, 260, 300},
                 .magazine = {20, 25, 30, 35, 40},
                 .range = {100, 110, 130, 140, 150}}},
    {.name = "AS50",
     .purchase = detail::Cash(2500),
     .upgrade = {.cash = {300, 600, 900}, .gold = {30, 40}, .burstGold = 30},
     .effects = {.damage = {80, 100, 120, 130, 150},
                 .magazine = {1, 2, 3, 4, 5},
                 .range = {200, 250, 300, 320, 350}}},
    {.name = "S32A",
     .purchase = detail::Cash(3000),
     .upgrade = {.cash = {400, 700, 1000}, .gold = {40, 60}, .burstGold = 50},
     .effects = {.damage = {100, 120, 150, 180, 200},
                 .magazine = {1, 2, 3, 4, 5},
                 .range = {200, 250, 300, 350, 400}}},
    {.name = "KSR29",
     .purchase = detail::Gold(150),
     .upgrade = {.cash = {500, 900, 1200}, .gold = {50, 70}, .burstGold = 80},
     .effects = {.damage = {130, 150, 200, 250, 300},
                 .magazine = {1, 2, 3, 4, 5},
                 .range = {200, 250, 300, 400, 500}}},
    {.name = "DragonOv",
     .purchase = detail::Cash(4000),
     .upgrade = {.cash = {600, 1000, 1400}, .gold = {60, 80}, .burstGold = 120},
     .effects = {.damage = {250, 300, 350, 400, 450},
                 .magazine = {1, 2, 3, 4, 5},
                 .range = {350, 400, 450, 500, 600}}},
    {.name = "MSR",
     .purchase = detail::Gold(220),
     .upgrade = {.cash = {700, 1200, 1500}, .gold = {70, 100}, .burstGold = 150},
     .effects = {.damage = {200, 300, 400, 500, 600},
                 .magazine = {1, 2, 3, 4, 5},
                 .range = {450, 500, 600, 750, 800}}},
}});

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

// What a stat offers at a level: a step with its price, complete (at the highest level), or
// nothing (a level below 0 or above the highest).
struct UpgradeOffer {
  enum class Kind { Step, Complete, Nothing } kind = Kind::Nothing;
  Price price;  // set only for Step
};

// The offer of `stat` of weapon `w` at saved level `level`.
constexpr UpgradeOffer OfferAt(const WeaponInfo& w, core::Stat stat, int level) {
  const int top = InfoOf(stat).maxLevel;
  if (level == top) return {UpgradeOffer::Kind::Complete, {}};
  if (level < 0 || level > top) return {};
  if (stat == core::Stat::Burst)
    return {UpgradeOffer::Kind::Step, detail::Gold(w.upgrade.burstGold)};
  const int cashSteps = static_cast<int>(w.upgrade.cash.size());
  if (level < cashSteps) return {UpgradeOffer::Kind::Step, detail::Cash(w.upgrade.cash[level])};
  return {UpgradeOffer::Kind::Step, detail::Gold(w.upgrade.gold[level - cashSteps])};
}

// The price row and the stat maxima agree: one step per level below the highest, and one
// effect per level from 1 to the highest.
static_assert(std::tuple_size_v<decltype(UpgradePrices::cash)> +
                  std::tuple_size_v<decltype(UpgradePrices::gold)> ==
              InfoOf(core::Stat::Damage).maxLevel);
static_assert(InfoOf(core::Stat::Burst).maxLevel == 1);
static_assert(InfoOf(core::Stat::Bullets).maxLevel == InfoOf(core::Stat::Damage).maxLevel &&
              InfoOf(core::Stat::Range).maxLevel == InfoOf(core::Stat::Damage).maxLevel);
static_assert(std::tuple_size_v<decltype(LevelEffects::damage)> ==
              InfoOf(core::Stat::Damage).maxLevel);

namespace detail {
// True when `names` lists exactly the catalogue's names, each once, in any order.
template <typename Rows, typename NameOf>
constexpr bool SameWeaponsAsCatalogue(const Rows& rows, NameOf nameOf) {
  if (rows.size() != kWeapons.size()) return false;
  for (const auto& w : kWeapons) {
    int seen = 0;
    for (const auto& r : rows) seen += std::string_view(nameOf(r)) == w.name ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}
// True when `rows` name the catalogue's weapons in the catalogue's order.
template <typename Rows, typename NameOf>
constexpr bool InCatalogueOrder(const Rows& rows, NameOf nameOf) {
  if (rows.size() != kWeapons.size()) return false;
  for (size_t i = 0; i < rows.size(); ++i)
    if (std::string_view(nameOf(rows[i])) != kWeapons[i].name) return false;
  return true;
}
}  // namespace detail

// The kit's stock weapon i fills weapon slot i + 1, which the game calls weapon number i + 1.
static_assert(detail::InCatalogueOrder(kit::kStockWeapons,
                                       [](const kit::WeaponPreset& p) { return p.name; }),
              "the kit's stock weapons must be the catalogue's, in its order");
// The first run writes the levels of every weapon once, in an order of its own.
static_assert(detail::SameWeaponsAsCatalogue(core::kFirstRunLevels,
                                             [](const core::FirstRunLevels& r) {
                                               return r.weapon;
                                             }),
              "the first-run levels must cover each catalogue weapon once");

}  // namespace weapons
