/*
 * Keeps the enabled navigation components in the order they were enabled, so the last live one
 * answers for the level now shown. Enabling removes any old entry before appending, which moves a
 * component to the end without a duplicate.
 */
#include "kit/ai/navigation.h"

#include <vector>

namespace kit::ai {

namespace {
std::vector<engine::Weak<LevelNavigation>>& Live() {
  static std::vector<engine::Weak<LevelNavigation>> live;
  return live;
}
}  // namespace

LevelNavigation* LevelNavigation::Active() {
  auto& live = Live();
  std::erase_if(live, [](const engine::Weak<LevelNavigation>& w) {
    return !w || !w->isActiveAndEnabled() || w->destroyed();
  });
  return live.empty() ? nullptr : live.back().get();
}

void LevelNavigation::OnEnable() {
  std::erase_if(Live(), [this](const engine::Weak<LevelNavigation>& w) { return w == this; });
  Live().emplace_back(this);
}

void LevelNavigation::OnDisable() {
  std::erase_if(Live(), [this](const engine::Weak<LevelNavigation>& w) { return w == this; });
}

}  // namespace kit::ai
