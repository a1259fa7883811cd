#include "kit/ai/grid_path.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace kit::ai {

WalkGrid::WalkGrid(int width, int height, float cellSize, glm::vec3 origin)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cellSize_(cellSize > 0.f ? cellSize : 1.f),
      origin_(origin),
      area_(size_t(width_) * size_t(height_), 0),
      floor_(size_t(width_) * size_t(height_), 0.f),
      cover_(size_t(width_) * size_t(height_), Cover::None) {}

void WalkGrid::SetArea(CellIndex c, uint8_t area) {
  if (Inside(c)) area_[Index(c)] = area;
}

uint8_t WalkGrid::Area(CellIndex c) const {
  return Inside(c) ? area_[Index(c)] : 0;
}

void WalkGrid::SetFloorHeight(CellIndex c, float h) {
  if (Inside(c)) floor_[Index(c)] = h;
}

float WalkGrid::FloorHeight(CellIndex c) const {
  return Inside(c) ? floor_[Index(c)] : 0.f;
}

void WalkGrid::SetCover(CellIndex c, Cover kind) {
  if (Inside(c)) cover_[Index(c)] = kind;
}

Cover WalkGrid::CoverAt(CellIndex c) const {
  return Inside(c) ? cover_[Index(c)] : Cover::None;
}

namespace {

// Cells this far off the grid are as good as any farther: clamping there keeps the float to int
// cast and every sum of a cell and a search radius within int.
constexpr int kFarCells = 1 << 24;

int ClampedCell(float v) {
  if (!(v == v)) return -kFarCells;  // NaN: nowhere near the grid
  if (v <= float(-kFarCells)) return -kFarCells;
  if (v >= float(kFarCells)) return kFarCells;
  return int(v);
}

// Distance from `v` to the range lo..hi along one axis (0 inside).
int64_t AxisGap(int64_t v, int64_t lo, int64_t hi) {
  return v < lo ? lo - v : (v > hi ? v - hi : 0);
}

}  // namespace

CellIndex WalkGrid::CellAt(glm::vec3 w) const {
  return {ClampedCell(std::floor((w.x - origin_.x) / cellSize_)),
          ClampedCell(std::floor((w.z - origin_.z) / cellSize_))};
}

glm::vec3 WalkGrid::Center(CellIndex c) const {
  return {origin_.x + (float(c.x) + 0.5f) * cellSize_, origin_.y + FloorHeight(c),
          origin_.z + (float(c.y) + 0.5f) * cellSize_};
}

