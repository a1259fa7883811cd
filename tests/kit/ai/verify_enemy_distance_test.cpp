// How an engaged enemy moves: it backs off from a player too close, closes in on one far
// away, and falls back behind cover when hurt.
#include <gtest/gtest.h>

#include <memory>

#include "engine/random.h"
#include "kit/ai/enemy_ai.h"
#include "tests/kit/kit_fixture.h"

namespace {

using kit::ai::AiState;
using kit::ai::EnemyAI;
using kit::ai::WalkGrid;

class EnemyDistanceTest : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    engine::Random::Seed(11);
    MakeWorld();
    Floor();
    grid = std::make_shared<WalkGrid>(40, 40, 1.f, glm::vec3(-20.f, 0.f, -20.f));
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) grid->SetArea({x, y}, 1);
  }
  // The player stands still and takes no harm, so the enemy's own moves are what is seen.
  kit::PlayerCharacter* Player(glm::vec3 at) {
    kit::PlayerOptions o;
    o.withHud = false;
    o.withStockWeapons = false;
    player = kit::CreatePlayer(nullptr, at, o);
    player->invulnerable = true;
    return player;
  }
  EnemyAI* Enemy(glm::vec3 at, float yaw) {
    kit::Enemy* e = kit::ai::SpawnAiEnemy(nullptr, at, yaw, {}, grid, false);
    body = e;
    return e->GetComponent<EnemyAI>();
  }
  float Apart() const {
    glm::vec3 d = body->transform().position() - player->transform().position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
  std::shared_ptr<WalkGrid> grid;
  kit::PlayerCharacter* player = nullptr;
  kit::Enemy* body = nullptr;
};

TEST_F(EnemyDistanceTest, BacksOffFromAPlayerTooClose) {
  Player({0.f, 0.f, 2.5f});
  EnemyAI* ai = Enemy({0.f, 0.f, 0.f}, 180.f);
  Seconds(0.5);
  ASSERT_TRUE(ai->seesPlayer());
  ASSERT_LT(Apart(), ai->preferredMin);
  Seconds(4.0);
  EXPECT_GT(Apart(), 4.f) << "it stepped back toward its preferred range";
}

TEST_F(EnemyDistanceTest, ClosesInOnAPlayerFarAway) {
  Player({0.f, 0.f, 14.f});
  EnemyAI* ai = Enemy({0.f, 0.f, -14.f}, 180.f);
  Seconds(0.5);
  ASSERT_TRUE(ai->seesPlayer());
  ASSERT_GT(Apart(), ai->preferredMax);
  Seconds(8.0);
  EXPECT_LT(Apart(), ai->preferredMax + 1.f);
}

TEST_F(EnemyDistanceTest, FallsBackBehindCoverWhenHurt) {
  // A tall wall across x = -4..4 at z = 4..5; the player beyond it, the enemy off its end.
  Box("Wall", {0.f, 1.5f, 4.5f}, {8.f, 3.f, 1.f});
  for (int x = 16; x < 24; ++x)
    grid->SetArea({x, 24}, 0), grid->SetCover({x, 24}, kit::ai::Cover::Tall);
  Player({0.f, 0.f, 12.f});
  EnemyAI* ai = Enemy({7.f, 0.f, 1.f}, 150.f);
  Seconds(1.0);
  ASSERT_TRUE(ai->seesPlayer());
  glm::vec3 before = body->transform().position();
  body->hitPoints = 0.4f * body->maxHitPoints;
  bool tookCover = false, hidden = false;
  for (int i = 0; i < 60 * 3; ++i) {
    Frames(1);
    tookCover |= ai->state() == AiState::TakeCover;
    if (tookCover) hidden |= !ai->seesPlayer();
  }
  EXPECT_TRUE(tookCover);
  EXPECT_GT(glm::distance(body->transform().position(), before), 1.f) << "it moved to cover";
  EXPECT_TRUE(hidden) << "from its cover the wall stands between it and the player";
}

}  // namespace
