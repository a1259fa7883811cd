/*
 * Checks a grid's path search, line smoothing, cell conversion, cover search and nearest-cell
 * lookup on small maps drawn as text. Most tests turn rows of characters into a grid, ask one
 * question of it and compare the answer with a cell or count worked out by hand. Paths also go
 * through a shared step-by-step check, and the nearest-cell lookup is compared with a plain ring
 * scan. Row and column in the text are the cell's y and x, so an expected cell can be read
 * straight off the drawing.
 */
#include "kit/ai/grid_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using kit::ai::CellIndex;
using kit::ai::Cover;
using kit::ai::WalkGrid;

// '.' ground (area 1), 'h' platform (area 2), '#' blocked, 'c' low cover, 'C' tall cover.
WalkGrid Grid(const std::vector<std::string>& rows, float cell = 1.f) {
  // The first row sets the width, so there must be at least one row and none may be longer than
  // it. Cells left without an area, such as '#', stay blocked.
  WalkGrid g(int(rows[0].size()), int(rows.size()), cell, {0.f, 0.f, 0.f});
  for (int y = 0; y < int(rows.size()); ++y)
    for (int x = 0; x < int(rows[y].size()); ++x) {
      char c = rows[y][x];
      if (c == '.') g.SetArea({x, y}, 1);
      if (c == 'h') g.SetArea({x, y}, 2), g.SetFloorHeight({x, y}, 1.5f);
      // Cover characters set no area, so a crate blocks walking as well as giving cover.
      if (c == 'c') g.SetCover({x, y}, Cover::Low);
      if (c == 'C') g.SetCover({x, y}, Cover::Tall);
    }
  return g;
}

// Every step of a path moves to a neighbour, stays walkable and never cuts a corner.
void ExpectValidPath(const WalkGrid& g, const std::vector<CellIndex>& path) {
  // An empty path passes without a single check, so callers assert that it is not empty first.
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_TRUE(g.Walkable(path[i])) << "step " << i;
    if (i == 0) continue;
    CellIndex d = path[i] - path[i - 1];
    EXPECT_LE(std::max(std::abs(d.x), std::abs(d.y)), 1) << "step " << i;
    // A diagonal needs both cells beside it open: going from (1,1) to (2,2) requires (2,1) and
    // (1,2).
    if (d.x != 0 && d.y != 0) {
      EXPECT_TRUE(g.Walkable(path[i - 1] + CellIndex(d.x, 0))) << "corner cut at " << i;
      EXPECT_TRUE(g.Walkable(path[i - 1] + CellIndex(0, d.y))) << "corner cut at " << i;
    }
  }
}

TEST(WalkGrid, FindsShortestPathAroundWalls) {
  WalkGrid g = Grid({
      "#########",
      "#.......#",
      "#.#####.#",
      "#.#.#.#.#",
      "#.#.#.#.#",
      "#...#...#",
      "#########",
  });
  // Two cells down, two left, four up, six right, four down, two left and two up make 22 moves,
  // and the start cell makes 23.
  auto path = g.FindPath({3, 3}, {5, 3});
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), CellIndex(3, 3));
  EXPECT_EQ(path.back(), CellIndex(5, 3));
  ExpectValidPath(g, path);
  // Down, along the left corridor, over the top and down the right one: the only way round.
  EXPECT_EQ(path.size(), 23u);
}

// Searches share their working memory: one after another, on grids large and small, with and
// without a way through, each still finds its own grid's shortest path.
TEST(WalkGrid, SearchesOneAfterAnotherOnOtherGridsFindTheirOwnPaths) {
  WalkGrid maze = Grid({
      "#########",
      "#.......#",
      "#.#####.#",
      "#.#.#.#.#",
      "#.#.#.#.#",
      "#...#...#",
      "#########",
  });
  WalkGrid open(60, 40, 1.f, glm::vec3(0.f));
  // Column 30 is blocked except at y = 39, so crossing means going down to the last row and back
  // up.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) open.SetArea({x, y}, x == 30 && y < 39 ? 0 : 1);
  WalkGrid shut = Grid({"#..#..#"});
  const auto first = maze.FindPath({3, 3}, {5, 3});
  ASSERT_EQ(first.size(), 23u);
  // The order matters: a large search, then a failed one, then a small one, so leftovers from any
  // of them would show in the next. Repeats must match cell for cell, which also holds ties
  // between equally short paths to one fixed choice.
  for (int round = 0; round < 3; ++round) {
    auto across = open.FindPath({2, 2}, {58, 2});
    ASSERT_FALSE(across.empty());
    EXPECT_EQ(across.back(), CellIndex(58, 2));
    ExpectValidPath(open, across);
    EXPECT_TRUE(shut.FindPath({1, 0}, {4, 0}).empty());
    EXPECT_EQ(maze.FindPath({3, 3}, {5, 3}), first);
    EXPECT_EQ(open.FindPath({2, 2}, {58, 2}), across);
  }
}

