#include "kit/ai/path_cache.h"

namespace kit::ai {

const std::vector<CellIndex>& PathCache::Find(const std::shared_ptr<const WalkGrid>& grid,
                                              CellIndex start, CellIndex goal, float radius,
                                              double now) {
  // Old paths go now and then, so a long fight keeps only the ones in use.
  if (now - prunedAt_ > 4 * kFreshSeconds || now < prunedAt_) {
    std::erase_if(entries_, [&](const auto& e) {
      return now - e.second.madeAt >= kFreshSeconds || now < e.second.madeAt;
    });
    prunedAt_ = now;
  }
  Entry& e = entries_[Key(grid.get(), start.x, start.y, goal.x, goal.y, radius)];
  bool fresh = !e.grid.expired() && e.grid.lock() == grid && now >= e.madeAt &&
               now - e.madeAt < kFreshSeconds;
  if (!fresh) {
    e.grid = grid;
    e.madeAt = now;
    e.path = grid ? grid->Smooth(grid->FindPath(start, goal), radius) : std::vector<CellIndex>{};
    ++found_;
  }
  return e.path;
}

void PathCache::Clear() {
  entries_.clear();
  prunedAt_ = 0;
  found_ = 0;
}

PathCache& PathCache::Shared() {
  static PathCache cache;
  return cache;
}

}  // namespace kit::ai
