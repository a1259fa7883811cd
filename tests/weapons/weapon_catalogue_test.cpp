/*
 * Holds the weapon table to its own lookups, to the kit's stock list and to sample prices. Lookups
 * by name, number and index have to lead back to the same table entry. Upgrade prices go through
 * OfferAt, which answers a weapon, stat and level with a step to buy, a completed stat or nothing.
 * StepsFromOne chains those answers into the list a player would pay, and the last tests sweep the
 * whole table for the level limits and for weapons that share prices.
 */
#include "weapons/weapon_catalogue.h"

#include <gtest/gtest.h>

#include "kit/weapon.h"
#include "kit/weapon_list.h"

#include <string>
#include <vector>

namespace {

using core::Stat;
using weapons::Currency;
using weapons::FindWeapon;
using weapons::kWeapons;
using weapons::OfferAt;
using weapons::UpgradeOffer;

TEST(WeaponCatalogue, NamesNumbersAndIndicesAgree) {
  for (const auto& w : kWeapons) {
    SCOPED_TRACE(std::string(w.name));
    // Addresses are compared, so a lookup has to return the table's own entry. If two weapons
    // shared a name, the search could return only one of them and the check would fail for the
    // other.
    EXPECT_EQ(FindWeapon(w.name), &w);
    EXPECT_EQ(weapons::WeaponByNumber(w.number), &w);
    EXPECT_EQ(weapons::WeaponByIndex(w.index), &w);
    EXPECT_EQ(w.number, w.index + 1);
  }
  EXPECT_EQ(weapons::WeaponByNumber(1)->name, "M1911");
  EXPECT_EQ(weapons::WeaponByNumber(12)->name, "MSR");
  EXPECT_EQ(core::EquippedByNumberKey(weapons::WeaponByNumber(12)->number), "12Equipped");
  EXPECT_TRUE(FindWeapon("M1911")->ownedFromStart);
}

TEST(WeaponCatalogue, KitStockWeaponsAreTheCatalogueInItsOrder) {
  // Weapon number n is the kit's slot n: the stock weapons fill slots 1..12 in this order.
  const auto& stock = kit::StockWeapons();
  // Stops the test on a mismatch, because the loop below indexes the stock list with the
  // catalogue's indices.
  ASSERT_EQ(stock.size(), kWeapons.size());
  // Slot 0 is the bare hands, so twelve weapons need 13 slots, and a weapon's slot is its number,
  // not its index.
  EXPECT_EQ(kit::WeaponList::kSlotCount, int(kWeapons.size()) + 1) << "bare hands, then each";
  for (const auto& w : kWeapons) {
    EXPECT_EQ(std::string(stock[w.index].name), w.name);
    EXPECT_EQ(kit::FindStockWeapon(w.name), &stock[w.index]);
  }
}

TEST(WeaponCatalogue, OnlyExactNamesAndNumbersInRangeSelectAWeapon) {
  // Near misses in case, spacing and length: names are matched whole, with no trimming or case
  // folding.
  for (const char* s : {"m1911", "M1911 ", " M1911", "", "MP 5", "mp5", "Dragonov", "M19111"})
    EXPECT_EQ(FindWeapon(s), nullptr) << "'" << s << "'";
  // 0 and 13 lie just outside the valid numbers 1 to 12.
  for (int n : {0, 13, -1, 1000}) EXPECT_EQ(weapons::WeaponByNumber(n), nullptr) << n;
}

TEST(WeaponCatalogue, PurchasePricesAndCurrencies) {
  struct Case {
    const char* name;
    int amount;
    Currency currency;
  };
  for (Case c : {Case{"MP5", 1000, Currency::Cash}, Case{"M4", 120, Currency::Gold},
                 Case{"DragonOv", 4000, Currency::Cash}, Case{"MSR", 220, Currency::Gold}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindWeapon(c.name)->purchase.amount, c.amount);
    EXPECT_EQ(FindWeapon(c.name)->purchase.currency, c.currency);
  }
  int buyable = 0;
  // Each weapon that is not owned from the start counts as one to buy, which ties the constant to
  // the table.
  for (const auto& w : kWeapons) buyable += w.ownedFromStart ? 0 : 1;
  EXPECT_EQ(buyable, weapons::kBuyableCount);
}

// The steps from the first-run level 1 to the top, as a player pays for them.
std::vector<std::pair<int, Currency>> StepsFromOne(const char* weapon, Stat stat) {
  std::vector<std::pair<int, Currency>> out;
  // The loop has no upper bound of its own and relies on OfferAt to stop offering steps. For
  // damage, levels 1 to 4 are steps and level 5 is complete, so four entries come back. The weapon
  // name must exist, since the lookup result is dereferenced unchecked.
  for (int level = 1;; ++level) {
    UpgradeOffer o = OfferAt(*FindWeapon(weapon), stat, level);
    if (o.kind != UpgradeOffer::Kind::Step) break;
    out.push_back({o.price.amount, o.price.currency});
  }
  return out;
}

TEST(WeaponCatalogue, UpgradeStepsOfOneStatFromFirstRunToTop) {
  using P = std::vector<std::pair<int, Currency>>;
  // The walk starts at level 1, so the price of the step from level 0 is not in the list: two cash
  // steps from levels 1 and 2, then two gold steps from 3 and 4.
  EXPECT_EQ(StepsFromOne("M1911", Stat::Damage), (P{{500, Currency::Cash},
                                                    {800, Currency::Cash},
                                                    {20, Currency::Gold},
                                                    {30, Currency::Gold}}));
  EXPECT_EQ(StepsFromOne("MSR", Stat::Range), (P{{1200, Currency::Cash},
                                                 {1500, Currency::Cash},
                                                 {70, Currency::Gold},
                                                 {100, Currency::Gold}}));
  // Burst has its single step at level 0, so StepsFromOne would return an empty list for it and
  // the offer is read directly.
  EXPECT_EQ(OfferAt(*FindWeapon("MP5"), Stat::Burst, 0).price.amount, 30);
  EXPECT_EQ(OfferAt(*FindWeapon("MP5"), Stat::Burst, 0).price.currency, Currency::Gold);
  EXPECT_EQ(OfferAt(*FindWeapon("AK47"), Stat::Bullets, 0).price.amount, 400);
}

TEST(WeaponCatalogue, TopLevelIsCompleteAndOtherLevelsOfferNothing) {
  using K = UpgradeOffer::Kind;
  struct Case {
    Stat stat;
    int level;
    K kind;
  };
  // The cases sit on both sides of each limit. Damage, bullets and range are complete at level 5
  // and burst at level 1; one level further, or below 0, there is no offer.
  const Case cases[] = {
      {Stat::Damage, -1, K::Nothing},  {Stat::Damage, 0, K::Step},    {Stat::Damage, 4, K::Step},
      {Stat::Damage, 5, K::Complete},  {Stat::Damage, 6, K::Nothing}, {Stat::Range, 7, K::Nothing},
      {Stat::Bullets, 5, K::Complete}, {Stat::Burst, -1, K::Nothing}, {Stat::Burst, 0, K::Step},
      {Stat::Burst, 1, K::Complete},   {Stat::Burst, 2, K::Nothing},  {Stat::Burst, 5, K::Nothing},
  };
  for (const auto& w : kWeapons)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + " " + std::string(core::StatSuffix(c.stat)) + " " +
                   std::to_string(c.level));
      EXPECT_EQ(OfferAt(w, c.stat, c.level).kind, c.kind);
    }
}

