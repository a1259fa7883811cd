// The real "Game" scene loaded for one mission, for tests of what its enemies fight with.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "kit/ai/wave_spawner.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"

namespace mission_test {

// The shown level's one spawner after the first frame of `mission` in `mode`, on a fresh process
// state (nullptr, with a failure, when there is not exactly one).
inline kit::ai::WaveSpawner* ShownSpawner(int mode, int mission) {
  test_support::ResetForTests();
  scenes::RegisterScenes();
  engine::Prefs::SetInt("SELECTEDMODEINDEX", mode);
  engine::Prefs::SetInt("SELECTEDLEVELINDEX", mission);
  engine::SceneManager::LoadImmediately("Game");
  engine::RunFrame(1.0 / 60.0, {});
  std::vector<kit::ai::WaveSpawner*> spawners;
  for (engine::GameObject* root : engine::SceneManager::RootObjects())
    root->GetComponentsInChildren(spawners);
  EXPECT_EQ(spawners.size(), 1u);
  return spawners.size() == 1 ? spawners[0] : nullptr;
}

}  // namespace mission_test
