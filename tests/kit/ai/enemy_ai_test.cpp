// Enemy behaviour, ammunition drops and waves in a small physics scene: what an enemy notices,
// how it fires, how it finds its way round a wall, and when waves arrive.
#include "kit/ai/enemy_ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/random.h"
#include "kit/ai/ammo_pickup.h"
#include "kit/ai/path_cache.h"
#include "kit/ai/sight_cache.h"
#include "kit/ai/wave_spawner.h"
#include "tests/kit/ai/ai_fixture.h"

namespace {

using kit::ai::AiState;
using kit::ai::Difficulty;
using kit::ai::EnemyAI;
using kit::ai::WalkGrid;
using kit_test::GameObject;

class EnemyAiTest : public kit_test::AiTest {
 protected:
  // A wall across x = -4..4 at z = 4 (cells blocked in the grid too).
  void Wall() {
    Box("Wall", {0.f, 1.5f, 4.5f}, {8.f, 3.f, 1.f});
    for (int x = 11; x < 19; ++x)
      grid->SetArea({x, 19}, 0), grid->SetCover({x, 19}, kit::ai::Cover::Tall);
  }
};

TEST_F(EnemyAiTest, NoticesThePlayerAheadAndFiresAfterItsReaction) {
  Player({0.f, 0.f, 8.f});
  Difficulty d;
  d.reactionTime = 0.6f;
  d.accuracy = 1.f;
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 180.f, d);  // facing +Z, toward the player
  Seconds(0.3);
  EXPECT_TRUE(ai->seesPlayer());
  EXPECT_EQ(ai->state(), AiState::Engage);
  EXPECT_EQ(ai->shotsFired(), 0) << "still reacting";
  Seconds(2.0);
  EXPECT_GT(ai->shotsFired(), 0);
  EXPECT_LT(player->hitPoints, 100.f) << "hits go through the player's damage path";
  EXPECT_GT(hooks.count("damage"), 0);
}

TEST_F(EnemyAiTest, TheVeryFirstShotWaitsOutTheOpeningDelay) {
  Player({0.f, 0.f, 8.f});
  Difficulty d;
  d.reactionTime = 0.3f;
  d.firstShotDelay = 2.5f;
  d.accuracy = 1.f;
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 180.f, d);
  Seconds(2.6);
  EXPECT_TRUE(ai->seesPlayer());
  EXPECT_EQ(ai->shotsFired(), 0) << "the player gets a moment first";
  EXPECT_FLOAT_EQ(player->hitPoints, 100.f);
  Seconds(0.6);
  int first = ai->shotsFired();
  EXPECT_GT(first, 0);
  // Only the first shot waits: the next burst comes at the usual pace.
  Seconds(d.burstPause * 1.25 + 0.6);
  EXPECT_GT(ai->shotsFired(), first);
}

TEST_F(EnemyAiTest, SeesNothingBehindItUnlessTheSoundIsClose) {
  Player({0.f, 0.f, 8.f});
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 0.f);  // facing -Z, its back to the player
  Seconds(0.4);
  EXPECT_FALSE(ai->seesPlayer());
  EXPECT_FALSE(ai->aware());
  // Right behind it, it senses the player anyway.
  player->controller()->Teleport({0.f, 0.f, 2.f});
  Seconds(0.2);
  EXPECT_TRUE(ai->seesPlayer());
}

TEST_F(EnemyAiTest, HearsAShotBehindAWallAndWalksRoundItToTheShooter) {
  Wall();
  Player({0.f, 0.f, 9.f}, /*armed=*/true);
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 180.f);
  Seconds(0.4);
  EXPECT_FALSE(ai->seesPlayer()) << "the wall is in the way";
  EXPECT_FALSE(ai->aware());
  kit::Weapon* gun = player->weapons()->current();
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->Fire());
  Seconds(0.1);
  EXPECT_TRUE(ai->aware());
  EXPECT_NEAR(ai->lastKnownPlayerPosition().z, 9.f, 0.5f);
  bool saw = false;
  for (int i = 0; i < 60 * 12 && !saw; ++i) {
    Frames(1);
    saw = ai->seesPlayer();
  }
  EXPECT_TRUE(saw) << "it found its way round the wall";
  EXPECT_GT(ai->pathsComputed(), 0);
}

