// Every mission's reward and every weapon's level effects, walked through the game's own path
// and held to the figures of the design, typed out here rather than read from the game.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/prefs.h"
#include "kit/weapon.h"
#include "mission/kit_rules.h"
#include "mission_fixture.h"
#include "tests/support/reset.h"

namespace mission_test {
namespace {

using engine::Prefs;

struct Reward {
  int cash, gold;
};
// Missions 1..30.
const Reward kRewards[30] = {
    {150, 5},  {170, 7},  {150, 10}, {170, 12}, {200, 14}, {210, 16}, {220, 18}, {230, 20},
    {240, 21}, {250, 22}, {260, 24}, {270, 26}, {280, 28}, {290, 30}, {300, 32}, {310, 34},
    {320, 36}, {330, 38}, {340, 40}, {350, 42}, {360, 44}, {370, 46}, {380, 48}, {390, 50},
    {400, 52}, {410, 54}, {420, 56}, {430, 58}, {450, 60}, {500, 70},
};
// Kill targets by position within a mode.
const int kTargets[10] = {3, 6, 10, 12, 14, 16, 18, 20, 23, 25};

TEST_F(MissionTest, EveryMissionPaysItsRewardAtItsTargetKill) {
  for (int mission = 1; mission <= 30; ++mission) {
    SCOPED_TRACE("mission " + std::to_string(mission));
    test_support::ResetForTests();
    SetInt("SELECTEDMODEINDEX", (mission - 1) / 10 + 1);
    SetInt("SELECTEDLEVELINDEX", mission);
    SetInt("CASH", 1000);
    SetInt("GOLD", 100);
    MissionScene& s = Load();
    const int target = kTargets[(mission - 1) % 10];
    ASSERT_EQ(s.gm->totalEnemies, target);
    for (int k = 1; k < target; ++k) s.gm->OnEnemyKilled();
    EXPECT_EQ(Int("CASH"), 1000) << "nothing before the target";
    s.gm->headShots = 2;  // 25 cash and 2 gold each
    s.gm->OnEnemyKilled();
    const Reward& r = kRewards[mission - 1];
    EXPECT_EQ(Int("CASH"), 1000 + r.cash + 50);
    EXPECT_EQ(Int("GOLD"), 100 + r.gold + 4);
    EXPECT_EQ(s.gm->cashRewardText->text, std::to_string(r.cash + 50));
    EXPECT_EQ(s.gm->goldRewardText->text, std::to_string(r.gold + 4));
    EXPECT_EQ(Int(("LEVEL-" + std::to_string(mission + 1)).c_str()), 1);
  }
}

// What levels 1..5 of damage, bullets and range set on a weapon in a mission.
struct Effects {
  const char* weapon;
  int damage[5];
  int magazine[5];
  float range[5];
};
const Effects kEffects[] = {
    {"MP5", {30, 40, 80, 100, 120}, {20, 25, 30, 35, 40}, {50, 60, 65, 70, 80}},
    {"AK47", {50, 80, 100, 150, 180}, {20, 25, 30, 35, 40}, {60, 70, 80, 90, 100}},
    {"M4", {120, 150, 180, 200, 220}, {20, 25, 30, 35, 40}, {65, 75, 90, 100, 110}},
    {"C46", {150, 180, 200, 230, 250}, {20, 25, 30, 35, 40}, {75, 85, 95, 110, 120}},
    {"MK16", {200, 210, 240, 260, 300}, {20, 25, 30, 35, 40}, {100, 110, 130, 140, 150}},
    {"AS50", {80, 100, 120, 130, 150}, {1, 2, 3, 4, 5}, {200, 250, 300, 320, 350}},
    {"S32A", {100, 120, 150, 180, 200}, {1, 2, 3, 4, 5}, {200, 250, 300, 350, 400}},
    {"KSR29", {130, 150, 200, 250, 300}, {1, 2, 3, 4, 5}, {200, 250, 300, 400, 500}},
    {"DragonOv", {250, 300, 350, 400, 450}, {1, 2, 3, 4, 5}, {350, 400, 450, 500, 600}},
    {"MSR", {200, 300, 400, 500, 600}, {1, 2, 3, 4, 5}, {450, 500, 600, 750, 800}},
    // The game's own choice for the two weapons the design leaves as configured; the
    // shotgun's damage is per pellet.
    {"M1911", {35, 40, 50, 60, 75}, {8, 9, 10, 12, 14}, {40, 45, 50, 55, 60}},
    {"Shotgun", {18, 22, 26, 30, 35}, {6, 7, 8, 9, 10}, {25, 28, 32, 36, 40}},
};

class LevelEffectsTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    mission::InstallKitRules();
  }
  // A weapon set up by the kit with the game's rules installed, as a mission does it.
  static kit::Weapon* SetUpWeapon(const char* name) {
    auto* holder = engine::GameObject::Create("holder");
    kit::Weapon* w = kit::CreateWeapon(holder, kit::FindStockWeapon(name));
    w->SetUp();
    return w;
  }
};

TEST_F(LevelEffectsTest, EveryWeaponAndLevelSetsItsDamageMagazineAndRange) {
  for (const Effects& e : kEffects) {
    for (int level = 1; level <= 5; ++level) {
      SCOPED_TRACE(std::string(e.weapon) + " level " + std::to_string(level));
      for (const char* stat : {"DAMAGELEVEL", "BULLETSLEVEL", "RANGELEVEL"})
        Prefs::SetInt(std::string(e.weapon) + stat, level);
      kit::Weapon* w = SetUpWeapon(e.weapon);
      EXPECT_EQ(w->damage, e.damage[level - 1]);
      EXPECT_EQ(w->magazineSize, e.magazine[level - 1]);
      EXPECT_EQ(w->roundsLoaded, e.magazine[level - 1]);
      EXPECT_EQ(w->roundsPerReload, e.magazine[level - 1]);
      EXPECT_FLOAT_EQ(w->range, e.range[level - 1]);
    }
  }
}

TEST_F(LevelEffectsTest, LevelsOutsideOneToFiveKeepTheConfiguredValue) {
  for (int level : {0, 6, -1}) {
    SCOPED_TRACE(level);
    Prefs::SetInt("MSRDAMAGELEVEL", level);
    Prefs::SetInt("MSRBULLETSLEVEL", 2);
    Prefs::SetInt("MSRRANGELEVEL", level);
    kit::Weapon* w = SetUpWeapon("MSR");
    EXPECT_EQ(w->damage, kit::FindStockWeapon("MSR")->damage);
    EXPECT_FLOAT_EQ(w->range, kit::FindStockWeapon("MSR")->range);
    EXPECT_EQ(w->magazineSize, 2) << "the valid stat still follows its level";
  }
}

}  // namespace
}  // namespace mission_test
