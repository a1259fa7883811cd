// A fair start on every shipped map: from no spawn can an enemy see the player standing on
// the start point, through the level's real colliders, within the farthest any mode sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/ai/navigation.h"
#include "kit/enemy.h"
#include "kit/hooks.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "scenes/level_builder.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;

scenes::LevelMap& MapUnderTest() {
  static scenes::LevelMap m;
  return m;
}

void BuildSightScene(engine::Scene&) {
  GameObject::Create("PhysicsWorld")->AddComponent<kit::PhysicsWorld>();
  scenes::BuildLevel(GameObject::Create("level"), MapUnderTest(), 3);
  kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
}

class LevelStartSightTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::SceneManager::Register("SightTest", BuildSightScene);
  }
};

TEST_F(LevelStartSightTest, NoSpawnSeesTheStartPoint) {
  const float farthest = scenes::DifficultyForMode(3).sightRange;
  for (const scenes::LevelMap& m : scenes::LoadShippedLevels()) {
    MapUnderTest() = m;
    engine::SceneManager::LoadImmediately("SightTest");
    GameObject* start = GameObject::Find("StartingPoint");
    ASSERT_NE(start, nullptr) << m.file;
    kit::PlayerCharacter* player = kit::PlayerCharacter::Current();
    player->transform().SetPosition(start->transform().position());
    for (int i = 0; i < 3; ++i) engine::RunFrame(1.0 / 60.0);
    auto* nav = kit::ai::LevelNavigation::Active();
    ASSERT_NE(nav, nullptr) << m.file;
    kit::PhysicsWorld* world = kit::PhysicsWorld::Current();
    // Eyes as high above the feet as those of the first wave.
    ASSERT_FALSE(kit::Enemy::All().empty()) << m.file;
    kit::Enemy* first = kit::Enemy::All().front();
    const float eyeHeight = first->eyePosition().y - first->position().y;
    // Where an enemy looks for the player: the eyes and the chest.
    const glm::vec3 targets[] = {player->eyePosition(),
                                 start->transform().position() + glm::vec3(0.f, 1.f, 0.f)};
    for (const scenes::SpawnCell& s : m.spawns) {
      glm::vec3 eye = nav->grid->Center({s.x, s.y}) + glm::vec3(0.f, eyeHeight, 0.f);
      for (glm::vec3 target : targets) {
        glm::vec3 d = target - eye;
        float dist = glm::length(d);
        if (dist > farthest) continue;
        kit::RayHit hit;
        EXPECT_TRUE(world->Raycast(eye, d, dist - 0.05f, hit, kit::layer::kStatic))
            << m.file << ": the spawn at column " << s.x << ", row " << s.y << " (wave " << s.wave
            << ") sees the start " << dist << " units away";
      }
    }
  }
}

}  // namespace
