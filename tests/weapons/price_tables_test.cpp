// Every purchase price and every upgrade step, walked through the weapon panel as a player
// pays them and held to the figures of the design, typed out here rather than read from the
// game.
#include <gtest/gtest.h>

#include "tests/weapons/weapon_panel_fixture.h"

namespace {

using engine::Prefs;
using PriceTables = weapons_test::WeaponPanelTest;

struct Purchase {
  const char* weapon;
  int index;  // position in the panel's lists
  int amount;
  const char* currency;  // the balance it is taken from
};
const Purchase kPurchases[] = {
    {"MP5", 1, 1000, "CASH"},       {"AK47", 2, 1500, "CASH"}, {"Shotgun", 3, 1800, "CASH"},
    {"M4", 4, 120, "GOLD"},         {"C46", 5, 3000, "CASH"},  {"MK16", 6, 180, "GOLD"},
    {"AS50", 7, 2500, "CASH"},      {"S32A", 8, 3000, "CASH"}, {"KSR29", 9, 150, "GOLD"},
    {"DragonOv", 10, 4000, "CASH"}, {"MSR", 11, 220, "GOLD"},
};

TEST_F(PriceTables, EveryWeaponCostsItsPriceInItsCurrency) {
  for (const Purchase& p : kPurchases) {
    SCOPED_TRACE(p.weapon);
    const char* other = std::string(p.currency) == "CASH" ? "GOLD" : "CASH";
    const std::string buy = "_BuyButton(" + std::string(p.weapon) + ")";
    // One short of the price: the currency shop opens and nothing is bought.
    Prefs::SetInt(p.currency, p.amount - 1);
    Prefs::SetInt(other, 1000000);
    Click(buy);
    EXPECT_EQ(Prefs::GetInt(p.weapon), 0);
    EXPECT_EQ(Prefs::GetInt(p.currency), p.amount - 1);
    EXPECT_TRUE(Shown("shopPanel"));
    Object("shopPanel")->SetActive(false);
    // Exactly the price buys it and leaves nothing of that currency, all of the other.
    Prefs::SetInt(p.currency, p.amount);
    Click(buy);
    EXPECT_EQ(Prefs::GetInt(p.weapon), 1);
    EXPECT_EQ(Prefs::GetInt(p.currency), 0);
    EXPECT_EQ(Prefs::GetInt(other), 1000000);
    EXPECT_FALSE(Shown("buyButton" + std::to_string(p.index - 1)));
    EXPECT_TRUE(Shown("equipToggle" + std::to_string(p.index)));
  }
  EXPECT_EQ(Prefs::GetInt("GUNSBOUGHT"), 11);
}

// Damage, bullets and range share one row: steps from levels 0, 1, 2 in cash, from 3 and 4 in
// gold; burst has one step, from 0, in gold.
struct UpgradeRow {
  const char* weapon;
  int cash[3];
  int gold[2];
  int burst;
};
const UpgradeRow kUpgrades[] = {
    {"M1911", {200, 500, 800}, {20, 30}, 20},       {"MP5", {300, 600, 900}, {30, 40}, 30},
    {"AK47", {400, 700, 1000}, {40, 60}, 50},       {"Shotgun", {200, 500, 800}, {20, 30}, 20},
    {"M4", {500, 900, 1200}, {50, 70}, 80},         {"C46", {600, 1000, 1400}, {60, 80}, 120},
    {"MK16", {700, 1200, 1500}, {70, 100}, 150},    {"AS50", {300, 600, 900}, {30, 40}, 30},
    {"S32A", {400, 700, 1000}, {40, 60}, 50},       {"KSR29", {500, 900, 1200}, {50, 70}, 80},
    {"DragonOv", {600, 1000, 1400}, {60, 80}, 120}, {"MSR", {700, 1200, 1500}, {70, 100}, 150},
};

TEST_F(PriceTables, EveryUpgradeStepShowsAndTakesItsPrice) {
  struct Tab {
    const char* binding;
    const char* suffix;
  };
  const Tab tabs[] = {{"_DamageButton", "DAMAGELEVEL"},
                      {"_BulletButton", "BULLETSLEVEL"},
                      {"_RangeButton", "RANGELEVEL"},
                      {"_BurstButton", "BURSTLEVEL"}};
  for (const UpgradeRow& u : kUpgrades) {
    for (const Tab& tab : tabs) {
      const bool burst = std::string(tab.suffix) == "BURSTLEVEL";
      for (int level = 0; level < (burst ? 1 : 5); ++level) {
        SCOPED_TRACE(std::string(u.weapon) + " " + tab.suffix + " from " + std::to_string(level));
        const int price = burst ? u.burst : level < 3 ? u.cash[level] : u.gold[level - 3];
        const bool gold = burst || level >= 3;
        const char* balance = gold ? "GOLD" : "CASH";
        const std::string key = std::string(u.weapon) + tab.suffix;
        Prefs::SetInt(key, level);
        Prefs::SetInt("CASH", 0);
        Prefs::SetInt("GOLD", 0);
        Prefs::SetInt(balance, price);  // exactly the price is enough, as for a purchase
        Click("_UpgradeButton(" + std::string(u.weapon) + ")");
        Click(tab.binding);
        EXPECT_EQ(TextOf("priceText"), std::to_string(price));
        EXPECT_EQ(Shown("goldImage"), gold);
        EXPECT_EQ(Shown("cashImage"), !gold);
        Upgrades()->_UpgradeButton();
        EXPECT_EQ(Prefs::GetInt(key), level + 1);
        EXPECT_EQ(Prefs::GetInt(balance), 0);
      }
    }
  }
}

}  // namespace
