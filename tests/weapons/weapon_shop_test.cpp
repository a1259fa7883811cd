// The weapon shop through the real weapon panel: buying, equipping, rebuilding and starting.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "tests/support/failing_prefs.h"
#include "tests/weapons/weapon_panel_fixture.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_shop_manager.h"

namespace {

using weapons_test::kClickClip;
using Clips = std::vector<std::string>;
using engine::Prefs;

using WeaponShop = weapons_test::WeaponPanelTest;

// Plays the weapon shop as a player would: a test seeds balances or flags in the in-memory store,
// presses widgets found by their binding text, then checks the store, what is shown and which
// clips played. Where no widget passes the wanted argument, the shop manager is called directly.
// The write count is taken after the seeding, so comparing it later shows that the action saved
// nothing. Sounds() empties the play log, so each call covers only what was played since the one
// before.
TEST_F(WeaponShop, BuyingTakesThePriceInItsCurrencyOrOpensTheShop) {
  struct Case {
    const char* weapon;
    int cash, gold;
    bool bought;
    int cashAfter, goldAfter;
  };
  const Case cases[] = {
      {"MP5", 1000, 0, true, 0, 0},         // exactly the price is enough
      {"MP5", 999, 500, false, 999, 500},   // one short: currency shop, nothing saved
      {"M4", 5000, 120, true, 5000, 0},     // gold weapon takes gold only
      {"M4", 5000, 119, false, 5000, 119},  // cash does not stand in for gold
      {"DragonOv", 4001, 0, true, 1, 0},
  };
  for (const Case& c : cases) {
    // MP5 and M4 both come up twice, so each row needs a fresh store and scene: after the first
    // purchase the weapon would already be owned and its buy button hidden.
    SetUp();
    SCOPED_TRACE(std::string(c.weapon) + " cash " + std::to_string(c.cash) + " gold " +
                 std::to_string(c.gold));
    const auto* w = weapons::FindWeapon(c.weapon);
    // Buy buttons are numbered without the first weapon, while toggles use the list index: M4 at
    // index 4 has buyButton3 and equipToggle4.
    const std::string buy = "buyButton" + std::to_string(w->index - 1);
    const std::string toggle = "equipToggle" + std::to_string(w->index);
    Prefs::SetInt("CASH", c.cash);
    Prefs::SetInt("GOLD", c.gold);
    const int writes = prefs->writeCount();
    Click("_BuyButton(" + std::string(c.weapon) + ")");
    EXPECT_EQ(Prefs::GetInt("CASH"), c.cashAfter);
    EXPECT_EQ(Prefs::GetInt("GOLD"), c.goldAfter);
    EXPECT_EQ(Prefs::GetInt(c.weapon), c.bought ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt("GUNSBOUGHT"), c.bought ? 1 : 0);
    EXPECT_EQ(Shown("shopPanel"), !c.bought);
    if (c.bought) {
      EXPECT_FALSE(Shown(buy));
      EXPECT_TRUE(Shown(toggle));
      EXPECT_FALSE(ToggleOf(toggle)->isOn()) << "buying does not equip";
      EXPECT_EQ(Prefs::GetInt(core::EquippedByNameKey(c.weapon)), 0);
      EXPECT_EQ(TextOf("cashText"), std::to_string(c.cashAfter));
      EXPECT_EQ(TextOf("goldText"), std::to_string(c.goldAfter));
      EXPECT_EQ(Sounds(), Clips{kClickClip});
    } else {
      EXPECT_EQ(prefs->writeCount(), writes);
      EXPECT_TRUE(Shown(buy));
      EXPECT_EQ(Sounds(), (Clips{kClickClip, kClickClip}));  // buy, then the shop's click
    }
    TearDown();
  }
}

TEST_F(WeaponShop, BuyingSomethingNotForSaleOnlyClicks) {
  // Plenty of both currencies, so a refusal can only come from the name; a short balance would
  // open the shop panel instead.
  Prefs::SetInt("CASH", 100000);
  Prefs::SetInt("GOLD", 100000);
  const int writes = prefs->writeCount();
  auto* shop = Shop();
  for (const char* name : {"M1911", "mp5", "", "MP5 ", "Glock"}) {
    shop->_BuyButton(name);
    EXPECT_EQ(Sounds(), Clips{kClickClip}) << name;
  }
  EXPECT_EQ(prefs->writeCount(), writes);
  EXPECT_FALSE(Shown("shopPanel"));
}

TEST_F(WeaponShop, RebuildShowsOwnershipAndToggleStatesWithoutWriting) {
  // The flags change while the panel is hidden, so what shows later comes from the rebuild on
  // activation. No frame runs after that, so the rebuild has to finish inside SetActive.
  Object("weaponSelectionPanel")->SetActive(false);
  Prefs::SetInt("AK47", 1);
  Prefs::SetInt("AK47Equipped", 1);
  Prefs::SetInt("M4", 2);  // only 1 counts as owned
  Prefs::SetInt("M4Equipped", 1);
  Prefs::SetInt("M1911Equipped", 0);
  Prefs::SetString("SELECTEDWEAPONFORUPGRADE", "AK47");
  const int writes = prefs->writeCount();
  Object("weaponSelectionPanel")->SetActive(true);
  EXPECT_EQ(prefs->writeCount(), writes) << "setting the toggles must not run their handlers";
  EXPECT_TRUE(Sounds().empty());

  EXPECT_FALSE(Shown("buyButton1"));  // AK47, index 2
  EXPECT_TRUE(Shown("equipToggle2"));
  EXPECT_TRUE(ToggleOf("equipToggle2")->isOn());
  EXPECT_TRUE(Shown("buyButton3"));  // M4, index 4
  EXPECT_FALSE(Shown("equipToggle4"));
  EXPECT_TRUE(ToggleOf("equipToggle4")->isOn());  // set from its flag even while hidden
  EXPECT_TRUE(Shown("equipToggle0"));             // M1911: always there
  EXPECT_FALSE(ToggleOf("equipToggle0")->isOn());
  EXPECT_EQ(TextOf("weaponNameText"), "AK47");
  EXPECT_TRUE(Shown("weaponModels/weapons2"));
  EXPECT_FALSE(Shown("weaponModels/weapons0"));
}

TEST_F(WeaponShop, EquipToggleWritesBothFlagsAndTheSelectedWeapon) {
  Prefs::SetInt("CASH", 1000);
  Click("_BuyButton(MP5)");
  Sounds();
  Click("_EquipButton(MP5)");  // the toggle runs both bound handlers
  EXPECT_TRUE(ToggleOf("equipToggle1")->isOn());
  // The equipped flag is kept under the weapon's name and under its number; MP5 is at index 1, so
  // its number is 2.
  EXPECT_EQ(Prefs::GetInt("MP5Equipped"), 1);
  EXPECT_EQ(Prefs::GetInt("2Equipped"), 1);
  EXPECT_EQ(Prefs::GetInt("SELECTEDWEAPON"), 2);
  EXPECT_EQ(Sounds(), (Clips{kClickClip, kClickClip}));

  Click("_EquipButton(M1911)");  // M1911 was on: switching it off keeps the selection
  EXPECT_EQ(Prefs::GetInt("M1911Equipped"), 0);
  EXPECT_EQ(Prefs::GetInt("1Equipped"), 0);
  EXPECT_EQ(Prefs::GetInt("SELECTEDWEAPON"), 2);

  // This finds the MP5 toggle again through its other binding. It is on by now, so the press
  // switches it off, and the selection still stays at 2.
  Click("_EquipButton(2)");
  EXPECT_EQ(Prefs::GetInt("MP5Equipped"), 0);
  EXPECT_EQ(Prefs::GetInt("2Equipped"), 0);
  EXPECT_EQ(Prefs::GetInt("SELECTEDWEAPON"), 2);
  Sounds();

  const int writes = prefs->writeCount();
  // Weapon numbers run from 1 to 12, so these fall outside, and "m4" differs in case. The four
  // calls still click, but none may write.
  for (int n : {0, 13, -1}) Shop()->_EquipButton(n);
  Shop()->_EquipButton("m4");
  EXPECT_EQ(prefs->writeCount(), writes);
  EXPECT_EQ(Sounds().size(), 4u);
}

TEST_F(WeaponShop, ListEntriesShowAModelAndANameAndCloseTheUpgradeView) {
  Click("_UpgradeButton(M4)");
  EXPECT_TRUE(Shown("upgradedPanels0"));
  EXPECT_TRUE(Shown("weaponModels/weapons4"));
  Sounds();
  const int writes = prefs->writeCount();
  // The argument is a list index, not a weapon number: 11 is MSR, whose number is 12.
  Click("_ShowSelectedWeapon(11)");
  EXPECT_FALSE(Shown("upgradedPanels0"));
  EXPECT_FALSE(Shown("upgradedPanels1"));
  EXPECT_TRUE(Shown("weaponModels/weapons11"));
  EXPECT_FALSE(Shown("weaponModels/weapons4"));
  EXPECT_EQ(TextOf("weaponNameText"), "MSR");  // the entry's second binding
  EXPECT_EQ(prefs->writeCount(), writes);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(WeaponShop, StartPaysFiveEnergyOnceThenShowsTheLoadingPanel) {
  // A start costs 5 energy, so 4 is one short: the currency shop opens and nothing is taken.
  Prefs::SetInt("ENERGY", 4);
  Click("_StartButton");
  EXPECT_TRUE(Shown("shopPanel"));
  EXPECT_EQ(Prefs::GetInt("ENERGY"), 4);
  menus::MainMenuManager::Instance->_BackFromShopButton();

  Prefs::SetInt("ENERGY", 7);
  engine::Log::Clear();
  Sounds();
  Click("_StartButton");
  Click("_StartButton");  // a double tap pays once, and the second tap is not even heard
  EXPECT_EQ(Sounds(), Clips{kClickClip});
  EXPECT_EQ(Prefs::GetInt("ENERGY"), 2);
  EXPECT_EQ(TextOf("energyText"), "2");
  EXPECT_TRUE(Shown("energyAnim"));
  // 0.45 s is 27 frames and the later 0.1 s adds 6, so the switch to the loading panel has to fall
  // between 0.45 and 0.55 s.
  Seconds(0.45);
  EXPECT_TRUE(Shown("energyAnim"));
  EXPECT_FALSE(Shown("loadingPanel"));
  Seconds(0.1);
  EXPECT_TRUE(Shown("loadingPanel"));
  EXPECT_FALSE(Shown("weaponSelectionPanel"));
  // The object's own flag is checked, since Shown would also be false merely because a parent is
  // hidden.
  EXPECT_FALSE(Object("energyAnim")->activeSelf());
  EXPECT_EQ(engine::Log::Count("showChapin"), 1);
  EXPECT_FALSE(Shown("weaponModels/weapons0"));
}

TEST_F(WeaponShop, BackShowsLevelSelection) {
  Click("_BackToLevelSelectionButton");
  EXPECT_TRUE(Shown("levelSelectionPanel"));
  EXPECT_FALSE(Shown("weaponSelectionPanel"));
  EXPECT_EQ(Sounds(), Clips{kClickClip});
}

// A process stopped between the writes of a purchase or an equip keeps none of them.
TEST_F(WeaponShop, APurchaseAndAnEquipLandWholeOrNotAtAll) {
  Prefs::SetInt("CASH", 100000);
  Prefs::SetInt("GOLD", 100000);
  Prefs::SetInt("1Equipped", 0);  // the equip below switches it on again
  Prefs::SetInt("SELECTEDWEAPON", 5);
  auto* shop = Shop();
  auto start = Prefs::Store().All();
  EXPECT_EQ(test_support::ExpectAllOrNothing(start, nullptr, [&] { shop->_BuyButton("AK47"); }), 3);
  EXPECT_EQ(test_support::ExpectAllOrNothing(start, nullptr, [&] { shop->_EquipButton(1); }), 2);
}

}  // namespace
