// Mission setup of the "Game" scene. The engine calls its creation step; it reads the chosen
// mode and mission from Prefs and calls into the mission controller (GameManager).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/object.h"

namespace mission {

// The entry of a list of levelCount level objects that the saved mode and mission choose
// (mission number minus 1, 11 or 21 for modes 1, 2, 3); none for another mode or an index
// outside the list.
std::optional<size_t> ChosenLevelIndex(size_t levelCount);

class LevelLoadingManager : public engine::Component {
 public:
  // Level objects: entry p - 1 belongs to position p (1..10) within a mode.
  std::vector<engine::GameObject*> levels;

  // Hides every entry of levels, first to last.
  void HideAllLevels();

 protected:
  // Setup, once per load of "Game", after the mission controller registered: shows the
  // chosen level object, moves the player to its "StartingPoint", sets the kill target.
  void Awake() override;

 private:
  int32_t currentLevel = 0;  // mission number read at setup
};

}  // namespace mission
