#include "kit/ai/grid_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::ai::CellIndex;
using kit::ai::Cover;
using kit::ai::WalkGrid;

// '.' ground (area 1), 'h' platform (area 2), '#' blocked, 'c' low cover, 'C' tall cover.
WalkGrid Grid(const std::vector<std::string>& rows, float cell = 1.f) {
  WalkGrid g(int(rows[0].size()), int(rows.size()), cell, {0.f, 0.f, 0.f});
  for (int y = 0; y < int(rows.size()); ++y)
    for (int x = 0; x < int(rows[y].size()); ++x) {
      char c = rows[y][x];
      if (c == '.') g.SetArea({x, y}, 1);
      if (c == 'h') g.SetArea({x, y}, 2), g.SetFloorHeight({x, y}, 1.5f);
      if (c == 'c') g.SetCover({x, y}, Cover::Low);
      if (c == 'C') g.SetCover({x, y}, Cover::Tall);
    }
  return g;
}

// Every step of a path moves to a neighbour, stays walkable and never cuts a corner.
void ExpectValidPath(const WalkGrid& g, const std::vector<CellIndex>& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_TRUE(g.Walkable(path[i])) << "step " << i;
    if (i == 0) continue;
    CellIndex d = path[i] - path[i - 1];
    EXPECT_LE(std::max(std::abs(d.x), std::abs(d.y)), 1) << "step " << i;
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
  auto path = g.FindPath({3, 3}, {5, 3});
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), CellIndex(3, 3));
  EXPECT_EQ(path.back(), CellIndex(5, 3));
  ExpectValidPath(g, path);
  // Down, along the left corridor, over the top and down the right one: the only way round.
  EXPECT_EQ(path.size(), 23u);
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
  EXPECT_TRUE(g.FindPath({5, 1}, {5, 2}).empty()) << "ground to platform";
  EXPECT_EQ(g.FindPath({4, 2}, {5, 2}).size(), 2u) << "along the platform";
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
  for (size_t i = 1; i < smooth.size(); ++i)
    EXPECT_TRUE(g.LineWalkable(smooth[i - 1], smooth[i], 0.3f)) << "leg " << i;
  EXPECT_FALSE(g.LineWalkable({1, 1}, {1, 4}, 0.3f));
}

TEST(WalkGrid, CellsAndCentresRoundTrip) {
  WalkGrid g(10, 8, 2.f, {-10.f, 0.5f, -8.f});
  g.SetArea({3, 4}, 1);
  g.SetFloorHeight({3, 4}, 1.f);
  glm::vec3 c = g.Center({3, 4});
  EXPECT_FLOAT_EQ(c.x, -3.f);
  EXPECT_FLOAT_EQ(c.y, 1.5f);
  EXPECT_FLOAT_EQ(c.z, 1.f);
  EXPECT_EQ(g.CellAt(c), CellIndex(3, 4));
  EXPECT_EQ(g.CellAt({-10.1f, 0.f, -8.f}), CellIndex(-1, 0));
  EXPECT_EQ(g.NearestWalkable({0, 0}).value(), CellIndex(3, 4));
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
  EXPECT_FALSE(g.FindCover({1, 1}, g.Center({9, 2}), 1, 2.f).has_value()) << "out of range";
}

}  // namespace
