#include "kit/ai/path_cache.h"

#include <gtest/gtest.h>

namespace {

using kit::ai::CellIndex;
using kit::ai::PathCache;
using kit::ai::WalkGrid;

// An open 12x12 grid with a wall across the middle and a gap at its end.
std::shared_ptr<const WalkGrid> Walled() {
  auto g = std::make_shared<WalkGrid>(12, 12, 1.f, glm::vec3(0.f));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) g->SetArea({x, y}, (x == 6 && y < 10) ? 0 : 1);
  return g;
}

TEST(PathCache, OneAnswerWhileFreshTheGridsOwnAfterwardsAndNeverAStaleGrids) {
  PathCache cache;
  auto grid = Walled();
  const CellIndex from{1, 1}, to{10, 1};
  auto want = grid->Smooth(grid->FindPath(from, to), 0.45f);
  ASSERT_FALSE(want.empty());

  EXPECT_EQ(cache.Find(grid, from, to, 0.45f, 10.0), want);
  EXPECT_EQ(cache.Find(grid, from, to, 0.45f, 10.1), want);
  EXPECT_EQ(cache.found(), 1) << "the second enemy gets the first one's path";
  cache.Find(grid, {1, 2}, to, 0.45f, 10.1);
  EXPECT_EQ(cache.found(), 2) << "another start cell is another question";
  cache.Find(grid, from, to, 0.45f, 10.0 + PathCache::kFreshSeconds);
  EXPECT_EQ(cache.found(), 3) << "found again once stale";
  cache.Find(grid, from, to, 0.45f, 1.0);
  EXPECT_EQ(cache.found(), 4) << "a clock set back (a new mission) finds anew";

  // A new level's grid, open everywhere, even if it reuses the old one's address.
  grid.reset();
  auto open = std::make_shared<WalkGrid>(12, 12, 1.f, glm::vec3(0.f));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) open->SetArea({x, y}, 1);
  std::shared_ptr<const WalkGrid> next = open;
  EXPECT_EQ(cache.Find(next, from, to, 0.45f, 1.05), next->Smooth(next->FindPath(from, to), 0.45f));
}

}  // namespace
