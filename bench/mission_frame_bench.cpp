// One mission frame with 25 enemy bodies: physics step, enemy movement, the player's shots
// through the physics world and the game's rules at the kit's hooks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/enemy.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "mission/game_manager.h"
#include "mission/kit_rules.h"

namespace {

constexpr int kEnemies = 25;

struct Mission {
  kit::PlayerCharacter* player = nullptr;
  std::vector<kit::Enemy*> enemies;
};

Mission Build() {
  engine::ResetWorld();
  engine::Time::Reset();
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
  engine::Prefs::SetInt("5Equipped", 1);
  engine::Prefs::SetInt("SELECTEDWEAPON", 5);
  engine::SceneManager::Register("Mode-1", [](engine::Scene&) {});
  mission::InstallKitRules();
  Mission m;
  engine::GameObject::Create("Physics")->AddComponent<kit::PhysicsWorld>();
  auto* floor = engine::GameObject::Create("Floor");
  floor->transform().SetPosition({0.f, -0.5f, 0.f});
  floor->AddComponent<kit::Collider>()->SetBox({200.f, 1.f, 200.f});
  for (int i = 0; i < 12; ++i) {  // walls and crates round the arena
    auto* b = engine::GameObject::Create("Crate");
    b->transform().SetPosition({std::cos(i * 0.52f) * 30.f, 1.f, std::sin(i * 0.52f) * 30.f});
    b->AddComponent<kit::Collider>()->SetBox({3.f, 2.f, 3.f});
  }
  auto* gm = engine::GameObject::Create("GameManager")->AddComponent<mission::GameManager>();
  gm->totalEnemies = 1000;
  m.player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  gm->fpsPlayer = m.player->gameObject();
  for (int i = 0; i < kEnemies; ++i) {
    float a = i * 6.283f / kEnemies;
    m.enemies.push_back(kit::CreateEnemy(nullptr, {std::cos(a) * 15.f, 0.f, std::sin(a) * 15.f}));
  }
  for (int i = 0; i < 10; ++i) engine::RunFrame(1.0 / 60);
  kit::Weapon* w = m.player->weapons()->current();
  w->fireRate = 1000.f;  // a shot every frame
  w->spread = 0.5f;
  return m;
}

// Enemies walk round the player, who fires one shot a frame at one of them.
void Step(Mission& m, int frame) {
  for (size_t i = 0; i < m.enemies.size(); ++i) {
    kit::Enemy* e = m.enemies[i];
    if (e->dead()) continue;
    float a = (i * 6.283f / kEnemies) + frame * 0.01f;
    e->MoveToward({std::cos(a) * 15.f, 0.f, std::sin(a) * 15.f});
  }
  kit::Weapon* w = m.player->weapons()->current();
  w->roundsLoaded = w->magazineSize;
  kit::Enemy* target = m.enemies[frame % m.enemies.size()];
  m.player->LookAt(target->gameObject()->FindChild("Body")->transform().position());
  w->Fire();
  engine::RunFrame(1.0 / 60);
}

void BM_MissionFrameLiveEnemies(benchmark::State& state) {
  Mission m = Build();
  for (kit::Enemy* e : m.enemies) e->hitPoints = 1e9f;  // they take the shots and live
  int frame = 0;
  for (auto _ : state) Step(m, frame++);
  engine::ResetWorld();
}
BENCHMARK(BM_MissionFrameLiveEnemies)->Unit(benchmark::kMicrosecond);

void BM_MissionFrameRagdolls(benchmark::State& state) {
  Mission m = Build();
  int frame = 0;
  for (auto _ : state) {
    // Every 2 s of frames the bodies are rebuilt and shot down: tumbling ragdolls, kill
    // reports and headshot tests inside the measured frames.
    if (frame % 120 == 0) {
      state.PauseTiming();
      m = Build();
      for (kit::Enemy* e : m.enemies) e->hitPoints = 1.f;
      state.ResumeTiming();
    }
    Step(m, frame++);
  }
  engine::ResetWorld();
}
BENCHMARK(BM_MissionFrameRagdolls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