TEST(WalkGrid, NoPathCases) {
  WalkGrid g = Grid({
      "#######",
      "#..#..#",
      "#..#hh#",
      "#######",
  });
  EXPECT_TRUE(g.FindPath({1, 1}, {4, 1}).empty()) << "walled off";
  EXPECT_TRUE(g.FindPath({1, 1}, {3, 1}).empty()) << "goal blocked";
  EXPECT_TRUE(g.FindPath({0, 0}, {1, 1}).empty()) << "start blocked";
  EXPECT_TRUE(g.FindPath({1, 1}, {40, 40}).empty()) << "goal outside";
  // The two cells touch, but their areas differ (1 and 2), and a path does not cross from one area
  // to another.
  EXPECT_TRUE(g.FindPath({5, 1}, {5, 2}).empty()) << "ground to platform";
  EXPECT_EQ(g.FindPath({4, 2}, {5, 2}).size(), 2u) << "along the platform";
  // A path includes its start, so going nowhere is one cell, not an empty result that would read
  // as failure.
  EXPECT_EQ(g.FindPath({1, 1}, {1, 1}).size(), 1u);
}

TEST(WalkGrid, DiagonalsDoNotSqueezeBetweenCorners) {
  WalkGrid g = Grid({
      "####",
      "#.##",
      "##.#",
      "####",
  });
  EXPECT_TRUE(g.FindPath({1, 1}, {2, 2}).empty());
}

TEST(WalkGrid, SmoothKeepsCornersAndDropsStraightRuns) {
  WalkGrid g = Grid({
      "##########",
      "#........#",
      "#........#",
      "#######..#",
      "#........#",
      "##########",
  });
  auto path = g.FindPath({1, 1}, {1, 4});
  ASSERT_FALSE(path.empty());
  auto smooth = g.Smooth(path, 0.3f);
  EXPECT_LT(smooth.size(), path.size());
  EXPECT_EQ(smooth.front(), path.front());
  EXPECT_EQ(smooth.back(), path.back());
  // Legs are tested with the same 0.3 that was given to Smooth; another value would ask a
  // different question.
  for (size_t i = 1; i < smooth.size(); ++i)
    EXPECT_TRUE(g.LineWalkable(smooth[i - 1], smooth[i], 0.3f)) << "leg " << i;
  EXPECT_FALSE(g.LineWalkable({1, 1}, {1, 4}, 0.3f));
}

TEST(WalkGrid, CellsAndCentresRoundTrip) {
  WalkGrid g(10, 8, 2.f, {-10.f, 0.5f, -8.f});
  g.SetArea({3, 4}, 1);
  g.SetFloorHeight({3, 4}, 1.f);
  // A centre is origin + (index + 0.5) * cell size: x = -10 + 3.5 * 2 = -3 and z = -8 + 4.5 * 2 =
  // 1. The height is the origin's 0.5 plus the cell's 1.
  glm::vec3 c = g.Center({3, 4});
  EXPECT_FLOAT_EQ(c.x, -3.f);
  EXPECT_FLOAT_EQ(c.y, 1.5f);
  EXPECT_FLOAT_EQ(c.z, 1.f);
  EXPECT_EQ(g.CellAt(c), CellIndex(3, 4));
  // Just left of the origin, -0.1 / 2 must round down to -1; cutting toward zero would put the
  // point in column 0, inside the grid.
  EXPECT_EQ(g.CellAt({-10.1f, 0.f, -8.f}), CellIndex(-1, 0));
  EXPECT_EQ(g.NearestWalkable({0, 0}).value(), CellIndex(3, 4));
  // The only walkable cell, (3,4), lies in ring 4, beyond the radius of 2.
  EXPECT_FALSE(g.NearestWalkable({0, 0}, 1, 2).has_value());
}

