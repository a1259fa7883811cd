// Path finding on a level's walk grid. Level code fills a WalkGrid once per level; enemy
// behaviour and the bot ask it for paths, straight lines and cover. Pure computation: it calls
// nothing outside the standard library and glm.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace kit::ai {

using CellIndex = glm::ivec2;  // (column, row)

// What blocks a cell, for cover: low cover can be shot over, tall cover cannot.
enum class Cover : uint8_t { None, Low, Tall };

// Cells on the XZ plane; cell (0, 0) has its corner at `origin`, columns grow along +X and
// rows along +Z. Each cell is blocked (area 0) or belongs to a walkable area (1, 2, ...);
// characters walk only within the area they stand in (the ground, or one raised platform).
class WalkGrid {
 public:
  WalkGrid() = default;
  // Every cell starts blocked.
  WalkGrid(int width, int height, float cellSize, glm::vec3 origin);

  // Cells across x and z, the edge of a cell in world units, and the world corner of cell (0, 0)
  // (cell x runs along world x, cell y along world z).
  int width() const { return width_; }
  int height() const { return height_; }
  float cellSize() const { return cellSize_; }
  glm::vec3 origin() const { return origin_; }

  // Area of a cell: 0 blocked (also outside the grid), otherwise the walkable area's id.
  void SetArea(CellIndex c, uint8_t area);
  uint8_t Area(CellIndex c) const;
  bool Walkable(CellIndex c) const { return Area(c) != 0; }
  // Height of a cell's walkable surface above origin.y (platforms stand higher).
  void SetFloorHeight(CellIndex c, float h);
  float FloorHeight(CellIndex c) const;
  // Cover made by a blocked cell.
  void SetCover(CellIndex c, Cover kind);
  Cover CoverAt(CellIndex c) const;

  // Whether the cell lies on the grid.
  bool Inside(CellIndex c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
  // The cell under a world point (it may lie outside the grid).
  CellIndex CellAt(glm::vec3 world) const;
  // World centre of a cell, at its floor height.
  glm::vec3 Center(CellIndex c) const;

  // The walkable cell nearest to `from` (itself if walkable), searching rings up to
  // `maxRadius` cells; `area` 0 accepts any area. Nothing when none is found.
  std::optional<CellIndex> NearestWalkable(CellIndex from, uint8_t area = 0,
                                           int maxRadius = 8) const;
  // True when a body of `radius` can walk straight between two cell centres of one area.
  bool LineWalkable(CellIndex a, CellIndex b, float radius = 0.4f) const;
  // Shortest path by A* over the eight neighbours (diagonals only past two open sides), from
  // start to goal inclusive, within the start's area. Empty when either end is blocked, they
  // lie in different areas, or no path exists.
  std::vector<CellIndex> FindPath(CellIndex start, CellIndex goal) const;
  // The path with every waypoint dropped that a straight walk from the previous one passes.
  std::vector<CellIndex> Smooth(const std::vector<CellIndex>& path, float radius = 0.4f) const;

  // A walkable cell next to cover that hides a body there from `threat` (world point): the
  // cover lies between them. Among those within `maxRange` cells of `from` and in its area,
  // the one nearest `from` whose distance to the threat is at least `minThreatDistance` world
  // units. Nothing when none qualifies.
  std::optional<CellIndex> FindCover(CellIndex from, glm::vec3 threat, int maxRange,
                                     float minThreatDistance) const;

 private:
  size_t Index(CellIndex c) const { return size_t(c.y) * size_t(width_) + size_t(c.x); }
  int width_ = 0, height_ = 0;
  float cellSize_ = 1.f;
  glm::vec3 origin_{0.f};
  std::vector<uint8_t> area_;
  std::vector<float> floor_;
  std::vector<Cover> cover_;
};

}  // namespace kit::ai
