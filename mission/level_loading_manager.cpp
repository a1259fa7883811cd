/*
 * Prepares the chosen mission when the scene is created. The saved mode and mission select one
 * level object, whose start point then places the player, and the mission number alone selects the
 * kill target handed to the controller.
 */
#include "mission/level_loading_manager.h"

#include "core/save_keys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "mission/game_manager.h"
#include "mission/mission_tables.h"

namespace mission {

using engine::Prefs;
namespace keys = core::keys;

// Mode 2 with mission 13 gives 13 - 11 = 2, the third entry; mode 2 with mission 5 gives -6, so
// none.
std::optional<size_t> ChosenLevelIndex(size_t levelCount) {
  const int32_t mode = Prefs::GetInt(keys::kSelectedModeIndex);
  if (mode < 1 || mode > core::kModeCount) return std::nullopt;
  // Widened: inconsistent saved data must neither overflow nor index outside the list.
  const int64_t index =
      int64_t{Prefs::GetInt(keys::kSelectedLevelIndex)} - core::FirstMissionOfMode(mode);
  if (index < 0 || index >= static_cast<int64_t>(levelCount)) return std::nullopt;
  return static_cast<size_t>(index);
}

void LevelLoadingManager::HideAllLevels() {
  for (engine::GameObject* level : levels)
    if (level) level->SetActive(false);
}

void LevelLoadingManager::Awake() {
  // Hiding comes before showing, and both before the StartingPoint search, so that the search
  // meets the chosen level's point.
  HideAllLevels();

  if (auto index = ChosenLevelIndex(levels.size()))
    if (levels[*index]) levels[*index]->SetActive(true);

  GameManager* manager = GameManager::Instance.get();
  engine::GameObject* player = manager ? manager->fpsPlayer : nullptr;
  if (engine::GameObject* start = engine::GameObject::Find("StartingPoint")) {
    if (player) player->transform().SetPosition(start->transform().position());
  } else {
    engine::Log::Warning("no active StartingPoint: the player stays where the scene put it");
  }

  currentLevel = Prefs::GetInt(keys::kSelectedLevelIndex);
  if (!manager) {
    engine::Log::Warning("mission setup found no mission controller");
    return;
  }
  // Must precede UpdateText, which displays the target. A mission outside 1..30 leaves
  // totalEnemies as it was.
  if (auto target = KillTargetFor(currentLevel)) manager->totalEnemies = *target;
  manager->UpdateText();
}

}  // namespace mission