// A dozen enemies that heard one shot all want a fresh path in the same frame: the searches
// spread over a few frames, and every one still gets its new path.
TEST_F(EnemyAiTest, FreshPathsSpreadOverFramesAndEveryoneGetsOne) {
  Wall();
  Player({0.f, 0.f, 9.f}, /*armed=*/true);
  std::vector<EnemyAI*> ais;
  for (int i = 0; i < 12; ++i) ais.push_back(Enemy({-5.5f + float(i), 0.f, -3.f}, 180.f));
  kit::ai::PathCache& cache = kit::ai::PathCache::Shared();
  cache.Clear();
  Seconds(0.2);
  ASSERT_TRUE(player->weapons()->current()->Fire());
  Frames(1);
  for (EnemyAI* ai : ais) ASSERT_EQ(ai->pathsComputed(), 1) << "a first path comes at once";
  int most = 0;
  for (int f = 0; f < 45; ++f) {
    int before = cache.found();
    Frames(1);
    most = std::max(most, cache.found() - before);
  }
  EXPECT_LE(most, 4);
  for (EnemyAI* ai : ais) EXPECT_GE(ai->pathsComputed(), 2);
}

// Each enemy looks for the player in a frame of its own within the sight-check period: when
// the player steps into view of a line of them, every one sees it within one period, and the
// looks are spread evenly over its frames.
TEST_F(EnemyAiTest, EveryEnemyNoticesThePlayerWithinOneSightPeriodAFewEachFrame) {
  Player({0.f, 0.f, 14.f});
  Difficulty d;
  d.sightRange = 20.f;
  std::vector<EnemyAI*> ais;
  for (int i = 0; i < 12; ++i) ais.push_back(Enemy({-11.f + 2.f * float(i), 0.f, -8.f}, 180.f, d));
  Frames(10);
  for (EnemyAI* ai : ais) ASSERT_FALSE(ai->seesPlayer()) << "out of range";
  player->controller()->Teleport({0.f, 0.f, 6.f});
  std::vector<int> seenAt(ais.size(), 0);
  for (int f = 1; f <= EnemyAI::kSightCheckFrames; ++f) {
    Frames(1);
    int now = 0;
    for (size_t i = 0; i < ais.size(); ++i)
      if (!seenAt[i] && ais[i]->seesPlayer()) seenAt[i] = f, ++now;
    EXPECT_LE(now, 12 / EnemyAI::kSightCheckFrames) << "frame " << f;
  }
  for (size_t i = 0; i < ais.size(); ++i) EXPECT_GT(seenAt[i], 0) << "enemy " << i;
}

// Enemies whose eyes are in one cell share one look at the player; one in another cell looks
// for itself.
TEST_F(EnemyAiTest, EnemiesInOneCellShareALookAtThePlayer) {
  Player({0.f, 0.f, 8.f});
  kit::ai::SightCache& cache = kit::ai::SightCache::Shared();
  cache.Clear();
  EnemyAI* a = Enemy({0.2f, 0.f, 0.2f}, 180.f);
  EnemyAI* b = Enemy({0.8f, 0.f, 0.8f}, 180.f);  // the same one-unit cell as a
  EnemyAI* c = Enemy({4.5f, 0.f, 0.5f}, 180.f);
  Frames(EnemyAI::kSightCheckFrames);
  EXPECT_TRUE(a->seesPlayer() && b->seesPlayer() && c->seesPlayer());
  EXPECT_EQ(cache.looked(), 2) << "one look from a and b's cell, one from c's";
}

TEST_F(EnemyAiTest, AimIsWorseFarAway) {
  // Two sentries with the same aim: one close, one far; the player cannot die.
  Player({0.f, 0.f, 0.f});
  player->invulnerable = true;
  Difficulty d;
  d.accuracy = 0.6f;
  d.reactionTime = 0.f;
  auto hitsPerShot = [&](float distance) {
    int before = hooks.count("damage");
    EnemyAI* ai = Enemy({0.f, 0.f, -distance}, 180.f, d, /*hold=*/true);
    Seconds(12.0);
    int shots = ai->shotsFired();
    EXPECT_GT(shots, 10);
    ai->GetComponent<kit::Enemy>()->TakeHit(nullptr, 1e6f, {});
    return float(hooks.count("damage") - before) / float(std::max(shots, 1));
  };
  float near = hitsPerShot(5.f);
  float far = hitsPerShot(27.f);
  EXPECT_GT(near, 0.5f);
  EXPECT_LT(far, near * 0.5f);
}