TEST(WalkGrid, CoverHidesFromTheThreatSideOnly) {
  WalkGrid g = Grid({
      "###########",
      "#.........#",
      "#....c....#",
      "#.........#",
      "###########",
  });
  // Threat to the east: the cell west of the crate is hidden, the one east of it is not.
  auto cover = g.FindCover({3, 2}, g.Center({9, 2}), 4, 2.f);
  ASSERT_TRUE(cover.has_value());
  EXPECT_EQ(*cover, CellIndex(4, 2));
  auto fromWest = g.FindCover({8, 2}, g.Center({1, 2}), 4, 2.f);
  ASSERT_TRUE(fromWest.has_value());
  EXPECT_EQ(*fromWest, CellIndex(6, 2));
  // The hidden cell (4,2) is three columns away, and a radius of 1 reaches only column 2.
  EXPECT_FALSE(g.FindCover({1, 1}, g.Center({9, 2}), 1, 2.f).has_value()) << "out of range";
}

// The ring search as plainly as it can be written, for comparison.
std::optional<CellIndex> NearestByBruteForce(const WalkGrid& g, CellIndex from, int maxRadius) {
  // Rings come before straight distance: an offset of (3,3) in ring 3 wins over (4,0) in ring 4,
  // though 18 is more than 16. Within a ring the smallest squared distance wins, and the strict
  // comparison leaves ties to the lowest y, then the lowest x. The real search must break ties the
  // same way to match.
  if (g.Walkable(from)) return from;
  for (int r = 1; r <= maxRadius; ++r) {
    std::optional<CellIndex> best;
    int bestD = 1 << 30;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (std::max(std::abs(dx), std::abs(dy)) == r && g.Walkable(from + CellIndex(dx, dy)) &&
            dx * dx + dy * dy < bestD)
          bestD = dx * dx + dy * dy, best = from + CellIndex(dx, dy);
    if (best) return best;
  }
  return std::nullopt;
}

TEST(WalkGrid, NearestWalkableFindsTheNearestRingFromAnywhere) {
  WalkGrid g = Grid({
      "#######",
      "#.#...#",
      "###.#.#",
      "#.....#",
      "#######",
  });
  // Starts reach six cells past each side of the 7 by 5 grid. From (-6,-6) the nearest open cell,
  // (1,1), is in ring 7, so radius 8 finds it while 0, 1 and 3 find nothing.
  for (int y = -6; y < 11; ++y)
    for (int x = -6; x < 13; ++x)
      for (int r : {0, 1, 3, 8}) {
        auto got = g.NearestWalkable({x, y}, 0, r);
        auto want = NearestByBruteForce(g, {x, y}, r);
        ASSERT_EQ(got.has_value(), want.has_value()) << x << "," << y << " r " << r;
        if (want) {
          EXPECT_EQ(*got, *want) << x << "," << y << " r " << r;
        }
      }
  // Far off the grid, with any radius: no overflow, and the answer is still the nearest cell.
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  EXPECT_FALSE(g.NearestWalkable({kMin, kMin}, 0, 8).has_value());
  // Adding the radius to this start would overflow an int. Cells (5,1), (5,2) and (5,3) all share
  // the nearest ring, and only the row difference, tiny beside the column distance, decides for
  // (5,3).
  EXPECT_EQ(g.NearestWalkable({kMax, 3}, 0, kMax), CellIndex(5, 3));
  EXPECT_EQ(g.NearestWalkable({kMin / 2, kMin / 2}, 0, kMax), CellIndex(1, 1));
  EXPECT_FALSE(g.NearestWalkable({kMax, kMax}, 0, 100).has_value());
}

TEST(WalkGrid, PointsThatAreNotNumbersOrFarAwayLieOffTheGrid) {
  WalkGrid g(10, 8, 2.f, {0.f, 0.f, 0.f});
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  // Converting NaN or a float beyond int's range to int is undefined in C++, so such values need
  // handling before the conversion. The first and third points have an ordinary z: one bad
  // coordinate is enough to put the cell outside.
  for (glm::vec3 p : {glm::vec3(nan, 0.f, 1.f), glm::vec3(inf, 0.f, -inf),
                      glm::vec3(3e38f, 0.f, 2.f), glm::vec3(-3e38f, 0.f, 1e30f)}) {
    CellIndex c = g.CellAt(p);
    EXPECT_FALSE(g.Inside(c)) << c.x << "," << c.y;
    EXPECT_FALSE(g.NearestWalkable(c, 0, 1000).has_value());
  }
}

}  // namespace
