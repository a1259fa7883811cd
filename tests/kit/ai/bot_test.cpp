// The bot in a small physics scene: what it goes for when an ammunition box and an enemy pull
// it different ways.
#include "kit/ai/bot.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/random.h"
#include "kit/ai/ammo_pickup.h"
#include "kit/ai/enemy_ai.h"
#include "tests/kit/kit_fixture.h"

namespace {

using kit::ai::WalkGrid;

class BotTest : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    engine::Random::Seed(3);
    MakeWorld();
    Floor();
    grid = std::make_shared<WalkGrid>(30, 30, 1.f, glm::vec3(-15.f, 0.f, -15.f));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) grid->SetArea({x, y}, 1);
  }
  // A wall over cells x0..x1 (inclusive) of row y, in the grid and in the world.
  void Wall(int x0, int x1, int y) {
    Box("Wall", {-15.f + 0.5f * float(x0 + x1 + 1), 1.5f, -15.f + float(y) + 0.5f},
        {float(x1 - x0 + 1), 3.f, 1.f});
    for (int x = x0; x <= x1; ++x) grid->SetArea({x, y}, 0);
  }
  void WallAlongZ(int x, int y0, int y1) {
    Box("Wall", {-15.f + float(x) + 0.5f, 1.5f, -15.f + 0.5f * float(y0 + y1 + 1)},
        {1.f, 3.f, float(y1 - y0 + 1)});
    for (int y = y0; y <= y1; ++y) grid->SetArea({x, y}, 0);
  }
  std::shared_ptr<WalkGrid> grid;
};

// A box close by, whose way round a wall leads off from it first, and an enemy out of sight
// round another wall, whose way leads back toward the box: once the bot sets out for the box it
// goes all the way, without turning back and forth where the box's distance crosses the line
// at which it would go for it.
TEST_F(BotTest, GoesAllTheWayRoundAWallForABoxItSetOutFor) {
  Wall(0, 24, 18);        // z 3..4, from the west side to x = 10
  Wall(28, 29, 18);       // a gap at x 10..13
  WallAlongZ(7, 10, 17);  // x -8..-7, z -5..3, joining the first: hides the enemy
  kit::PlayerOptions o;
  o.withHud = false;
  auto* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f}, o);
  player->weapons()->carried[1] = true;
  player->weapons()->slots[1]->reserveAmmo = 200;  // not short of rounds: the box is a choice
  engine::Weak<kit::ai::AmmoPickup> box(kit::ai::DropAmmo(nullptr, {0.f, 0.f, 6.f}));
  kit::ai::Difficulty d;
  d.sightRange = 2.f;
  d.hearingRange = 2.f;
  kit::ai::SpawnAiEnemy(nullptr, {-13.f, 0.f, 0.f}, 0.f, d, grid, /*holdPosition=*/true);
  auto* bot = player->gameObject()->AddComponent<kit::ai::Bot>();
  bot->grid = grid;
  for (int f = 0; f < 60 * 20 && box.get(); ++f) Frames(1);
  EXPECT_FALSE(box.get()) << "the box is still there; the bot ended at "
                          << player->transform().position().x << ", "
                          << player->transform().position().z;
}

// A practised bot takes in an enemy anywhere round it at once; a newcomer sees only what is
// near the middle of its view, and shoots at that one only after a human's reaction time.
TEST_F(BotTest, ANewcomerSeesOnlyAheadAndReactsLate) {
  kit::PlayerOptions o;
  o.withHud = false;
  kit::ai::Difficulty d;
  d.sightRange = 1.f;  // the enemies never notice the bot: only the bot's eyes are tested
  d.hearingRange = 1.f;
  d.hitPoints = 1e6f;  // it stays the bot's target however well it aims
  struct Case {
    const char* who;
    kit::ai::BotSkill skill;
    float enemyZ;  // the bot looks along -z
    bool seen;
  } cases[] = {{"newcomer, behind", kit::ai::kNewcomerSkill, 8.f, false},
               {"newcomer, ahead", kit::ai::kNewcomerSkill, -8.f, true},
               {"practised, behind", kit::ai::kPractisedSkill, 8.f, true},
               {"practised, ahead", kit::ai::kPractisedSkill, -8.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    auto* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f}, o);
    player->weapons()->carried[1] = true;
    player->weapons()->Draw(1);
    kit::Enemy* enemy = kit::ai::SpawnAiEnemy(nullptr, {0.f, 0.f, c.enemyZ}, 0.f, d, grid, true);
    auto* bot = player->gameObject()->AddComponent<kit::ai::Bot>();
    bot->grid = grid;
    bot->skill = c.skill;
    Frames(30);
    EXPECT_EQ(bot->target() == enemy, c.seen);
    if (c.seen) {
      if (c.skill.reactionTime > 0.f) {
        EXPECT_EQ(bot->shotsFired(), 0) << "still reacting";
      }
      Frames(60 * 4);
      EXPECT_GT(bot->shotsFired(), 0);
    }
    engine::GameObject::Destroy(player->gameObject());
    engine::GameObject::Destroy(enemy->gameObject());
    Frames(1);
  }
}

}  // namespace
