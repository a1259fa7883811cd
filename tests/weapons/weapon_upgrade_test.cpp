// The upgrade view through the real weapon panel: what it shows and what an upgrade takes.
#include <gtest/gtest.h>

#include "tests/support/failing_prefs.h"
#include "tests/weapons/weapon_panel_fixture.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_upgrade_manager.h"

namespace {

using core::Stat;
using weapons_test::kClickClip;
using weapons_test::kPowerUpClip;
using Clips = std::vector<std::string>;
using engine::Prefs;

// Checks the upgrade view from opening to payment. Open presses a weapon's row, picks a stat tab
// and empties the play log, so the sounds read afterwards belong to the upgrade alone. The tests
// then compare labels, price, currency icon and buttons with the catalogue's offer for the saved
// level, press upgrade, and check the balance, the level and the write count. Levels and balances
// are mostly seeded before Open, because opening is what fills the view from the store.
class UpgradeView : public weapons_test::WeaponPanelTest {
 protected:
  static const char* TabBinding(Stat s) {
    switch (s) {
      case Stat::Damage:
        return "_DamageButton";
      case Stat::Burst:
        return "_BurstButton";
      case Stat::Bullets:
        return "_BulletButton";
      case Stat::Range:
        return "_RangeButton";
    }
    // Reached only for a value outside the enum; Click would then report that no widget has this
    // binding.
    return "";
  }
  static const char* LabelOf(Stat s) {
    switch (s) {
      case Stat::Damage:
        return "damageText";
      case Stat::Burst:
        return "burstText";
      case Stat::Bullets:
        return "bulletText";
      case Stat::Range:
        return "rangeText";
    }
    return "";
  }
  // Opens the view from the weapon's row and picks a tab, as a player does.
  void Open(const std::string& weapon, Stat tab = Stat::Damage) {
    Click("_UpgradeButton(" + weapon + ")");
    // Opening already selects damage, so that tab needs no press.
    if (tab != Stat::Damage) Click(TabBinding(tab));
    Sounds();
  }
};

TEST_F(UpgradeView, OpensOnDamageWithFirstRunLevelsAndPrice) {
  Open("M1911");
  EXPECT_TRUE(Shown("upgradedPanels0"));
  EXPECT_EQ(TextOf("weaponNameText"), "M1911");
  EXPECT_EQ(TextOf("damageText"), "1/5");
  EXPECT_EQ(TextOf("burstText"), "0/1");
  EXPECT_EQ(TextOf("bulletText"), "1/5");
  EXPECT_EQ(TextOf("rangeText"), "1/5");
  // Damage starts at level 1, so the next step is the second cash price of M1911, 500; the 200
  // before it is the step from level 0.
  EXPECT_EQ(TextOf("priceText"), "500");
  EXPECT_TRUE(Shown("cashImage"));
  EXPECT_FALSE(Shown("goldImage"));
  EXPECT_TRUE(Shown("selectedButtons0"));
  EXPECT_FALSE(Shown("selectedButtons2"));
  EXPECT_TRUE(Upgrades()->isDamageButtonPressed);
  // Only the chosen weapon's model shows.
  EXPECT_TRUE(Shown("weaponModels/weapons0"));
  for (int i = 1; i < 12; ++i) EXPECT_FALSE(Shown("weaponModels/weapons" + std::to_string(i)));
}

TEST_F(UpgradeView, BurstTabShowsGoldPriceOrTheUpgradedMarker) {
  Open("MP5", Stat::Burst);
  EXPECT_EQ(TextOf("priceText"), "30");
  EXPECT_TRUE(Shown("goldImage"));
  EXPECT_FALSE(Shown("cashImage"));
  EXPECT_TRUE(Shown("upgradeButton"));
  EXPECT_TRUE(Shown("selectedButtons1"));
  EXPECT_FALSE(Shown("selectedButtons0"));

  Click("_UpgradeButton(AS50)");
  EXPECT_TRUE(Shown("selectedButtons0"));  // every opening starts on damage
  // AS50 already has burst level 1 of 1 after the first run, so this tab has no step left to sell.
  Click("_BurstButton");
  EXPECT_FALSE(Shown("upgradeButton"));
  EXPECT_TRUE(Shown("upgradedButton"));
  EXPECT_EQ(TextOf("priceText"), "600");  // complete keeps the damage price shown before
}

// For every weapon, stat and level: the price on show is what the press takes, in the
// currency on show; complete and impossible levels change nothing and stay silent.
TEST_F(UpgradeView, PriceShownIsAmountTakenForEveryWeaponStatAndLevel) {
  for (const auto& w : weapons::kWeapons) {
    for (Stat stat : core::kStats) {
      const int top = weapons::InfoOf(stat).maxLevel;
      // Impossible levels come first, then each valid one: burst gets -1, 2, 7, 0, 1 and the other
      // stats -1, 6, 7, 0 to 5.
      std::vector<int> levels = {-1, top + 1, 7};
      for (int l = 0; l <= top; ++l) levels.push_back(l);
      for (int level : levels) {
        SCOPED_TRACE(std::string(w.name) + " " + std::string(core::StatSuffix(stat)) + " " +
                     std::to_string(level));
        const std::string key = core::StatKey(w.name, stat);
        Prefs::SetInt(key, level);
        // Both balances are refilled each round and exceed the dearest step, so a press that takes
        // nothing cannot be due to a lack of funds.
        Prefs::SetInt("CASH", 100000);
        Prefs::SetInt("GOLD", 50000);
        Open(std::string(w.name), stat);
        EXPECT_EQ(TextOf(LabelOf(stat)),
                  std::to_string(level) + std::string(weapons::InfoOf(stat).labelSuffix));

        const bool step = level >= 0 && level < top;
        const bool complete = level == top;
        // Only the highest level swaps the button for the marker; an impossible level keeps the
        // button, though pressing it does nothing.
        EXPECT_EQ(Shown("upgradeButton"), !complete);
        EXPECT_EQ(Shown("upgradedButton"), complete);
        const std::string shown = TextOf("priceText");
        const bool gold = Shown("goldImage");
        EXPECT_NE(gold, Shown("cashImage"));

        const int writes = prefs->writeCount();
        // Called directly because the button is hidden at the highest level, where Click would
        // fail the test.
        Upgrades()->_UpgradeButton();
        const Clips played = Sounds();
        if (step) {
          // The label is read as a price only for a real step; without one it may still show an
          // earlier offer.
          const int price = std::stoi(shown);
          EXPECT_EQ(Prefs::GetInt(key), level + 1);
          EXPECT_EQ(Prefs::GetInt("CASH"), 100000 - (gold ? 0 : price));
          EXPECT_EQ(Prefs::GetInt("GOLD"), 50000 - (gold ? price : 0));
          EXPECT_EQ(played, Clips{kPowerUpClip});
          EXPECT_TRUE(Shown("burstParticleEffect"));
        } else {
          EXPECT_EQ(prefs->writeCount(), writes) << "nothing saved";
          EXPECT_TRUE(played.empty());
          // No frame runs in this loop, so the sparkle of a step in the round before cannot have
          // timed out; it has to be hidden by the reopening or by the press itself.
          EXPECT_FALSE(Shown("burstParticleEffect"));
        }
      }
      // Each opening starts on damage, so the rounds of the later stats begin from a damage step
      // at level 1 instead of a completed stat.
      Prefs::SetInt(core::StatKey(w.name, stat), 1);
    }
  }
}

TEST_F(UpgradeView, ExactBalanceBuysTheStepAndTheViewMovesOn) {
  Prefs::SetInt("CASH", 500);
  Open("M1911");
  // Click matches the whole binding text, so this is the view's own upgrade button and not a row's
  // "_UpgradeButton(M1911)".
  Click("_UpgradeButton");
  EXPECT_EQ(Prefs::GetInt("CASH"), 0);
  EXPECT_EQ(Prefs::GetInt("M1911DAMAGELEVEL"), 2);
  EXPECT_EQ(TextOf("damageText"), "2/5");
  EXPECT_EQ(TextOf("priceText"), "800");
  EXPECT_EQ(TextOf("cashText"), "0");
  EXPECT_EQ(Sounds(), Clips{kPowerUpClip});  // no click of its own
  // The sparkle lasts one second of scaled time.
  Seconds(0.9);
  EXPECT_TRUE(Shown("burstParticleEffect"));
  // 54 frames have run and 12 more make 66, or 1.1 s, so the two checks lie on either side of one
  // second.
  Seconds(0.2);
  EXPECT_FALSE(Shown("burstParticleEffect"));
}

TEST_F(UpgradeView, LastGoldStepShowsTheUpgradedMarker) {
  // From level 4 the step takes the second gold price, 100 for MSR, which leaves 1 of 101.
  Prefs::SetInt("MSRDAMAGELEVEL", 4);
  Prefs::SetInt("GOLD", 101);
  Open("MSR");
  EXPECT_EQ(TextOf("priceText"), "100");
  Click("_UpgradeButton");
  EXPECT_EQ(Prefs::GetInt("GOLD"), 1);
  EXPECT_EQ(Prefs::GetInt("MSRDAMAGELEVEL"), 5);
  EXPECT_EQ(TextOf("damageText"), "5/5");
  EXPECT_FALSE(Shown("upgradeButton"));
  EXPECT_TRUE(Shown("upgradedButton"));
}

TEST_F(UpgradeView, ShortBalanceOpensTheShopAndClosingItClosesTheView) {
  Prefs::SetInt("CASH", 499);
  Open("M1911");
  // Counted after Open, because opening itself saves the chosen weapon's name.
  const int writes = prefs->writeCount();
  Click("_UpgradeButton");
  EXPECT_EQ(prefs->writeCount(), writes) << "nothing saved";
  EXPECT_TRUE(Shown("shopPanel"));
  EXPECT_EQ(Sounds(), Clips{kClickClip});  // the shop's own click, no power-up
  EXPECT_TRUE(Upgrades()->isShopButtonPressed);
  // While the currency shop is open both managers are disabled, but their panel stays active
  // underneath.
  EXPECT_FALSE(Upgrades()->enabled());
  EXPECT_FALSE(Shop()->enabled());
  EXPECT_FALSE(Shown("weaponModels/weapons0"));
  EXPECT_TRUE(Shown("weaponSelectionPanel"));

  menus::MainMenuManager::Instance->_BackFromShopButton();
  EXPECT_FALSE(Shown("shopPanel"));
  EXPECT_TRUE(Upgrades()->enabled());
  EXPECT_FALSE(Upgrades()->isShopButtonPressed);
  EXPECT_FALSE(Shown("upgradedPanels0"));
  EXPECT_FALSE(Shown("upgradedPanels1"));
  EXPECT_TRUE(Shown("weaponModels/weapons0"));
  EXPECT_EQ(prefs->writeCount(), writes);
}

TEST_F(UpgradeView, UnknownWeaponShowsItsKeysAndUpgradesNothing) {
  Prefs::SetInt("GlockDAMAGELEVEL", 3);
  Open("M1911");                    // the price label now reads 500
  Shop()->_UpgradeButton("Glock");  // no row passes it; the store might hold it
  EXPECT_EQ(Prefs::GetString("SELECTEDWEAPONFORUPGRADE"), "Glock");
  EXPECT_EQ(TextOf("weaponNameText"), "Glock");
  EXPECT_EQ(TextOf("damageText"), "3/5");
  EXPECT_EQ(TextOf("burstText"), "0/1");
  // A weapon outside the catalogue has no offer, so the label keeps the 500 left by M1911.
  EXPECT_EQ(TextOf("priceText"), "500");
  EXPECT_TRUE(Shown("upgradeButton"));
  Sounds();
  const int writes = prefs->writeCount();
  Click("_UpgradeButton");
  EXPECT_EQ(prefs->writeCount(), writes);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(UpgradeView, HidingThePanelHidesTheViewDisplays) {
  Open("AK47");
  // One display object per weapon, each under its own model, so it shows only with it.
  ASSERT_EQ(Upgrades()->weapons.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const std::string own = "weapons" + std::to_string(i) + "/weapons" + std::to_string(i);
    EXPECT_EQ(Upgrades()->weapons[i], Object(own));
    EXPECT_TRUE(Object(own)->activeSelf()) << own;
    EXPECT_EQ(Shown(own), i == 2) << own;
  }
  Click("_BackToLevelSelectionButton");
  // The own flags are checked, as a hidden panel alone would leave them set.
  for (auto* d : Upgrades()->weapons) EXPECT_FALSE(d->activeSelf());
  EXPECT_TRUE(Upgrades()->isShopButtonPressed);
}

// A process stopped between the level and the price of an upgrade keeps neither.
TEST_F(UpgradeView, AnUpgradeLandsWholeOrNotAtAll) {
  Prefs::SetInt("CASH", 100000);
  Open("M1911");
  auto start = Prefs::Store().All();
  EXPECT_EQ(test_support::ExpectAllOrNothing(start, nullptr, [&] { Upgrades()->_UpgradeButton(); }),
            2);
}

}  // namespace
