// One mission frame on the largest shipped level with live enemies hunting the player: their
// behaviour (sight rays, A* paths, bursts), the physics world and the level's colliders, for
// 25, 50, 100 and 200 enemies. The same frame with the behaviour switched off shows what the
// behaviour itself costs, and a corner-to-corner path on that level's grid what one path costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/ai/enemy_ai.h"
#include "kit/ai/navigation.h"
#include "kit/ai/path_cache.h"
#include "kit/ai/wave_spawner.h"
#include "kit/enemy.h"
#include "kit/hooks.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "scenes/level_builder.h"

namespace {

struct Fight {
  kit::PlayerCharacter* player = nullptr;
  std::vector<kit::ai::EnemyAI*> ais;
};

Fight Build(bool behaviour, int enemies = 25) {
  engine::ResetWorld();
  engine::Time::Reset();
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
  kit::InstallHooks(nullptr);
  static const std::vector<scenes::LevelMap> maps = scenes::LoadShippedLevels();
  Fight f;
  engine::GameObject::Create("PhysicsWorld")->AddComponent<kit::PhysicsWorld>();
  auto* level = engine::GameObject::Create("levels9");
  scenes::BuildLevel(level, maps.back(), 3);
  engine::GameObject* start = level->FindChild("StartingPoint");
  f.player = kit::CreatePlayer(nullptr, start->transform().position());
  f.player->invulnerable = true;
  engine::WakeNewObjects();
  auto* spawner = level->FindChild("EnemySpawner")->GetComponent<kit::ai::WaveSpawner>();
  // More enemies than the level has spots: the extra ones stand in rings round the level's
  // own spots, on the nearest walkable cell.
  const std::vector<kit::ai::SpawnSpot> own = spawner->spots;
  const kit::ai::WalkGrid* grid = kit::ai::LevelNavigation::Active()->grid.get();
  spawner->spots.clear();
  for (int i = 0; i < enemies; ++i) {
    kit::ai::SpawnSpot s = own[size_t(i) % own.size()];
    static const glm::ivec2 kAround[] = {{2, 0}, {-2, 0}, {0, 2},  {0, -2},
                                         {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};
    int ring = i / int(own.size());
    if (ring > 0) {
      glm::ivec2 at = grid->CellAt(s.position);
      glm::ivec2 c = at + kAround[(ring - 1) % 8] * (1 + (ring - 1) / 8);
      if (auto w = grid->NearestWalkable(c, grid->Area(at)); w && *w != at)
        s.position = grid->Center(*w);
    }
    spawner->spots.push_back(s);
  }
  spawner->SpawnAll();
  for (int i = 0; i < 5; ++i) engine::RunFrame(1.0 / 60);
  for (kit::Enemy* e : spawner->enemies())
    if (auto* ai = e->GetComponent<kit::ai::EnemyAI>()) {
      ai->HearNoise(f.player->transform().position());  // everyone comes for the player
      ai->SetEnabled(behaviour);
      f.ais.push_back(ai);
    }
  return f;
}

void MissionFrame(benchmark::State& state, bool behaviour, int enemies) {
  Fight f = Build(behaviour, enemies);
  kit::ai::PathCache::Shared().Clear();
  int frame = 0;
  for (auto _ : state) {
    // The player runs a loop, so the enemies keep finding new paths.
    f.player->SetScriptedMove({(frame / 90) % 2 ? 1.f : -1.f, 0.6f}, 0.1);
    engine::RunFrame(1.0 / 60);
    ++frame;
  }
  long long paths = 0, shots = 0;
  for (auto* ai : f.ais) paths += ai->pathsComputed(), shots += ai->shotsFired();
  state.counters["enemies"] = double(f.ais.size());
  state.counters["cores"] = double(std::thread::hardware_concurrency());
  state.counters["paths/frame"] = double(paths) / double(std::max(frame, 1));
  state.counters["found/frame"] =
      double(kit::ai::PathCache::Shared().found()) / double(std::max(frame, 1));
  state.counters["shots/frame"] = double(shots) / double(std::max(frame, 1));
  engine::ResetWorld();
}

void BM_HuntingEnemies(benchmark::State& state) {
  MissionFrame(state, true, int(state.range(0)));
}
// A fixed stretch of the fight, the same frames in every run: the cost of a frame changes as
// the enemies close in, so a run that went on for as long as the machine allowed would measure
// another part of the fight on a busier machine.
constexpr int kFightFrames = 600;
BENCHMARK(BM_HuntingEnemies)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(kFightFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_StandingEnemies(benchmark::State& state) {
  MissionFrame(state, false, int(state.range(0)));
}
BENCHMARK(BM_StandingEnemies)
    ->Arg(25)
    ->Arg(200)
    ->Iterations(kFightFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_PathAcrossTheLargestLevel(benchmark::State& state) {
  Fight f = Build(false);
  const kit::ai::WalkGrid* grid = kit::ai::LevelNavigation::Active()->grid.get();
  auto from = grid->NearestWalkable({1, grid->height() - 2}, 1).value();
  auto to = grid->NearestWalkable({grid->width() - 2, 4}, 1).value();
  size_t length = 0;
  for (auto _ : state) {
    auto path = grid->Smooth(grid->FindPath(from, to));
    length = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["waypoints"] = double(length);
  engine::ResetWorld();
}
BENCHMARK(BM_PathAcrossTheLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
