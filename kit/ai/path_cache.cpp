/*
 * Finds smoothed paths and keeps them in a flat list that is scanned for the same grid, cells and
 * radius. A miss or a stale match runs the grid's search and stores the result over an old entry
 * where one can be reused.
 */
#include "kit/ai/path_cache.h"

namespace kit::ai {

bool PathCache::Fresh(const Entry& e, const std::shared_ptr<const WalkGrid>& grid,
                      double now) const {
  // The expiry test matters for a null grid: its weak pointer locks to null and would compare
  // equal, but counts as expired, so it is never fresh.
  return !e.grid.expired() && e.grid.lock() == grid && now >= e.madeAt &&
         now - e.madeAt < kFreshSeconds;
}

const std::vector<CellIndex>& PathCache::Find(const std::shared_ptr<const WalkGrid>& grid,
                                              CellIndex start, CellIndex goal, float radius,
                                              double now) {
  Entry* same = nullptr;
  Entry* spare = nullptr;
  for (Entry& e : entries_) {
    if (e.key == grid.get() && e.start == start && e.goal == goal && e.radius == radius) {
      same = &e;
      break;
    }
    if (!spare && (e.grid.expired() || now < e.madeAt || now - e.madeAt >= kFreshSeconds))
      spare = &e;
  }
  if (same && Fresh(*same, grid, now)) return same->path;
  // A stale match is refilled in place, so no question gets two entries.
  Entry& e = same ? *same : spare ? *spare : entries_.emplace_back();
  e.key = grid.get();
  e.grid = grid;
  e.start = start;
  e.goal = goal;
  e.radius = radius;
  e.madeAt = now;
  e.path = grid ? grid->Smooth(grid->FindPath(start, goal), radius) : std::vector<CellIndex>{};
  ++found_;
  return e.path;
}

void PathCache::Clear() {
  entries_.clear();
  found_ = 0;
}

PathCache& PathCache::Shared() {
  static PathCache cache;
  return cache;
}

}  // namespace kit::ai
