// Kinds of enemy and squads: what a kind changes, the reload window, the marksman's warning,
// allies called by the one who sees the player or by one who falls, and waves of mixed kinds.
#include "kit/ai/enemy_kind.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/random.h"
#include "kit/ai/enemy_ai.h"
#include "kit/ai/wave_spawner.h"
#include "tests/kit/ai/ai_fixture.h"

namespace {

using kit::ai::Difficulty;
using kit::ai::EnemyAI;
using kit::ai::EnemyKind;
using kit::ai::WalkGrid;
using kit_test::GameObject;

// A larger ground than the plain AI tests': allies stand out of call and out of sight.
class EnemyKindTest : public kit_test::AiTest {
 protected:
  EnemyKindTest() : AiTest(60) {}
  EnemyAI* Enemy(glm::vec3 at, float yaw, EnemyKind kind, Difficulty d = {}) {
    return AiTest::Enemy(at, yaw, d, false, kind);
  }
};

TEST_F(EnemyKindTest, EachKindFightsTheLevelsDifficultyInItsOwnWay) {
  Difficulty level;
  const Difficulty rifle = kit::ai::ForKind(level, EnemyKind::Rifleman);
  const Difficulty rush = kit::ai::ForKind(level, EnemyKind::Rusher);
  const Difficulty heavy = kit::ai::ForKind(level, EnemyKind::Heavy);
  const Difficulty mark = kit::ai::ForKind(level, EnemyKind::Marksman);
  EXPECT_FLOAT_EQ(rifle.hitPoints, level.hitPoints) << "a rifleman is the level's soldier";
  EXPECT_EQ(rifle.burstRounds, level.burstRounds);
  EXPECT_GT(rush.moveSpeed, level.moveSpeed);
  EXPECT_LT(rush.burstRounds, level.burstRounds);
  EXPECT_GT(heavy.hitPoints, 1.5f * level.hitPoints);
  EXPECT_LT(heavy.moveSpeed, level.moveSpeed);
  EXPECT_GT(heavy.burstRounds, level.burstRounds);
  EXPECT_GT(mark.sightRange, level.sightRange);
  EXPECT_EQ(mark.burstRounds, 1);
  EXPECT_GT(mark.damage, 2.f * level.damage);
  EXPECT_LE(kit::ai::ForKind({.accuracy = 0.9f}, EnemyKind::Marksman).accuracy, 0.95f);
  // Told apart at a glance: the heavy's armour, the rusher's cap, and each one's gun.
  EXPECT_EQ(kit::ai::KindRow(EnemyKind::Heavy).gear, kit::SoldierGear::Armoured);
  EXPECT_EQ(kit::ai::KindRow(EnemyKind::Rusher).gear, kit::SoldierGear::Light);
  EnemyAI* h = Enemy({0.f, 0.f, 0.f}, 0.f, EnemyKind::Heavy);
  EnemyAI* m = Enemy({3.f, 0.f, 0.f}, 0.f, EnemyKind::Marksman);
  const kit::Enemy* he = h->GetComponent<kit::Enemy>();
  const kit::Enemy* me = m->GetComponent<kit::Enemy>();
  EXPECT_GT(he->gun->transform().localScale.x, 1.2f) << "a machine gun";
  EXPECT_GT(me->gun->transform().localScale.z, 1.2f) << "a long rifle";
  EXPECT_NE(m->laser, nullptr);
  EXPECT_EQ(h->laser, nullptr);
}

TEST_F(EnemyKindTest, AnEmptyMagazineStopsItsFireForTheReload) {
  Player({0.f, 0.f, 8.f});
  Difficulty d;
  d.reactionTime = 0.1f;
  d.burstPause = 0.1f;
  d.accuracy = 0.f;  // misses keep the player standing
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 180.f, EnemyKind::Rusher, d);
  const auto& rusher = kit::ai::KindRow(EnemyKind::Rusher);
  bool sawReload = false;
  for (int i = 0; i < 60 * 20 && !sawReload; ++i) {
    Frames(1);
    sawReload = ai->reloading();
  }
  ASSERT_TRUE(sawReload);
  EXPECT_EQ(ai->shotsFired(), rusher.magazine);
  Seconds(rusher.reloadSeconds * 0.8);
  EXPECT_EQ(ai->shotsFired(), rusher.magazine) << "nothing fired while reloading";
  Seconds(rusher.reloadSeconds);
  EXPECT_GT(ai->shotsFired(), rusher.magazine) << "a full magazine again";
}