TEST(HitChance, FallsWithDistanceAndThePlayersMovement) {
  Difficulty d;
  d.accuracy = 0.6f;
  d.sightRange = 30.f;
  struct Case {
    float distance, speed;
    bool sprinting;
  };
  // Each case is worse for the enemy than the one before.
  const Case cases[] = {{2.f, 0.f, false},
                        {12.f, 0.f, false},
                        {12.f, 4.f, false},
                        {12.f, 7.f, true},
                        {28.f, 7.f, true}};
  float last = 1.f;
  for (const Case& c : cases) {
    float p = kit::ai::HitChance(d, c.distance, c.speed, c.sprinting);
    EXPECT_LT(p, last) << c.distance << " m at " << c.speed;
    EXPECT_GT(p, 0.f);
    last = p;
  }
  d.accuracy = 5.f;
  EXPECT_LE(kit::ai::HitChance(d, 0.f, 0.f, false), 0.95f) << "never certain";
  d.accuracy = 0.f;
  EXPECT_GT(kit::ai::HitChance(d, 100.f, 9.f, true), 0.f) << "never hopeless";
}

TEST(OpeningAccuracy, RisesEvenlyFromTheOpeningShareToFullAim) {
  Difficulty d;
  d.openingAccuracy = 0.2f;
  d.accuracyRampSeconds = 10.f;
  struct Case {
    float seconds, share;
  };
  const Case cases[] = {{-1.f, 0.2f}, {0.f, 0.2f}, {5.f, 0.6f}, {10.f, 1.f}, {300.f, 1.f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(kit::ai::OpeningAccuracyShare(d, c.seconds), c.share) << c.seconds << " s";
  EXPECT_FLOAT_EQ(kit::ai::OpeningAccuracyShare(d, std::nanf("")), 0.2f);
  d.accuracyRampSeconds = 0.f;
  EXPECT_FLOAT_EQ(kit::ai::OpeningAccuracyShare(d, 0.f), 1.f) << "no ramp: full aim at once";
  d.accuracyRampSeconds = 10.f;
  d.openingAccuracy = -3.f;
  EXPECT_FLOAT_EQ(kit::ai::OpeningAccuracyShare(d, 5.f), 0.5f) << "the share is held to 0..1";
}

TEST_F(EnemyAiTest, AFallenEnemyLeavesAmmunitionForThePlayer) {
  Player({0.f, 0.f, 10.f}, /*armed=*/true);
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 0.f);
  Seconds(0.5);
  EXPECT_TRUE(kit::ai::AmmoPickup::All().empty());
  ai->GetComponent<kit::Enemy>()->TakeHit(nullptr, 1e6f, {});
  Seconds(0.1);
  EXPECT_EQ(ai->state(), AiState::Dead);
  ASSERT_EQ(kit::ai::AmmoPickup::All().size(), 1u);
  kit::Weapon* gun = player->weapons()->slots[1];
  int reserve = gun->reserveAmmo;
  player->controller()->Teleport({0.f, 0.f, 0.5f});
  Seconds(0.1);
  EXPECT_EQ(gun->reserveAmmo, reserve + 2 * gun->magazineSize);
  EXPECT_TRUE(kit::ai::AmmoPickup::All().empty()) << "taken once";
  Seconds(0.5);
  EXPECT_EQ(gun->reserveAmmo, reserve + 2 * gun->magazineSize);
}

TEST_F(EnemyAiTest, SpawnUsesTheDifficulty) {
  Difficulty d;
  d.hitPoints = 230.f;
  d.moveSpeed = 3.5f;
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 90.f, d);
  auto* e = ai->GetComponent<kit::Enemy>();
  EXPECT_FLOAT_EQ(e->hitPoints, 230.f);
  EXPECT_FLOAT_EQ(e->maxHitPoints, 230.f);
  EXPECT_FLOAT_EQ(e->moveSpeed, 3.5f);
  Frames(1);
  EXPECT_EQ(hooks.count("enemy"), 1) << "the enemy creation hook ran";
}

