// How hard a mission presses: its row of the pressure table reaches the shown level's spawner
// before the first wave, on top of its mode's enemies, and each mode's first two missions are
// its gentlest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ai/enemy_ai.h"
#include "kit/ai/enemy_kind.h"
#include "kit/ai/wave_spawner.h"
#include "kit/enemy.h"
#include "mission/mission_tables.h"
#include "shown_spawner.h"
#include "tests/support/reset.h"

namespace {

class MissionPressureTest : public test_support::FreshProcessTest {};

// The mode's enemy times the mission's row, typed out: mode 1 is 90 hp, accuracy 0.38,
// reaction 1 s, damage 4; mode 2 is 120, 0.48, 0.75 s, 5. Maps 1 and 10 wait for 1 and 2.
struct Pressed {
  int mission;
  float hitPoints, accuracy, reactionTime, damage, firstShotDelay;
  int nextWaveAt;
};
const Pressed kPressed[] = {
    // Mission 1 as a newcomer meets it: its reaction doubled by the first contact.
    {1, 90.f, 0.38f * 0.7f, 2.f, 4.f, 2.4f, 1},
    // The finales of modes 1 and 2.
    {10, 90.f * 1.5f, 0.38f * 1.3f, 0.35f, 4.f * 2.5f, 0.35f, 2 + 2},
    {20, 120.f, 0.48f * 1.3f, 0.75f * 0.6f, 5.f * 2.f, 0.35f, 2 + 2},
};

TEST_F(MissionPressureTest, TheMissionsRowReachesTheFirstWave) {
  for (const Pressed& c : kPressed) {
    SCOPED_TRACE("mission " + std::to_string(c.mission));
    kit::ai::WaveSpawner* s = mission_test::ShownSpawner((c.mission - 1) / 10 + 1, c.mission);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->difficulty.hitPoints, c.hitPoints);
    EXPECT_FLOAT_EQ(s->difficulty.accuracy, c.accuracy);
    EXPECT_FLOAT_EQ(s->difficulty.reactionTime, c.reactionTime);
    EXPECT_FLOAT_EQ(s->difficulty.damage, c.damage);
    EXPECT_FLOAT_EQ(s->difficulty.firstShotDelay, c.firstShotDelay);
    EXPECT_EQ(s->nextWaveAt, c.nextWaveAt);
    std::vector<kit::Enemy*> made = s->enemies();
    ASSERT_FALSE(made.empty()) << "the first wave came with the first frame";
    for (kit::Enemy* e : made) {
      auto* ai = e->GetComponent<kit::ai::EnemyAI>();
      ASSERT_NE(ai, nullptr);
      EXPECT_FLOAT_EQ(e->maxHitPoints, c.hitPoints * kit::ai::KindRow(ai->kind).hitPoints);
    }
  }
}

// A mode's first two missions teach: in every column they ask no more than any later mission
// of that mode.
TEST(MissionPressure, EachModesFirstTwoMissionsAreItsGentlest) {
  for (int mode = 1; mode <= 3; ++mode)
    for (int teach = 1; teach <= 2; ++teach)
      for (int later = 3; later <= 10; ++later) {
        const int t = (mode - 1) * 10 + teach, m = (mode - 1) * 10 + later;
        SCOPED_TRACE("mission " + std::to_string(t) + " against " + std::to_string(m));
        const mission::MissionPressure a = *mission::PressureFor(t), b = *mission::PressureFor(m);
        EXPECT_GE(a.firstShotDelay, b.firstShotDelay);
        EXPECT_LE(a.accuracyScale, b.accuracyScale);
        EXPECT_LE(a.damageScale, b.damageScale);
        EXPECT_GE(a.reactionScale, b.reactionScale);
        EXPECT_LE(a.hitPointsScale, b.hitPointsScale);
        EXPECT_LE(a.extraAlive, b.extraAlive);
      }
  EXPECT_FALSE(mission::PressureFor(0));
  EXPECT_FALSE(mission::PressureFor(31));
}

}  // namespace
