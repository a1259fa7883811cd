// A small mission scene for the mission tests: the controller with its panels and labels,
// mission setup with its level objects, and the player. Built fresh for every test on an
// in-memory store.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "mission/game_manager.h"
#include "mission/level_loading_manager.h"
#include "tests/support/reset.h"

namespace mission_test {

using engine::GameObject;
using mission::GameManager;

// Owns sequences the way the kit's player character owns the failure sequence.
class SequenceOwner : public engine::Component {};

struct MissionScene {
  GameManager* gm = nullptr;
  mission::LevelLoadingManager* setup = nullptr;
  std::vector<GameObject*> levels;
  GameObject* player = nullptr;
  SequenceOwner* owner = nullptr;
};

inline MissionScene& Current() {
  static MissionScene s;
  return s;
}

inline engine::Text* AddLabel(GameObject* parent, const std::string& name) {
  return GameObject::Create(name, parent)->AddComponent<engine::Text>();
}

// Builds the scene; levelCount level objects, each with a StartingPoint at (index, 0, 0).
inline void BuildMissionScene(int levelCount) {
  MissionScene& s = Current();
  s = {};
  auto* gmObj = GameObject::Create("GameManager");
  s.gm = gmObj->AddComponent<GameManager>();
  auto* setupObj = GameObject::Create("LevelLoadingManager");
  s.setup = setupObj->AddComponent<mission::LevelLoadingManager>();
  for (int i = 0; i < levelCount; ++i) {
    auto* level = GameObject::Create("levels" + std::to_string(i), setupObj);
    GameObject::Create("StartingPoint", level)->transform().localPosition = {float(i), 0.f, 0.f};
    s.levels.push_back(level);
    s.setup->levels.push_back(level);
  }
  s.player = GameObject::Create("fpsPlayer");
  s.player->transform().localPosition = {-50.f, 0.f, -50.f};
  s.gm->fpsPlayer = s.player;

  auto* ui = GameObject::Create("UI");
  auto panel = [&](const char* name) {
    auto* p = GameObject::Create(name, ui);
    p->SetActive(false);
    return p;
  };
  s.gm->uiCanvas = GameObject::Create("uiCanvas", ui);
  s.gm->gamePlayPanel = GameObject::Create("gamePlayPanel", ui);
  s.gm->pausePanel = panel("pausePanel");
  s.gm->levelCompletePanel = panel("levelCompletePanel");
  s.gm->levelFailPanel = panel("levelFailPanel");
  s.gm->loadingPanel = panel("loadingPanel");
  s.gm->shopPanel = panel("shopPanel");
  s.gm->changeView = panel("changeView");
  s.gm->enemyKilledText = AddLabel(ui, "enemyKilledText");
  s.gm->headShotText = AddLabel(ui, "headShotText");
  s.gm->cashRewardText = AddLabel(ui, "cashRewardText");
  s.gm->goldRewardText = AddLabel(ui, "goldRewardText");
  s.gm->shieldCountText = AddLabel(ui, "shieldCountText");
  s.gm->healthFillImage = GameObject::Create("healthFillImage", ui)->AddComponent<engine::Image>();
  s.gm->shieldHalthFillImage =
      GameObject::Create("shieldHalthFillImage", ui)->AddComponent<engine::Image>();
  s.gm->doubleRewardButton =
      GameObject::Create("doubleRewardButton", ui)->AddComponent<engine::Button>();
  s.owner = GameObject::Create("Owner")->AddComponent<SequenceOwner>();
}

// Fresh store, world and time; "Game" and "Mode-1" are registered as test scenes.
class MissionTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::SceneManager::Register("Game",
                                   [this](engine::Scene&) { BuildMissionScene(levelCount); });
    engine::SceneManager::Register("Mode-1", [](engine::Scene&) {});
    engine::SceneManager::Register("MainMenu", [](engine::Scene&) {});
  }
  // Loads "Game" at once (its controller and setup wake) and runs one frame.
  MissionScene& Load() {
    engine::SceneManager::LoadImmediately("Game");
    Frames(1);
    return Current();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0);
  }
  static void Seconds(double s) { Frames(int(s * 60.0 + 0.5)); }
  static int Int(const char* key) { return engine::Prefs::GetInt(key); }
  static void SetInt(const std::string& key, int v) { engine::Prefs::SetInt(key, v); }

  int levelCount = 10;
};

}  // namespace mission_test
