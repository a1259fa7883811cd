// A flat physics scene with an open walk grid, for the enemy AI tests: a player and enemies of
// any kind placed on it.
#pragma once
#include <memory>

#include "engine/random.h"
#include "kit/ai/enemy_ai.h"
#include "kit/ai/grid_path.h"
#include "tests/kit/kit_fixture.h"

namespace kit_test {

class AiTest : public KitTest {
 protected:
  // A grid of `cells` by `cells` one-metre cells centred on the origin.
  explicit AiTest(int cells = 30) : cells_(cells) {}
  void SetUp() override {
    KitTest::SetUp();
    engine::Random::Seed(7);
    MakeWorld();
    Floor();
    const float half = float(cells_) * 0.5f;
    grid = std::make_shared<kit::ai::WalkGrid>(cells_, cells_, 1.f, glm::vec3(-half, 0.f, -half));
    for (int y = 0; y < cells_; ++y)
      for (int x = 0; x < cells_; ++x) grid->SetArea({x, y}, 1);
  }
  kit::PlayerCharacter* Player(glm::vec3 at, bool armed = false) {
    kit::PlayerOptions o;
    o.withHud = false;
    o.withStockWeapons = armed;
    player = kit::CreatePlayer(nullptr, at, o);
    if (armed) player->weapons()->carried[1] = true;
    return player;
  }
  kit::ai::EnemyAI* Enemy(glm::vec3 at, float yaw, kit::ai::Difficulty d = {}, bool hold = false,
                          kit::ai::EnemyKind kind = kit::ai::EnemyKind::Rifleman) {
    kit::Enemy* e = kit::ai::SpawnAiEnemy(nullptr, at, yaw, d, grid, hold, {}, kind);
    return e->GetComponent<kit::ai::EnemyAI>();
  }
  std::shared_ptr<kit::ai::WalkGrid> grid;
  kit::PlayerCharacter* player = nullptr;

 private:
  int cells_;
};

}  // namespace kit_test