class WaveTest : public EnemyAiTest {
 protected:
  kit::ai::WaveSpawner* Spawner(int nextWaveAt, float delay) {
    auto* s = GameObject::Create("Spawner")->AddComponent<kit::ai::WaveSpawner>();
    s->grid = grid;
    s->nextWaveAt = nextWaveAt;
    s->waveDelay = delay;
    s->spots = {{{-10.f, 0.f, -10.f}, 0.f, 1, false},
                {{10.f, 0.f, -10.f}, 0.f, 1, false},
                {{0.f, 0.f, -12.f}, 0.f, 2, false},
                {{0.f, 0.f, 12.f}, 0.f, 3, false}};
    return s;
  }
  static void KillAll(kit::ai::WaveSpawner* s) {
    for (kit::Enemy* e : s->enemies())
      if (e->alive()) e->TakeHit(nullptr, 1e6f, {});
  }
};

TEST_F(WaveTest, EachWaveFollowsTheFallOfTheLastAndThenTheyStartOver) {
  Player({0.f, 0.f, 0.f});
  auto* s = Spawner(0, 1000.f);
  Frames(2);
  EXPECT_EQ(s->wavesStarted(), 1);
  EXPECT_EQ(s->aliveCount(), 2);
  KillAll(s);
  Frames(1);
  EXPECT_EQ(s->wavesStarted(), 2);
  EXPECT_EQ(s->spawnedCount(), 3);
  KillAll(s);
  Frames(1);
  EXPECT_EQ(s->wavesStarted(), 3);
  KillAll(s);
  Frames(1);
  EXPECT_EQ(s->wavesStarted(), 4) << "the first wave again";
  EXPECT_EQ(s->spawnedCount(), 6);
}

TEST_F(WaveTest, AWaveAlsoComesAfterItsDelay) {
  Player({0.f, 0.f, 0.f});
  auto* s = Spawner(0, 1.f);
  Seconds(0.5);
  EXPECT_EQ(s->wavesStarted(), 1);
  Seconds(0.7);
  EXPECT_EQ(s->wavesStarted(), 2);
  EXPECT_EQ(s->aliveCount(), 3);
}

TEST_F(WaveTest, NoEnemyAppearsNextToThePlayer) {
  Player({9.f, 0.f, -9.f});  // by the second spot
  auto* s = Spawner(0, 1000.f);
  Frames(2);
  EXPECT_EQ(s->spawnedCount(), 1);
  EXPECT_EQ(s->aliveCount(), 2) << "the waiting spot still counts";
  player->controller()->Teleport({0.f, 0.f, 0.f});
  Seconds(0.6);
  EXPECT_EQ(s->spawnedCount(), 2);
}

TEST_F(WaveTest, LaterWavesAimFromTheFightsOpeningNotTheirOwnArrival) {
  Player({0.f, 0.f, 0.f});
  auto* s = Spawner(0, 1000.f);
  Seconds(2.0);
  KillAll(s);
  Frames(1);
  ASSERT_EQ(s->wavesStarted(), 2);
  std::vector<double> opened;
  for (kit::Enemy* e : s->enemies()) opened.push_back(e->GetComponent<EnemyAI>()->openedAt);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_DOUBLE_EQ(opened[2], opened[0]) << "the second wave's enemy ramps from the first's";
}

TEST_F(WaveTest, BodiesGoLongAfterTheirFall) {
  Player({0.f, 0.f, 0.f});
  auto* s = Spawner(0, 1000.f);
  s->spots.resize(2);  // the first wave only
  s->repeat = false;
  s->bodySeconds = 2.f;
  Frames(2);
  KillAll(s);
  Seconds(1.f);
  EXPECT_EQ(s->enemies().size(), 2u) << "still lying there, past the kill report";
  Seconds(1.5f);
  EXPECT_TRUE(s->enemies().empty());
  EXPECT_EQ(s->wavesStarted(), 1) << "no repeat asked for";
}

}  // namespace
