// Paths shared between enemies. Enemy behaviour asks the cache rather than the grid: enemies
// that stand in one cell and head for one goal cell get one path, found once, while it is
// fresh. Pure computation over the grid; it is used on the main thread only.
#pragma once
#include <memory>
#include <vector>

#include "kit/ai/grid_path.h"

namespace kit::ai {

class PathCache {
 public:
  // How long a found path is handed out again, in seconds of the clock given to Find.
  static constexpr double kFreshSeconds = 0.25;

  // grid->Smooth(grid->FindPath(start, goal), radius), or the same path found for the same
  // grid, cells and radius less than kFreshSeconds before `now`. The reference holds until the
  // next Find or Clear.
  const std::vector<CellIndex>& Find(const std::shared_ptr<const WalkGrid>& grid, CellIndex start,
                                     CellIndex goal, float radius, double now);
  // Paths found on the grid (not handed out again) since the cache was made or cleared.
  int found() const { return found_; }
  // Forgets every path.
  void Clear();
  // The cache enemy behaviour shares.
  static PathCache& Shared();

 private:
  struct Entry {
    const WalkGrid* key = nullptr;
    std::weak_ptr<const WalkGrid> grid;  // a grid made later at the same address is not it
    CellIndex start{0}, goal{0};
    float radius = 0.f;
    double madeAt = 0;
    std::vector<CellIndex> path;
  };
  bool Fresh(const Entry& e, const std::shared_ptr<const WalkGrid>& grid, double now) const;
  // A flat list: the paths fresh at one time are a few dozen at most, and a stale entry is
  // reused with its path's storage.
  std::vector<Entry> entries_;
  int found_ = 0;
};

}  // namespace kit::ai