TEST(WeaponCatalogue, WeaponsThatSharePricesShareEveryStep) {
  // Each of the twelve weapons appears in exactly one pair, so a price changed for one weapon
  // alone shows up here.
  const std::pair<const char*, const char*> pairs[] = {{"M1911", "Shotgun"}, {"MP5", "AS50"},
                                                       {"AK47", "S32A"},     {"M4", "KSR29"},
                                                       {"C46", "DragonOv"},  {"MK16", "MSR"}};
  for (auto [a, b] : pairs)
    for (Stat s : core::kStats)
      for (int level = 0; level <= 4; ++level) {
        // Burst has no step at levels 1 to 4, so there the comparison covers the kind and whatever
        // price comes with an offer that sells nothing.
        auto x = OfferAt(*FindWeapon(a), s, level), y = OfferAt(*FindWeapon(b), s, level);
        EXPECT_EQ(x.kind, y.kind) << a << " " << b;
        EXPECT_EQ(x.price.amount, y.price.amount) << a << " " << b << " " << level;
        EXPECT_EQ(x.price.currency, y.price.currency) << a << " " << b << " " << level;
      }
  // Cash below level 3, gold from there on.
  for (const auto& w : kWeapons)
    for (int level = 0; level <= 4; ++level)
      EXPECT_EQ(OfferAt(w, Stat::Damage, level).price.currency,
                level <= 2 ? Currency::Cash : Currency::Gold);
}

}  // namespace
