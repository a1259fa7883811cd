// The walk grid of the level being played. Level code puts a LevelNavigation on each level
// object; enemy behaviour and the bot ask Active() for the grid of the level now shown.
#pragma once
#include <memory>

#include "engine/object.h"
#include "kit/ai/grid_path.h"

namespace kit::ai {

class LevelNavigation : public engine::Component {
 public:
  std::shared_ptr<const WalkGrid> grid;

  // The most recently shown LevelNavigation that is still active, or nullptr.
  static LevelNavigation* Active();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kit::ai
