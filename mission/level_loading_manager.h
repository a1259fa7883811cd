// Mission setup of the "Game" scene. The engine calls its creation step; it reads the chosen
// mode and mission from Prefs and calls into the mission controller (GameManager).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/object.h"

namespace mission {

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