std::optional<CellIndex> WalkGrid::NearestWalkable(CellIndex from, uint8_t area,
                                                   int maxRadius) const {
  auto ok = [&](CellIndex c) { return Walkable(c) && (area == 0 || Area(c) == area); };
  if (ok(from)) return from;
  if (width_ == 0 || height_ == 0) return std::nullopt;
  // Only rings that cross the grid can hold a cell; 64-bit sums, as `from` may lie anywhere.
  const int64_t fx = from.x, fy = from.y;
  const int64_t nearRing = std::max(AxisGap(fx, 0, width_ - 1), AxisGap(fy, 0, height_ - 1));
  const int64_t farRing =
      std::max(std::max(fx, int64_t(width_ - 1) - fx), std::max(fy, int64_t(height_ - 1) - fy));
  const int64_t last = std::min<int64_t>(maxRadius, farRing);
  for (int64_t r = std::max<int64_t>(1, nearRing); r <= last; ++r) {
    std::optional<CellIndex> best;
    int64_t bestD = std::numeric_limits<int64_t>::max();
    auto consider = [&](int64_t x, int64_t y) {
      if (x < 0 || x >= width_) return;
      const CellIndex c{int(x), int(y)};
      if (!ok(c)) return;
      const int64_t dx = x - fx, dy = y - fy, d = dx * dx + dy * dy;
      if (d < bestD) bestD = d, best = c;
    };
    // The ring's cells that lie on the grid, row by row: a whole row at its top and bottom,
    // its two ends in between.
    const int64_t y0 = std::max<int64_t>(fy - r, 0), y1 = std::min<int64_t>(fy + r, height_ - 1);
    for (int64_t y = y0; y <= y1; ++y) {
      if (y == fy - r || y == fy + r) {
        const int64_t x0 = std::max<int64_t>(fx - r, 0), x1 = std::min<int64_t>(fx + r, width_ - 1);
        for (int64_t x = x0; x <= x1; ++x) consider(x, y);
      } else {
        consider(fx - r, y);
        consider(fx + r, y);
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

bool WalkGrid::LineWalkable(CellIndex a, CellIndex b, float radius) const {
  uint8_t area = Area(a);
  if (area == 0 || Area(b) != area) return false;
  glm::vec2 pa(float(a.x) + 0.5f, float(a.y) + 0.5f), pb(float(b.x) + 0.5f, float(b.y) + 0.5f);
  glm::vec2 d = pb - pa;
  float len = glm::length(d);
  if (len < 1e-5f) return true;
  glm::vec2 dir = d / len;
  glm::vec2 side(-dir.y, dir.x);
  float r = radius / cellSize_;
  int steps = int(std::ceil(len / 0.2f));
  for (int i = 0; i <= steps; ++i) {
    glm::vec2 p = pa + d * (float(i) / float(steps));
    for (float s : {0.f, r, -r}) {
      glm::vec2 q = p + side * s;
      CellIndex c(int(std::floor(q.x)), int(std::floor(q.y)));
      if (Area(c) != area) return false;
    }
  }
  return true;
}

namespace {

// A search's working state, kept between the searches of a thread so that one allocates
// nothing but its answer: a cell's cost, link and closed mark count only while its stamp is
// the search's own.
struct SearchScratch {
  std::vector<uint32_t> stamp;
  std::vector<float> g;
  std::vector<int> from;
  std::vector<uint8_t> closed;
  std::vector<std::pair<float, int>> open;  // f, index: a heap, least f on top
  uint32_t search = 0;
  void Begin(size_t cells) {
    if (stamp.size() < cells) {
      stamp.resize(cells, 0);
      g.resize(cells);
      from.resize(cells);
      closed.resize(cells);
    }
    if (++search == 0) {  // wrapped: every old stamp could match again
      std::fill(stamp.begin(), stamp.end(), 0);
      search = 1;
    }
    open.clear();
  }
  void Touch(int i) {
    if (stamp[size_t(i)] == search) return;
    stamp[size_t(i)] = search;
    g[size_t(i)] = std::numeric_limits<float>::max();
    from[size_t(i)] = -1;
    closed[size_t(i)] = 0;
  }
};

}  // namespace

std::vector<CellIndex> WalkGrid::FindPath(CellIndex start, CellIndex goal) const {
  uint8_t area = Area(start);
  if (area == 0 || Area(goal) != area) return {};
  if (start == goal) return {start};
  thread_local SearchScratch scratch;
  SearchScratch& w = scratch;
  w.Begin(area_.size());
  using Node = std::pair<float, int>;  // f, index
  const auto later = std::greater<Node>();
  auto heuristic = [&](CellIndex c) {
    int dx = std::abs(c.x - goal.x), dy = std::abs(c.y - goal.y);
    return float(std::max(dx, dy)) + 0.41421356f * float(std::min(dx, dy));
  };
  int s = int(Index(start)), t = int(Index(goal));
  w.Touch(s);
  w.Touch(t);
  w.g[size_t(s)] = 0.f;
  w.open.push_back({heuristic(start), s});
  static const CellIndex kSteps[8] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                      {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  while (!w.open.empty()) {
    std::pop_heap(w.open.begin(), w.open.end(), later);
    int cur = w.open.back().second;
    w.open.pop_back();
    if (w.closed[size_t(cur)]) continue;
    w.closed[size_t(cur)] = 1;
    if (cur == t) break;
    CellIndex c(cur % width_, cur / width_);
    for (const CellIndex& st : kSteps) {
      CellIndex nb = c + st;
      if (Area(nb) != area) continue;
      bool diagonal = st.x != 0 && st.y != 0;
      // No cutting corners: both side cells must be open too.
      if (diagonal &&
          (Area(c + CellIndex(st.x, 0)) != area || Area(c + CellIndex(0, st.y)) != area))
        continue;
      int ni = int(Index(nb));
      w.Touch(ni);
      if (w.closed[size_t(ni)]) continue;
      float cost = w.g[size_t(cur)] + (diagonal ? 1.41421356f : 1.f);
      if (cost < w.g[size_t(ni)]) {
        w.g[size_t(ni)] = cost;
        w.from[size_t(ni)] = cur;
        w.open.push_back({cost + heuristic(nb), ni});
        std::push_heap(w.open.begin(), w.open.end(), later);
      }
    }
  }
  if (w.from[size_t(t)] < 0) return {};
  std::vector<CellIndex> path;
  for (int i = t; i >= 0; i = (i == s) ? -1 : w.from[size_t(i)])
    path.emplace_back(i % width_, i / width_);
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<CellIndex> WalkGrid::Smooth(const std::vector<CellIndex>& path, float radius) const {
  if (path.size() <= 2) return path;
  std::vector<CellIndex> out{path.front()};
  size_t anchor = 0;
  while (anchor + 1 < path.size()) {
    // The farthest waypoint reachable in a straight line from the anchor.
    size_t next = anchor + 1;
    for (size_t j = path.size() - 1; j > anchor + 1; --j)
      if (LineWalkable(path[anchor], path[j], radius)) {
        next = j;
        break;
      }
    out.push_back(path[next]);
    anchor = next;
  }
  return out;
}

std::optional<CellIndex> WalkGrid::FindCover(CellIndex from, glm::vec3 threat, int maxRange,
                                             float minThreatDistance) const {
  uint8_t area = Area(from);
  if (area == 0) return std::nullopt;
  std::optional<CellIndex> best;
  float bestD = std::numeric_limits<float>::max();
  static const CellIndex kSides[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // `from` is on the grid (its area is not 0): look only at cells that are too.
  const int x0 = std::max(0, from.x - std::min(maxRange, width_)),
            x1 = std::min(width_ - 1, from.x + std::min(maxRange, width_)),
            y0 = std::max(0, from.y - std::min(maxRange, height_)),
            y1 = std::min(height_ - 1, from.y + std::min(maxRange, height_));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int dx = x - from.x, dy = y - from.y;
      CellIndex c(x, y);
      if (Area(c) != area) continue;
      glm::vec3 centre = Center(c);
      glm::vec2 toThreat(threat.x - centre.x, threat.z - centre.z);
      float dist = glm::length(toThreat);
      if (dist < minThreatDistance || dist < 1e-4f) continue;
      toThreat /= dist;
      bool hidden = false;
      for (const CellIndex& s : kSides)
        if (CoverAt(c + s) != Cover::None && glm::dot(glm::vec2(s), toThreat) > 0.55f)
          hidden = true;
      if (!hidden) continue;
      float d = float(dx * dx + dy * dy);
      if (d < bestD) bestD = d, best = c;
    }
  return best;
}

}  // namespace kit::ai