TEST_F(EnemyKindTest, AMarksmansLaserRestsOnThePlayerBeforeEachShot) {
  Player({0.f, 0.f, 16.f});
  Difficulty d;
  d.reactionTime = 0.1f;
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 180.f, EnemyKind::Marksman, d);
  ASSERT_NE(ai->laser, nullptr);
  EXPECT_FALSE(ai->laser->activeSelf());
  bool warned = false;
  while (ai->shotsFired() == 0 && engine::Time::time < 10.0) {
    Frames(1);
    if (ai->aiming()) {
      warned = true;
      EXPECT_TRUE(ai->laser->activeSelf());
    }
  }
  EXPECT_TRUE(warned) << "the laser showed before the shot";
  EXPECT_EQ(ai->shotsFired(), 1);
  Frames(2);
  EXPECT_FALSE(ai->laser->activeSelf()) << "gone once it has fired";
}

TEST_F(EnemyKindTest, TheOneWhoSeesThePlayerCallsAlliesNearbyAndAFallBringsThemOver) {
  Player({0.f, 0.f, 8.f});
  EnemyAI* spotter = Enemy({0.f, 0.f, 0.f}, 180.f, EnemyKind::Rifleman);
  // Behind walls of their own back: facing away, they cannot see the player.
  EnemyAI* near = Enemy({6.f, 0.f, -6.f}, 0.f, EnemyKind::Rifleman);
  EnemyAI* far = Enemy({-20.f, 0.f, -20.f}, 0.f, EnemyKind::Rifleman);
  Seconds(0.5);
  ASSERT_TRUE(spotter->seesPlayer());
  EXPECT_TRUE(near->aware()) << "called by the one who saw";
  EXPECT_FALSE(far->aware()) << "out of call";

  // One falls far from the player: those near it come to the spot.
  EnemyAI* fallen = Enemy({-25.f, 0.f, -15.f}, 0.f, EnemyKind::Rifleman);
  Seconds(0.2);
  ASSERT_FALSE(far->aware());
  fallen->GetComponent<kit::Enemy>()->Ragdoll();
  Seconds(0.2);
  EXPECT_TRUE(far->aware());
  EXPECT_NEAR(far->lastKnownPlayerPosition().x, -25.f, 1.f);
}

TEST_F(EnemyKindTest, WavesSendTheirKindsInTurnAndSentriesStayRiflemenUnlessMarksmen) {
  Player({0.f, 0.f, 25.f});
  auto* spawner = GameObject::Create("Spawner")->AddComponent<kit::ai::WaveSpawner>();
  spawner->grid = grid;
  spawner->kinds = {EnemyKind::Heavy, EnemyKind::Rusher, EnemyKind::Marksman};
  for (int i = 0; i < 5; ++i) {
    kit::ai::SpawnSpot s;
    s.position = {float(i) * 3.f - 6.f, 0.f, -10.f};
    s.holdPosition = i == 3;
    spawner->spots.push_back(s);
  }
  spawner->SpawnAll();
  std::vector<EnemyKind> got;
  for (kit::Enemy* e : spawner->enemies()) got.push_back(e->GetComponent<EnemyAI>()->kind);
  const std::vector<EnemyKind> want = {EnemyKind::Heavy, EnemyKind::Rusher, EnemyKind::Marksman,
                                       EnemyKind::Rifleman, EnemyKind::Rusher};
  EXPECT_EQ(got, want);
}

}  // namespace
