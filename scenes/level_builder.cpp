#include "scenes/level_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/primitives.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "kit/ai/navigation.h"
#include "kit/ai/wave_spawner.h"
#include "kit/character.h"
#include "kit/physics.h"
#include "mission/edge_climb_trigger_activate.h"
#include "mission/mission_tables.h"
#include "scenes/content/content.h"
#include "scenes/surroundings.h"

#ifndef OUTPOST_ASSETS_DIR
#define OUTPOST_ASSETS_DIR "assets"
#endif

namespace scenes {

namespace {

using engine::GameObject;
namespace prim = engine::primitives;

// Enemy strength per mode, entry mode - 1.
const std::array<kit::ai::Difficulty, 3> kModeDifficulty = {{
    // hp, accuracy, reaction, damage, burst, pause, sight, hearing, speed
    {90.f, 0.38f, 1.0f, 4.f, 3, 1.6f, 30.f, 26.f, 2.3f},
    {120.f, 0.48f, 0.75f, 5.f, 3, 1.35f, 34.f, 30.f, 2.6f},
    {150.f, 0.58f, 0.5f, 6.f, 4, 1.15f, 38.f, 34.f, 2.9f},
}};

// Each shipped level's weather and time of day, so the ten read as different places.
struct NamedLook {
  const char* name;
  LevelLook look;
};
const NamedLook kLevelLooks[] = {
    // fog colour, fog start, end, ambient, far ground, sun colour, intensity, pitch, yaw,
    // sky overhead, cloud cover
    {"Supply Yard",
     {{0.82f, 0.75f, 0.62f},
      30.f,
      190.f,
      {0.46f, 0.42f, 0.36f},
      {0.62f, 0.54f, 0.4f},
      {1.f, 0.92f, 0.78f},
      1.1f,
      -42.f,
      35.f,
      {0.45f, 0.6f, 0.78f},
      0.35f}},
    {"Checkpoint",
     {{0.66f, 0.72f, 0.74f},
      25.f,
      170.f,
      {0.42f, 0.45f, 0.46f},
      {0.32f, 0.42f, 0.26f},
      {0.95f, 0.97f, 1.f},
      0.95f,
      -55.f,
      -40.f,
      {0.42f, 0.54f, 0.66f},
      0.7f}},
    {"Warehouse",
     {{0.6f, 0.61f, 0.63f},
      22.f,
      150.f,
      {0.38f, 0.4f, 0.44f},
      {0.36f, 0.36f, 0.34f},
      {1.f, 0.95f, 0.86f},
      1.f,
      -62.f,
      110.f,
      {0.44f, 0.48f, 0.56f},
      0.85f}},
    {"Courtyard",
     {{0.62f, 0.74f, 0.88f},
      35.f,
      220.f,
      {0.4f, 0.44f, 0.5f},
      {0.4f, 0.44f, 0.32f},
      {1.f, 0.96f, 0.88f},
      1.15f,
      -48.f,
      -120.f,
      {0.28f, 0.48f, 0.78f},
      0.3f}},
    // Lit from above like a hall of lamps, cool and even, so the concrete stays grey rather
    // than glowing tan under a low sun, and the lamps on the walls are the warm things in it.
    {"Bunker",
     {{0.38f, 0.42f, 0.48f},
      16.f,
      110.f,
      {0.36f, 0.38f, 0.43f},
      {0.3f, 0.32f, 0.3f},
      {0.88f, 0.88f, 0.84f},
      0.8f,
      -62.f,
      60.f,
      {0.16f, 0.2f, 0.34f},
      0.45f}},
    // A white midday sun and a sky-blue fill take the orange out of the sand.
    {"Dunes",
     {{0.86f, 0.82f, 0.74f},
      30.f,
      200.f,
      {0.44f, 0.45f, 0.48f},
      {0.7f, 0.64f, 0.53f},
      {1.f, 0.98f, 0.94f},
      1.f,
      -65.f,
      20.f,
      {0.5f, 0.66f, 0.84f},
      0.1f}},
    {"Rail Depot",
     {{0.72f, 0.71f, 0.68f},
      18.f,
      130.f,
      {0.4f, 0.4f, 0.41f},
      {0.38f, 0.36f, 0.32f},
      {1.f, 0.88f, 0.7f},
      1.05f,
      -30.f,
      -70.f,
      {0.5f, 0.55f, 0.62f},
      0.6f}},
    {"Compound",
     {{0.74f, 0.65f, 0.56f},
      28.f,
      180.f,
      {0.4f, 0.38f, 0.36f},
      {0.34f, 0.42f, 0.26f},
      {1.f, 0.85f, 0.65f},
      1.05f,
      -35.f,
      150.f,
      {0.36f, 0.45f, 0.62f},
      0.5f}},
    {"Fortress",
     {{0.5f, 0.53f, 0.6f},
      20.f,
      140.f,
      {0.36f, 0.38f, 0.44f},
      {0.34f, 0.36f, 0.32f},
      {0.92f, 0.94f, 1.f},
      1.f,
      -58.f,
      -20.f,
      {0.3f, 0.36f, 0.48f},
      0.75f}},
    // Dusk, with the sky's fill strong enough to see a soldier in the shade of the walls.
    {"Citadel",
     {{0.6f, 0.52f, 0.55f},
      26.f,
      160.f,
      {0.5f, 0.47f, 0.53f},
      {0.3f, 0.28f, 0.28f},
      {1.f, 0.7f, 0.52f},
      1.f,
      -24.f,
      -150.f,
      {0.22f, 0.2f, 0.36f},
      0.5f}},
};

// Material slots of the level's merged mesh.
enum Slot : uint32_t { kFloor, kWall, kCrate, kTallCover, kPlatform, kLadder, kSlotCount };

// Material slots of the wall dressing: trim and caps, pipes and brackets (rails and wheels
// too), lamps, window glass, doors, sandbags, a track's sleepers and its ballast.
enum DressSlot : uint32_t {
  kTrim,
  kPipe,
  kLamp,
  kGlass,
  kDoor,
  kSandbag,
  kSleeper,
  kBallast,
  kDressSlotCount
};

constexpr float kCrateHeight = 1.05f;
constexpr float kSkirtDepth = 0.06f;  // how far the skirt along a wall's foot stands out
constexpr float kBandDepth = 0.03f;   // and the kick band round tall cover
constexpr float kTallCoverHeight = 2.7f;
// Railings round the open edges of platforms: the rail's height, and the kerb at its foot that
// keeps a walker from stepping off (above the step a capsule climbs, its round foot included,
// and well below any line of fire at someone on the platform).
constexpr float kRailHeight = 1.0f;
constexpr float kKerbHeight = 0.6f;
constexpr float kRailInset = 0.08f;  // from the platform's edge, inward

// A rectangle of cells: columns x..x+w-1, rows y..y+h-1.
struct CellRect {
  int x, y, w, h;
};

// Covers every cell for which `match` holds with few rectangles (greedy: widest run first,
// then as many rows down as the whole run allows).
template <class Match>
std::vector<CellRect> Rectangles(const LevelMap& m, Match match) {
  std::vector<uint8_t> used(size_t(m.width) * size_t(m.height), 0);
  auto free = [&](int x, int y) { return match(m.At(x, y)) && !used[size_t(y) * m.width + x]; };
  std::vector<CellRect> out;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (!free(x, y)) continue;
      int w = 1;
      while (x + w < m.width && free(x + w, y)) ++w;
      int h = 1;
      for (;; ++h) {
        if (y + h >= m.height) break;
        bool row = true;
        for (int i = 0; i < w && row; ++i) row = free(x + i, y + h);
        if (!row) break;
      }
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) used[size_t(y + j) * m.width + x + i] = 1;
      out.push_back({x, y, w, h});
    }
  return out;
}

// Local position of a cell's centre on the floor (the level object's origin is the grid's
// middle; row 0 is north, -Z).
glm::vec3 CellCentre(const LevelMap& m, float x, float y) {
  return {(x + 0.5f - 0.5f * float(m.width)) * m.cellSize, 0.f,
          (y + 0.5f - 0.5f * float(m.height)) * m.cellSize};
}

glm::vec3 RectCentre(const LevelMap& m, const CellRect& r, float height) {
  glm::vec3 c =
      CellCentre(m, float(r.x) + 0.5f * float(r.w - 1), float(r.y) + 0.5f * float(r.h - 1));
  c.y = 0.5f * height;
  return c;
}

engine::Material MakeMaterial(const std::string& texture, glm::vec3 colour) {
  engine::Material mat;
  if (auto tex = engine::Resources::LoadTexture(texture)) {
    mat.mainTexture = std::move(tex);
    mat.color = glm::vec4(glm::mix(colour, glm::vec3(1.f), 0.45f), 1.f);
  } else {
    mat.color = glm::vec4(colour, 1.f);
  }
  return mat;
}

void AddBoxCollider(GameObject* parent, const std::string& name, glm::vec3 centre, glm::vec3 size) {
  auto* obj = GameObject::Create(name, parent);
  obj->transform().localPosition = centre;
  obj->AddComponent<kit::Collider>()->SetBox(size);
}

// The side (dx, dy) of a climbing cell that touches a platform.
glm::ivec2 PlatformSide(const LevelMap& m, int x, int y) {
  const glm::ivec2 sides[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (glm::ivec2 s : sides)
    if (IsPlatform(m.At(x + s.x, y + s.y))) return s;
  return {0, -1};
}

// The height of what stands on a cell: walls and tall cover rise, platforms are raised floor,
// everything else is ground (crates are shaded on their own).
float SolidHeight(const LevelMap& m, char c) {
  if (float wall = WallHeightOf(m, c); wall > 0.f) return wall;
  if (c == 'C') return kTallCoverHeight;
  if (IsPlatform(c)) return m.platformHeight;
  return 0.f;
}

bool IsSolid(char c) {
  return c == '#' || c == 'W' || c == 'w' || c == 'C';
}

// A wall that stands above a character's head: '#' and 'W'.
bool IsHighWall(char c) {
  return c == '#' || c == 'W';
}

// The climbing direction of every stair and ramp cell, (0, 0) elsewhere.
std::vector<glm::ivec2> SlopeDirections(const LevelMap& m) {
  std::vector<glm::ivec2> dirs(size_t(m.width) * size_t(m.height), glm::ivec2(0));
  for (const SlopeRun& run : m.slopes)
    for (int i = 0; i < run.length; ++i)
      dirs[size_t(run.y + run.dir.y * i) * size_t(m.width) + size_t(run.x + run.dir.x * i)] =
          run.dir;
  return dirs;
}

// Where a flight's walking surface lies: a box as wide as the cells whose top face runs from
// the floor at the flight's foot to the platform's top at its edge, deep enough that its
// underside meets the floor at that edge, so nothing can pass beneath.
struct SlopeBox {
  glm::vec3 centre;  // level-local
  glm::quat rotation;
  glm::vec3 size;  // across, thickness, along the slope
};
SlopeBox SlopeBoxOf(const LevelMap& m, const SlopeRun& run) {
  const float cs = m.cellSize, rise = m.platformHeight, length = float(run.length) * cs;
  const glm::vec3 d(float(run.dir.x), 0.f, float(run.dir.y));
  const glm::vec3 foot = glm::vec3(CellCentre(m, float(run.x), float(run.y))) - d * (0.5f * cs);
  const glm::vec3 along = glm::normalize(d * length + glm::vec3(0.f, rise, 0.f));
  const glm::vec3 normal = glm::normalize(-d * rise + glm::vec3(0.f, length, 0.f));
  const float cosine = length / std::sqrt(length * length + rise * rise);
  const float thickness = rise * cosine;
  // The low end starts a little below the floor, so there is no lip to catch on.
  const float below = 0.05f;
  const glm::vec3 top0 = foot - along * below, top1 = foot + d * length + glm::vec3(0.f, rise, 0.f);
  SlopeBox b;
  b.centre = 0.5f * (top0 + top1) - normal * (0.5f * thickness);
  b.rotation = glm::quat_cast(glm::mat3(glm::cross(normal, along), normal, along));
  b.size = glm::vec3(cs, thickness, glm::length(top1 - top0));
  return b;
}

// A small stable number per cell, so decoration is the same every time a map is built.
uint32_t CellHash(int x, int y, uint32_t salt) {
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// The open edges of platforms that get a railing: those over lower ground that no ladder or
// flight of stairs reaches. Each is a platform cell and the side (grid step) it opens to.
struct RailEdge {
  int x, y;
  glm::ivec2 side;
};
std::vector<RailEdge> RailEdges(const LevelMap& m) {
  const std::vector<glm::ivec2> slopeDir = SlopeDirections(m);
  const glm::ivec2 sides[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  std::vector<RailEdge> out;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (!IsPlatform(m.At(x, y))) continue;
      for (glm::ivec2 d : sides) {
        const int nx = x + d.x, ny = y + d.y;
        const char n = m.At(nx, ny);
        if (IsPlatform(n) || n == 'l') continue;
        if (IsSlope(n) && slopeDir[size_t(ny) * size_t(m.width) + size_t(nx)] == -d) continue;
        if (SolidHeight(m, n) > m.platformHeight - 0.3f) continue;
        out.push_back({x, y, d});
      }
    }
  return out;
}

// One exposed side of a straight stretch of wall: `n` cells from (x, y) along `along`, facing
// `out` (grid steps; the world normal is (out.x, 0, out.y)), from what it stands on at `base`
// up to its top at `top`.
struct WallRun {
  int x, y, n;
  glm::ivec2 out, along;
  float base, top;
  bool border;  // part of the map's outer wall
};

// Every exposed wall side, split into runs of one floor height.
std::vector<WallRun> WallRuns(const LevelMap& m) {
  std::vector<WallRun> runs;
  const glm::ivec2 outs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (glm::ivec2 out : outs) {
    glm::ivec2 along(std::abs(out.y), std::abs(out.x));
    auto exposed = [&](int x, int y, float& base, float& top) {
      const char c = m.At(x, y);
      if (!IsHighWall(c)) return false;
      top = WallHeightOf(m, c);
      char n = m.At(x + out.x, y + out.y);
      // A taller wall's face stands bare above a lower one; tall cover hugs a wall.
      if (n == 'C' || (IsSolid(n) && !IsHighWall(n) && n != 'w')) return false;
      base = SolidHeight(m, n);
      return base < top - 0.5f;
    };
    // Scan lines along `along`, one per row (or column), and cut where the side changes.
    const int lines = along.x ? m.height : m.width, length = along.x ? m.width : m.height;
    for (int l = 0; l < lines; ++l) {
      int i = 0;
      while (i < length) {
        int x = along.x ? i : l, y = along.x ? l : i;
        float base = 0.f, top = 0.f;
        if (!exposed(x, y, base, top)) {
          ++i;
          continue;
        }
        int n = 1;
        float nextBase = 0.f, nextTop = 0.f;
        while (i + n < length && exposed(x + along.x * n, y + along.y * n, nextBase, nextTop) &&
               nextBase == base && nextTop == top)
          ++n;
        bool border = x == 0 || y == 0 || x == m.width - 1 || y == m.height - 1;
        runs.push_back({x, y, n, out, along, base, top, border});
        i += n;
      }
    }
  }
  return runs;
}

// The level's content, made the first time its object is shown.
class LevelContent : public engine::Component {
 public:
  LevelMap map;
  int mode = 1;

 protected:
  void OnEnable() override {
    lookApplied_ = false;
    ApplyLook();
    if (built_) return;
    built_ = true;
    Build();
  }
  // The sky and sun belong to the surroundings scene, which may load after this level shows.
  void Update() override {
    if (!lookApplied_) ApplyLook();
  }

 private:
  void ApplyLook();
  void Build();
  void BuildGeometry();
  void BuildShade();
  void BuildDressing();
  void BuildColliders();
  void BuildClimbing();
  std::shared_ptr<kit::ai::WalkGrid> BuildGrid();
  void BuildSpawner(std::shared_ptr<const kit::ai::WalkGrid> grid);
  bool built_ = false;
  bool lookApplied_ = false;
  std::shared_ptr<engine::Texture> skyTexture_;  // made on the first showing with a sky
};

void LevelContent::ApplyLook() {
  const LevelLook look = LevelLookFor(map.name);
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = look.fogColor;
  engine::RenderSettings::fogStart = look.fogStart;
  engine::RenderSettings::fogEnd = look.fogEnd;
  engine::RenderSettings::ambient = look.ambient;
  Surroundings* around = Surroundings::Instance.get();
  engine::Light* light = around ? around->sun.get() : nullptr;
  if (!light) return;
  light->color = look.sunColor;
  light->intensity = look.sunIntensity;
  GameObject* sun = light->gameObject();
  sun->transform().SetLocalEulerAngles({look.sunPitch, look.sunYaw, 0.f});
  if (engine::Renderer* r = around->sky.get()) {
    if (!skyTexture_) {
      // Where the sun stands on the dome, in the dome's own frame (it is drawn inside out).
      glm::vec3 toSun = -sun->transform().forward();
      glm::vec3 local = glm::vec3(glm::inverse(r->gameObject()->transform().LocalToWorld()) *
                                  glm::vec4(toSun, 0.f));
      local = glm::length(local) > 1e-6f ? glm::normalize(local) : glm::vec3(0.f, 1.f, 0.f);
      content::SkyLook sl;
      sl.horizon = look.fogColor;
      sl.zenith = look.skyColor;
      sl.cloudCover = look.clouds;
      float turn = std::atan2(local.z, local.x) / (2.f * glm::pi<float>());
      sl.sunU = turn < 0.f ? turn + 1.f : turn;
      sl.sunElevation = std::asin(std::clamp(local.y, -1.f, 1.f));
      skyTexture_ = std::make_shared<engine::Texture>(content::MakeSkyDome(sl));
    }
    engine::Material& m = r->material();
    m.color = glm::vec4(1.f);
    m.mainTexture = skyTexture_;
    m.fog = false;  // its horizon is the fog colour already
  }
  if (engine::Renderer* ground = around->farGround.get())
    ground->material().color = glm::vec4(look.groundColor, 1.f);
  for (auto& hill : around->hills)
    if (engine::Renderer* r = hill.get())
      r->material().color = glm::vec4(look.groundColor * 0.9f, 1.f);
  lookApplied_ = true;
}

void LevelContent::BuildGeometry() {
  const LevelMap& m = map;
  const float cs = m.cellSize;
  std::vector<prim::Part> parts;
  const glm::vec3 size(float(m.width) * cs, 0.2f, float(m.height) * cs);
  parts.push_back({prim::Box(size, 0.5f), prim::At({0.f, -0.1f, 0.f}), kFloor});
  auto boxes = [&](auto match, float height, uint32_t slot, float uv) {
    for (const CellRect& r : Rectangles(m, match)) {
      glm::vec3 s(float(r.w) * cs, height, float(r.h) * cs);
      parts.push_back({prim::Box(s, uv), prim::At(RectCentre(m, r, height)), slot});
    }
  };
  boxes([](char c) { return c == '#'; }, m.wallHeight, kWall, 0.5f);
  boxes([](char c) { return c == 'W'; }, m.tallWallHeight, kWall, 0.5f);
  boxes([](char c) { return c == 'w'; }, m.lowWallHeight, kWall, 0.5f);
  // Stairs are drawn as treads over the flight's slope, each as high as the slope at its middle
  // (the walking surface is the slope, so a capsule never catches on an edge); ramps as the
  // slope itself.
  for (const SlopeRun& run : m.slopes) {
    const SlopeBox b = SlopeBoxOf(m, run);
    if (!run.steps) {
      glm::mat4 at = glm::mat4_cast(b.rotation);
      at[3] = glm::vec4(b.centre, 1.f);
      parts.push_back({prim::Box(b.size, 0.5f), at, kPlatform});
      continue;
    }
    const glm::vec3 d(float(run.dir.x), 0.f, float(run.dir.y));
    // A stringer down each open side: a thin slice of the slope standing a little proud of it.
    const glm::vec3 across(float(-run.dir.y), 0.f, float(run.dir.x));
    const glm::mat4 turn = glm::mat4_cast(b.rotation);
    for (int side : {-1, 1}) {
      const glm::ivec2 beside(run.x - run.dir.y * side, run.y + run.dir.x * side);
      const char n = m.At(beside.x, beside.y);
      if (IsHighWall(n) || n == 'C' || (n == m.At(run.x, run.y) && IsSlope(n))) continue;
      glm::mat4 at = turn;
      at[3] = glm::vec4(
          b.centre + across * (float(side) * (0.5f * cs - 0.04f)) + glm::vec3(turn[1]) * 0.06f,
          1.f);
      parts.push_back({prim::Box({0.08f, b.size.y, b.size.z}, 0.5f), at, kPlatform});
    }
    const float length = float(run.length) * cs;
    const int treads = std::max(2, int(std::lround(m.platformHeight / 0.2f)));
    const float tread = length / float(treads);
    const glm::vec3 foot = CellCentre(m, float(run.x), float(run.y)) - d * (0.5f * cs);
    for (int k = 0; k < treads; ++k) {
      const float top = (float(k) + 0.5f) / float(treads) * m.platformHeight;
      glm::vec3 c = foot + d * ((float(k) + 0.5f) * tread) + glm::vec3(0.f, 0.5f * top, 0.f);
      glm::vec3 s = run.dir.x != 0 ? glm::vec3(tread, top, cs) : glm::vec3(cs, top, tread);
      parts.push_back({prim::Box(s, 0.5f), prim::At(c), kPlatform});
    }
  }
  boxes([](char c) { return c == 'C'; }, kTallCoverHeight, kTallCover, 0.4f);
  boxes([](char c) { return IsPlatform(c); }, m.platformHeight, kPlatform, 0.5f);
  // Crates one by one, each turned a little so a row of them does not read as a wall.
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (m.At(x, y) != 'c') continue;
      glm::vec3 p = CellCentre(m, float(x), float(y));
      p.y = 0.5f * kCrateHeight;
      float turn = float((x * 7 + y * 13) % 5 - 2) * 4.f;
      parts.push_back(
          {prim::Box({cs * 0.8f, kCrateHeight, cs * 0.8f}), prim::At(p, {0.f, turn, 0.f}), kCrate});
      if ((x + y) % 3 == 0) {  // a smaller box stacked on some
        glm::vec3 top = p + glm::vec3(0.1f, 0.5f * kCrateHeight + 0.3f, -0.05f);
        parts.push_back({prim::Box({cs * 0.4f, 0.6f, cs * 0.4f}),
                         prim::At(top, {0.f, -turn * 2.f, 0.f}), kCrate});
      }
    }
  // Ladders up the platform sides where a climbing zone is.
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (m.At(x, y) != 'l') continue;
      glm::ivec2 side = PlatformSide(m, x, y);
      glm::vec3 face = CellCentre(m, float(x), float(y)) +
                       glm::vec3(float(side.x), 0.f, float(side.y)) * (0.5f * cs - 0.06f);
      glm::vec3 across = glm::vec3(float(-side.y), 0.f, float(side.x));
      float h = m.platformHeight + 0.9f;
      for (float s : {-0.35f, 0.35f})
        parts.push_back({prim::Box({0.06f, h, 0.06f}),
                         prim::At(face + across * s + glm::vec3(0, h * 0.5f, 0)), kLadder});
      for (float r = 0.3f; r < h; r += 0.35f) {
        glm::vec3 rungSize =
            side.x != 0 ? glm::vec3(0.05f, 0.04f, 0.7f) : glm::vec3(0.7f, 0.04f, 0.05f);
        parts.push_back({prim::Box(rungSize), prim::At(face + glm::vec3(0, r, 0)), kLadder});
      }
    }

  // Railings: a post at each end of an edge, a top and a middle rail, and the kerb.
  for (const RailEdge& e : RailEdges(m)) {
    const glm::vec3 out(float(e.side.x), 0.f, float(e.side.y));
    const glm::vec3 across(float(-e.side.y), 0.f, float(e.side.x));
    glm::vec3 edge = CellCentre(m, float(e.x), float(e.y)) + out * (0.5f * cs - kRailInset);
    edge.y = m.platformHeight;
    auto sized = [&](float l, float h, float depth) {
      return e.side.x != 0 ? glm::vec3(depth, h, l) : glm::vec3(l, h, depth);
    };
    for (float s : {-1.f, 1.f})
      parts.push_back({prim::Box(sized(0.07f, kRailHeight, 0.07f)),
                       prim::At(edge + across * (s * (0.5f * cs - 0.06f)) +
                                glm::vec3(0.f, 0.5f * kRailHeight, 0.f)),
                       kLadder});
    for (float h : {kRailHeight - 0.03f, 0.6f})
      parts.push_back(
          {prim::Box(sized(cs, 0.05f, 0.06f)), prim::At(edge + glm::vec3(0.f, h, 0.f)), kLadder});
    parts.push_back(
        {prim::Box(sized(cs, 0.12f, 0.1f)), prim::At(edge + glm::vec3(0.f, 0.06f, 0.f)), kLadder});
  }

  auto* geometry = GameObject::Create("Geometry", gameObject());
  auto* r = geometry->AddComponent<engine::Renderer>();
  r->mesh = prim::Merge(parts);
  r->mesh->name = "level:" + m.name;
  r->materials.resize(kSlotCount);
  r->materials[kFloor] = MakeMaterial(m.floorTexture, m.floorColor);
  r->materials[kWall] = MakeMaterial(m.wallTexture, m.wallColor);
  r->materials[kCrate] = MakeMaterial(m.coverTexture, m.coverColor);
  r->materials[kTallCover] = MakeMaterial(m.tallCoverTexture, m.tallCoverColor);
  r->materials[kPlatform] = MakeMaterial(m.platformTexture, m.platformColor);
  r->materials[kLadder] = MakeMaterial("metal", {0.3f, 0.3f, 0.32f});
}

// Baked occlusion: dark strips, clear at their far edge, on the ground along every wall, tall
// cover and platform side and up the foot of the face itself; where two meet in a corner they
// overlap and it darkens further. Crates get a smaller contact shade.
void LevelContent::BuildShade() {
  const LevelMap& m = map;
  const float cs = m.cellSize, lift = 0.012f;
  std::vector<prim::Part> parts;
  const glm::ivec2 outs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const char c = m.At(x, y);
      if (IsSolid(c) || IsSlope(c)) continue;
      const float ground = SolidHeight(m, c);
      const glm::vec3 centre = CellCentre(m, float(x), float(y)) + glm::vec3(0.f, ground, 0.f);
      for (glm::ivec2 d : outs) {
        const float rise = SolidHeight(m, m.At(x + d.x, y + d.y)) - ground;
        if (rise < 0.2f) continue;
        const glm::vec3 toward(float(d.x), 0.f, float(d.y));
        const glm::vec3 side(float(-d.y), 0.f, float(d.x));  // along the face
        const glm::vec3 edge = centre + toward * (0.5f * cs);
        const float reach = std::min(1.1f, 0.5f * cs);
        // On the ground, from the face's foot back into the cell, facing up.
        glm::vec3 a = edge - side * (0.5f * cs) + glm::vec3(0.f, lift, 0.f);
        glm::vec3 u = side * cs, v = -toward * reach;
        if (glm::cross(u, v).y < 0.f) {
          a += u;
          u = -u;
        }
        parts.push_back({prim::Panel(a, u, v), glm::mat4(1.f), 0});
        // Up the face from its foot, facing back into the cell.
        // Walls and tall cover wear a skirt (see BuildDressing): the shade goes over it.
        const char face = m.At(x + d.x, y + d.y);
        const float off = lift + (face == '#' ? kSkirtDepth : face == 'C' ? kBandDepth : 0.f);
        glm::vec3 b = edge - toward * off - side * (0.5f * cs);
        glm::vec3 up(0.f, std::min(1.3f, rise), 0.f);
        glm::vec3 bu = side * cs;
        if (glm::dot(glm::cross(bu, up), toward) > 0.f) {
          b += bu;
          bu = -bu;
        }
        parts.push_back({prim::Panel(b, bu, up), glm::mat4(1.f), 0});
      }
      if (c == 'c') {
        // Contact shade: four strips out from the crate's foot.
        const float half = cs * 0.4f;
        for (glm::ivec2 d : outs) {
          const glm::vec3 toward(float(d.x), 0.f, float(d.y));
          const glm::vec3 side(float(-d.y), 0.f, float(d.x));
          glm::vec3 a = centre + toward * half - side * half + glm::vec3(0.f, lift, 0.f);
          glm::vec3 u = side * (2.f * half), v = toward * 0.35f;
          if (glm::cross(u, v).y < 0.f) {
            a += u;
            u = -u;
          }
          parts.push_back({prim::Panel(a, u, v), glm::mat4(1.f), 0});
        }
      }
    }
  if (parts.empty()) return;
  auto* shade = GameObject::Create("Shade", gameObject());
  auto* r = shade->AddComponent<engine::Renderer>();
  r->mesh = prim::Merge(parts);
  r->mesh->name = "level-shade:" + m.name;
  r->castShadows = false;
  engine::Material mat;
  mat.mainTexture = engine::Resources::LoadTexture("fx/shade");
  mat.color = glm::vec4(0.f, 0.f, 0.f, mat.mainTexture ? 1.f : 0.3f);
  mat.unlit = true;
  r->materials = {mat};
}

// The second material of each kind of wall: the skirt along its foot and the cap on its top.
const char* TrimTexture(const std::string& wall) {
  if (wall == "concrete") return "metal";
  if (wall == "sand") return "wall";
  return "concrete";
}

// Props that break up long walls, all on the faces or at their feet and kept thin, so the
// colliders and the walk grid stay those of the map: a skirt and cap of a second material,
// pipes on brackets, lamps, windows and doors in the outer wall, sandbags in corners, caps
// and kick bands on tall cover.
// Tall cover dressed as rail wagons: two bogies of wheels under each, and a track along each
// line of wagons, running on through the open floor either way until something else stands
// there. Drawn only: no colliders, so walking, sight and paths are the map's.
void DressWagons(const LevelMap& m, std::vector<prim::Part>& parts) {
  const float cs = m.cellSize;
  auto box = [&](glm::vec3 centre, glm::vec3 size, uint32_t slot, float uv = 0.f) {
    parts.push_back({prim::Box(size, uv), prim::At(centre), slot});
  };
  auto onTrack = [](char c) {
    return c == 'C' || c == '.' || c == 'S' || c == 'e' || (c >= '1' && c <= '9');
  };
  // A rail wheel, its axle along Y before it is turned: the tread, a bevel stepping in to the
  // web on each face, a hub standing out of it and the flange on the track's side, so it reads
  // round from any side instead of as a flat disc.
  static const auto wheel = prim::Merge({
      {prim::Cylinder(0.36f, 0.06f, 20), glm::mat4(1.f), 0},
      {prim::Cylinder(0.33f, 0.085f, 20), glm::mat4(1.f), 0},
      {prim::Cylinder(0.26f, 0.1f, 20), glm::mat4(1.f), 0},
      {prim::Cylinder(0.1f, 0.16f, 12), glm::mat4(1.f), 0},
      {prim::Cylinder(0.395f, 0.02f, 20), prim::At({0.f, -0.04f, 0.f}), 0},
  });
  std::vector<std::array<int, 3>> lines;  // along x or not, first row or column, how many
  for (const CellRect& r : Rectangles(m, [](char c) { return c == 'C'; })) {
    const bool alongX = r.w >= r.h;
    const glm::vec3 c = RectCentre(m, r, 0.f);
    const float len = float(alongX ? r.w : r.h) * cs;
    const float half = 0.5f * float(alongX ? r.h : r.w) * cs;
    const glm::vec3 along = alongX ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 side = alongX ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(1.f, 0.f, 0.f);
    // The axle across the wagon, each wheel turned so its flange faces out.
    auto axle = [alongX](float s) {
      return alongX ? glm::vec3(-90.f * s, 0.f, 0.f) : glm::vec3(0.f, 0.f, 90.f * s);
    };
    for (float end : {-1.f, 1.f})
      for (float in : {1.1f, 2.1f}) {
        if (len < 2.f * in + 0.5f) continue;
        for (float s : {-1.f, 1.f})
          parts.push_back({wheel,
                           prim::At(c + along * (end * (0.5f * len - in)) +
                                        side * (s * (half + 0.05f)) + glm::vec3(0.f, 0.36f, 0.f),
                                    axle(s)),
                           kPipe});
      }
    std::array<int, 3> line{alongX ? 1 : 0, alongX ? r.y : r.x, alongX ? r.h : r.w};
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  for (const std::array<int, 3>& line : lines) {
    // Plain names, not a structured binding: the web's compiler will not capture those.
    const bool alongX = line[0] != 0;
    const int first = line[1], count = line[2];
    const int n = alongX ? m.width : m.height;
    // Whether the track may pass the cell `i` along the line (every row or column it spans).
    auto open = [&](int i, bool& wagon) {
      for (int k = first; k < first + count; ++k) {
        char c = alongX ? m.At(i, k) : m.At(k, i);
        if (!onTrack(c)) return false;
        wagon = wagon || c == 'C';
      }
      return true;
    };
    for (int i = 0; i < n;) {
      bool wagon = false;
      int j = i;
      while (j < n && open(j, wagon)) ++j;
      if (j > i && wagon) {
        // Cells i..j-1: their middle, the length, and the two directions.
        const float mid = 0.5f * float(i + j - 1), across = float(first) + 0.5f * float(count - 1);
        const glm::vec3 c = alongX ? CellCentre(m, mid, across) : CellCentre(m, across, mid);
        const float len = float(j - i) * cs;
        const glm::vec3 along = alongX ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 0.f, 1.f);
        const glm::vec3 side = alongX ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(1.f, 0.f, 0.f);
        auto sized = [&](float l, float h, float w) {
          return alongX ? glm::vec3(l, h, w) : glm::vec3(w, h, l);
        };
        box(c + glm::vec3(0.f, 0.02f, 0.f), sized(len, 0.04f, 2.6f), kBallast, 0.5f);
        for (float t = -0.5f * len + 0.45f; t < 0.5f * len; t += 0.9f)
          box(c + along * t + glm::vec3(0.f, 0.07f, 0.f), sized(0.22f, 0.06f, 2.3f), kSleeper);
        for (float s : {-0.72f, 0.72f})
          box(c + side * s + glm::vec3(0.f, 0.14f, 0.f), sized(len, 0.08f, 0.07f), kPipe);
      }
      i = std::max(j, i + 1);
    }
  }
}

void LevelContent::BuildDressing() {
  const LevelMap& m = map;
  const float cs = m.cellSize;
  std::vector<prim::Part> parts;
  auto box = [&](glm::vec3 centre, glm::vec3 size, uint32_t slot, float uv = 0.f) {
    parts.push_back({prim::Box(size, uv), prim::At(centre), slot});
  };
  // Caps: a slightly wider slab on top of every stretch of wall, of each height.
  for (char kind : {'#', 'W', 'w'})
    for (const CellRect& r : Rectangles(m, [kind](char c) { return c == kind; })) {
      glm::vec3 c = RectCentre(m, r, 0.f);
      c.y = WallHeightOf(m, kind) + 0.06f;
      box(c, {float(r.w) * cs + 0.12f, 0.12f, float(r.h) * cs + 0.12f}, kTrim, 0.5f);
    }
  // Tall cover: a cap and a kick band, so the blocks read as built things, not grey boxes.
  for (const CellRect& r : Rectangles(m, [](char c) { return c == 'C'; })) {
    glm::vec3 c = RectCentre(m, r, 0.f);
    const glm::vec2 size(float(r.w) * cs, float(r.h) * cs);
    box(c + glm::vec3(0.f, kTallCoverHeight + 0.05f, 0.f), {size.x + 0.1f, 0.1f, size.y + 0.1f},
        kTrim, 0.5f);
    box(c + glm::vec3(0.f, 0.15f, 0.f),
        {size.x + 2.f * kBandDepth, 0.3f, size.y + 2.f * kBandDepth}, kPipe, 0.5f);
  }
  const auto pipe = prim::Cylinder(0.07f, 1.f, 12);
  for (const WallRun& run : WallRuns(m)) {
    const glm::vec3 out(float(run.out.x), 0.f, float(run.out.y));
    const glm::vec3 along(float(run.along.x), 0.f, float(run.along.y));
    const float len = float(run.n) * cs;
    const float room = run.top - run.base;
    // The middle of the run's face, at its foot.
    glm::vec3 face = CellCentre(m, float(run.x) + 0.5f * float(run.along.x * (run.n - 1)),
                                float(run.y) + 0.5f * float(run.along.y * (run.n - 1))) +
                     out * (0.5f * cs);
    face.y = run.base;
    auto sized = [&](float l, float h, float depth) {
      return run.along.x ? glm::vec3(l, h, depth) : glm::vec3(depth, h, l);
    };
    // Battlements: merlons along the inner edge of the outer wall's cap, a gap between each;
    // or wire: posts along it with three strands between them.
    const glm::vec3 capTop = face + glm::vec3(0.f, room + 0.12f, 0.f);
    if (run.border && run.top >= m.wallHeight - 0.01f) {
      if (m.wallTop == "battlements")
        for (float t = -0.5f * len + 0.25f; t + 0.25f <= 0.5f * len; t += 1.f)
          box(capTop + along * t - out * 0.28f + glm::vec3(0.f, 0.25f, 0.f),
              sized(0.5f, 0.5f, 0.44f), kTrim, 0.5f);
      if (m.wallTop == "wire") {
        for (float t = -0.5f * len + 0.2f; t <= 0.5f * len - 0.2f + 0.01f; t += 2.4f)
          box(capTop + along * t - out * 0.3f + glm::vec3(0.f, 0.45f, 0.f),
              sized(0.05f, 0.9f, 0.05f), kPipe);
        for (float h : {0.35f, 0.6f, 0.85f})
          box(capTop - out * 0.3f + glm::vec3(0.f, h, 0.f), sized(len - 0.4f, 0.012f, 0.012f),
              kPipe);
      }
    }
    // Skirt: dirtied by the shade strip laid over it.
    box(face + out * (0.5f * kSkirtDepth) + glm::vec3(0.f, 0.2f, 0.f),
        sized(len, 0.4f, kSkirtDepth), kTrim, 0.5f);
    // A pipe along long runs with room under the cap, on brackets every other cell.
    const uint32_t h = CellHash(run.x, run.y, uint32_t(run.out.x * 3 + run.out.y + 7));
    if (run.n >= 4 && room >= 2.4f && h % 3 != 0) {
      const float py = run.base + std::min(room - 0.35f, 2.5f);
      const glm::vec3 p = face + out * 0.14f + glm::vec3(0.f, py - run.base, 0.f);
      const glm::vec3 turn = run.along.x ? glm::vec3(0.f, 0.f, 90.f) : glm::vec3(90.f, 0.f, 0.f);
      parts.push_back({pipe, prim::At(p, turn, {1.f, len - 0.3f, 1.f}), kPipe});
      for (int i = 0; i < run.n; i += 2) {
        glm::vec3 b = p + along * ((float(i) + 0.5f) * cs - 0.5f * len) - out * 0.06f;
        box(b, sized(0.06f, 0.18f, 0.16f), kPipe);
      }
      // And a down pipe at one end.
      glm::vec3 down =
          p + along * (0.5f * len - 0.35f) + glm::vec3(0.f, -0.5f * (py - run.base), 0.f);
      parts.push_back({pipe, prim::At(down, {0.f, 0.f, 0.f}, {1.f, py - run.base, 1.f}), kPipe});
    }
    for (int i = 0; i < run.n; ++i) {
      const int cx = run.x + run.along.x * i, cy = run.y + run.along.y * i;
      const glm::vec3 at = face + along * ((float(i) + 0.5f) * cs - 0.5f * len);
      const uint32_t ch = CellHash(cx, cy, uint32_t(run.out.x * 5 + run.out.y * 11 + 3));
      const bool ends = i == 0 || i == run.n - 1;
      if (!ends && i % 6 == 3 && room >= 2.2f) {
        // A lamp on a short arm, lit by itself.
        const float ly = std::min(room - 0.3f, 2.7f);
        box(at + out * 0.08f + glm::vec3(0.f, ly, 0.f), sized(0.06f, 0.06f, 0.16f), kPipe);
        box(at + out * 0.18f + glm::vec3(0.f, ly - 0.07f, 0.f), sized(0.28f, 0.1f, 0.16f), kLamp);
      } else if (run.border && !ends && ch % 11 == 0 && run.n >= 5) {
        // A door: a dark panel in a frame, with a step.
        box(at + out * 0.03f + glm::vec3(0.f, 1.05f, 0.f), sized(1.1f, 2.1f, 0.06f), kDoor, 0.6f);
        for (float s : {-0.6f, 0.6f})
          box(at + along * s + out * 0.06f + glm::vec3(0.f, 1.1f, 0.f), sized(0.1f, 2.2f, 0.12f),
              kTrim);
        box(at + out * 0.06f + glm::vec3(0.f, 2.2f, 0.f), sized(1.3f, 0.12f, 0.12f), kTrim);
      } else if (run.border && !ends && i % 3 == 1 && room >= 2.8f) {
        // A window: dark glass, a frame and a sill.
        const float wy = std::min(1.9f, room - 0.8f);
        box(at + out * 0.02f + glm::vec3(0.f, wy, 0.f), sized(1.0f, 0.8f, 0.04f), kGlass);
        for (float s : {-0.55f, 0.55f})
          box(at + along * s + out * 0.05f + glm::vec3(0.f, wy, 0.f), sized(0.1f, 0.9f, 0.1f),
              kTrim);
        box(at + out * 0.05f + glm::vec3(0.f, wy + 0.45f, 0.f), sized(1.2f, 0.08f, 0.1f), kTrim);
        box(at + out * 0.08f + glm::vec3(0.f, wy - 0.45f, 0.f), sized(1.25f, 0.07f, 0.16f), kTrim);
        box(at + out * 0.025f + glm::vec3(0.f, wy, 0.f), sized(0.05f, 0.8f, 0.05f), kTrim);
      }
    }
  }
  if (m.tallCoverShape == "wagon") DressWagons(m, parts);
  if (m.roof == "trusses") {
    // Steel beams resting on the outer wall, across the shorter side every three cells, and
    // two along the longer side on top of them, above anything that stands in the level.
    const bool acrossZ = m.width >= m.height;
    const float across = float(acrossZ ? m.height - 1 : m.width - 1) * cs;  // wall middle to middle
    const float length = float(acrossZ ? m.width - 1 : m.height - 1) * cs;
    bool tallWalls = false;  // only walls the map has: the tall height has a default
    for (const std::string& row : m.rows) tallWalls = tallWalls || row.find('W') != row.npos;
    const float y = (tallWalls ? std::max(m.wallHeight, m.tallWallHeight) : m.wallHeight) + 0.37f;
    auto beam = [&](glm::vec3 c, float l, bool alongZ) {
      const glm::vec3 web = alongZ ? glm::vec3(0.1f, 0.5f, l) : glm::vec3(l, 0.5f, 0.1f);
      const glm::vec3 flange = alongZ ? glm::vec3(0.3f, 0.05f, l) : glm::vec3(l, 0.05f, 0.3f);
      box(c, web, kPipe, 0.5f);
      box(c + glm::vec3(0.f, 0.225f, 0.f), flange, kPipe, 0.5f);
      box(c - glm::vec3(0.f, 0.225f, 0.f), flange, kPipe, 0.5f);
    };
    const int cells = acrossZ ? m.width : m.height;
    for (int i = 3; i + 2 < cells; i += 3) {
      glm::vec3 c = acrossZ ? CellCentre(m, float(i), 0.5f * float(m.height - 1))
                            : CellCentre(m, 0.5f * float(m.width - 1), float(i));
      beam(c + glm::vec3(0.f, y, 0.f), across, acrossZ);
    }
    for (float s : {-0.25f, 0.25f}) {
      glm::vec3 c(acrossZ ? 0.f : s * across, y + 0.5f, acrossZ ? s * across : 0.f);
      beam(c, length, !acrossZ);
    }
  }
  // Sandbags in corners of the ground where two walls meet and nothing else stands.
  const auto bag = prim::Capsule(0.15f, 0.56f, 8);
  for (int y = 1; y + 1 < m.height; ++y)
    for (int x = 1; x + 1 < m.width; ++x) {
      if (m.At(x, y) != '.' || CellHash(x, y, 41) % 2) continue;
      for (int dx : {-1, 1})
        for (int dy : {-1, 1}) {
          if (m.At(x + dx, y) != '#' || m.At(x, y + dy) != '#') continue;
          const glm::vec3 c = CellCentre(m, float(x), float(y));
          const glm::vec3 wx(float(dx), 0.f, 0.f), wz(0.f, 0.f, float(dy));
          const float in = 0.5f * cs - 0.18f;
          for (int k = 0; k < 3; ++k) {
            const float t = 0.5f * cs - 0.35f - 0.5f * float(k);
            // Along the wall to the side, lying along Z; then along the wall ahead, along X.
            glm::vec3 a = c + wx * in + wz * (t * 1.f) + glm::vec3(0.f, 0.1f, 0.f);
            parts.push_back({bag, prim::At(a, {90.f, 0.f, 0.f}, {1.f, 1.f, 0.6f}), kSandbag});
            glm::vec3 b = c + wz * in + wx * t + glm::vec3(0.f, 0.1f, 0.f);
            parts.push_back({bag, prim::At(b, {0.f, 0.f, 90.f}, {0.6f, 1.f, 1.f}), kSandbag});
            if (k < 2) {
              glm::vec3 top = a + wz * -0.25f + glm::vec3(0.f, 0.17f, 0.f);
              parts.push_back({bag, prim::At(top, {90.f, 0.f, 0.f}, {1.f, 1.f, 0.6f}), kSandbag});
            }
          }
        }
    }
  auto* dressing = GameObject::Create("Dressing", gameObject());
  auto* r = dressing->AddComponent<engine::Renderer>();
  r->mesh = prim::Merge(parts);
  r->mesh->name = "level-dressing:" + m.name;
  r->materials.resize(kDressSlotCount);
  r->materials[kTrim] = MakeMaterial(TrimTexture(m.wallTexture), m.wallColor * 0.78f);
  r->materials[kPipe] = MakeMaterial("metal", {0.34f, 0.36f, 0.4f});
  engine::Material lamp;
  lamp.color = {1.f, 0.92f, 0.72f, 1.f};
  lamp.unlit = true;
  r->materials[kLamp] = lamp;
  engine::Material glass;
  glass.color = {0.14f, 0.18f, 0.22f, 1.f};
  glass.emission = 0.25f;
  r->materials[kGlass] = glass;
  r->materials[kDoor] = MakeMaterial("metal", {0.3f, 0.34f, 0.3f});
  r->materials[kSandbag] = MakeMaterial("sand", {0.62f, 0.55f, 0.4f});
  r->materials[kSleeper] = MakeMaterial("crate", {0.26f, 0.22f, 0.18f});
  r->materials[kBallast] = MakeMaterial("concrete", {0.46f, 0.43f, 0.4f});
}

void LevelContent::BuildColliders() {
  const LevelMap& m = map;
  const float cs = m.cellSize;
  auto* colliders = GameObject::Create("Colliders", gameObject());
  AddBoxCollider(colliders, "Floor", {0.f, -0.2f, 0.f},
                 {float(m.width) * cs, 0.4f, float(m.height) * cs});
  auto boxes = [&](const char* name, auto match, float height) {
    for (const CellRect& r : Rectangles(m, match))
      AddBoxCollider(colliders, name, RectCentre(m, r, height),
                     {float(r.w) * cs, height, float(r.h) * cs});
  };
  boxes(
      "Wall", [](char c) { return c == '#'; }, m.wallHeight);
  boxes(
      "TallCover", [](char c) { return c == 'C'; }, kTallCoverHeight);
  boxes(
      "Platform", [](char c) { return IsPlatform(c); }, m.platformHeight);
  boxes(
      "TallWall", [](char c) { return c == 'W'; }, m.tallWallHeight);
  boxes(
      "LowWall", [](char c) { return c == 'w'; }, m.lowWallHeight);
  for (const SlopeRun& run : m.slopes) {
    const SlopeBox b = SlopeBoxOf(m, run);
    auto* obj = GameObject::Create(run.steps ? "Stairs" : "Ramp", colliders);
    obj->transform().localPosition = b.centre;
    obj->transform().SetLocalRotation(b.rotation);
    obj->AddComponent<kit::Collider>()->SetBox(b.size);
  }
  // The kerb under each railed edge.
  for (const RailEdge& e : RailEdges(m)) {
    const glm::vec3 out(float(e.side.x), 0.f, float(e.side.y));
    glm::vec3 at = CellCentre(m, float(e.x), float(e.y)) + out * (0.5f * cs - kRailInset);
    at.y = m.platformHeight + 0.5f * kKerbHeight;
    const glm::vec3 size =
        e.side.x != 0 ? glm::vec3(0.12f, kKerbHeight, cs) : glm::vec3(cs, kKerbHeight, 0.12f);
    AddBoxCollider(colliders, "Kerb", at, size);
  }
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.At(x, y) == 'c') {
        glm::vec3 p = CellCentre(m, float(x), float(y));
        p.y = 0.5f * kCrateHeight;
        AddBoxCollider(colliders, "Crate", p, {cs * 0.8f, kCrateHeight, cs * 0.8f});
      }
}

void LevelContent::BuildClimbing() {
  const LevelMap& m = map;
  const float cs = m.cellSize;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (m.At(x, y) != 'l') continue;
      glm::ivec2 side = PlatformSide(m, x, y);
      glm::vec3 centre = CellCentre(m, float(x), float(y));
      glm::vec3 toward(float(side.x), 0.f, float(side.y));
      // The zone: a slab against the platform's face, reaching a little above its top.
      const float depth = 0.9f, height = m.platformHeight + 0.9f;
      auto* zoneObj = GameObject::Create("ClimbZone", gameObject());
      zoneObj->transform().localPosition =
          centre + toward * (0.5f * cs - 0.5f * depth) + glm::vec3(0.f, 0.5f * height, 0.f);
      auto* zone = zoneObj->AddComponent<kit::ClimbZone>();
      glm::vec3 zoneSize =
          side.x != 0 ? glm::vec3(depth, height, cs * 0.8f) : glm::vec3(cs * 0.8f, height, depth);
      zone->SetBox(zoneSize);
      zone->SetEnabled(false);  // opened by walking up to it
      // The trigger that opens it: the whole cell at the foot of the platform.
      auto* edgeObj = GameObject::Create("EdgeClimbTrigger", gameObject());
      edgeObj->transform().localPosition = centre + glm::vec3(0.f, 1.f, 0.f);
      auto* edge = edgeObj->AddComponent<kit::Collider>();
      edge->SetBox({cs, 2.f, cs});
      edge->isTrigger = true;
      edge->layer = kit::layer::kTrigger;
      edgeObj->AddComponent<mission::EdgeClimbTriggerActivate>()->triggerToActivate =
          engine::Weak<kit::ClimbZone>(zone);
    }
}

std::shared_ptr<kit::ai::WalkGrid> LevelContent::BuildGrid() {
  const LevelMap& m = map;
  glm::vec3 corner = transform().position() + glm::vec3(-0.5f * float(m.width) * m.cellSize, 0.f,
                                                        -0.5f * float(m.height) * m.cellSize);
  auto grid = std::make_shared<kit::ai::WalkGrid>(m.width, m.height, m.cellSize, corner);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      char c = m.At(x, y);
      if (IsWalkableFloor(c)) grid->SetArea({x, y}, 1);
      if (c == 'c') grid->SetCover({x, y}, kit::ai::Cover::Low);
      if (c == 'w') grid->SetCover({x, y}, kit::ai::Cover::Low);
      if (c == 'C' || IsHighWall(c)) grid->SetCover({x, y}, kit::ai::Cover::Tall);
    }
  // Each platform is an area of its own: who stands on it stays on it.
  uint8_t next = 2;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (!IsPlatform(m.At(x, y)) || grid->Area({x, y}) != 0) continue;
      std::vector<kit::ai::CellIndex> stack{{x, y}};
      while (!stack.empty()) {
        kit::ai::CellIndex c = stack.back();
        stack.pop_back();
        if (!IsPlatform(m.At(c.x, c.y)) || grid->Area(c) != 0) continue;
        grid->SetArea(c, next);
        grid->SetFloorHeight(c, m.platformHeight);
        stack.push_back(c + kit::ai::CellIndex(1, 0));
        stack.push_back(c + kit::ai::CellIndex(-1, 0));
        stack.push_back(c + kit::ai::CellIndex(0, 1));
        stack.push_back(c + kit::ai::CellIndex(0, -1));
      }
      if (next < 255) ++next;
    }
  return grid;
}

void LevelContent::BuildSpawner(std::shared_ptr<const kit::ai::WalkGrid> grid) {
  const LevelMap& m = map;
  auto* obj = GameObject::Create("EnemySpawner", gameObject());
  auto* spawner = obj->AddComponent<kit::ai::WaveSpawner>();
  spawner->difficulty = DifficultyForMode(mode);
  spawner->grid = grid;
  spawner->nextWaveAt = m.nextWaveAt;
  spawner->waveDelay = m.waveDelay;
  glm::vec3 middle = transform().position();
  for (const SpawnCell& s : m.spawns) {
    kit::ai::SpawnSpot spot;
    spot.position = grid->Center({s.x, s.y});
    spot.wave = s.wave;
    spot.holdPosition = s.raised;
    // Facing the middle of the level, where the fight usually is.
    glm::vec3 d = middle - spot.position;
    spot.yawDegrees = glm::degrees(std::atan2(-d.x, -d.z));
    spawner->spots.push_back(spot);
  }
}

void LevelContent::Build() {
  BuildGeometry();
  BuildShade();
  BuildDressing();
  BuildColliders();
  BuildClimbing();
  auto grid = BuildGrid();
  gameObject()->AddComponent<kit::ai::LevelNavigation>()->grid = grid;
  BuildSpawner(grid);
  engine::Log::Write("level: " + map.name + " (" + std::to_string(map.spawns.size()) + " spawns, " +
                     std::to_string(map.waveCount()) + " waves)");
}

}  // namespace

LevelLook LevelLookFor(const std::string& mapName) {
  for (const NamedLook& l : kLevelLooks)
    if (mapName == l.name) return l.look;
  return {};
}

LevelMap PlainArena(int position, int target) {
  const int w = 24, h = 18;
  std::vector<std::string> rows(h, std::string(w, '.'));
  for (int x = 0; x < w; ++x) rows[0][x] = rows[h - 1][x] = '#';
  for (int y = 0; y < h; ++y) rows[y][0] = rows[y][w - 1] = '#';
  rows[h - 3][w / 2] = 'S';
  target = std::clamp(target, 1, 28);  // what the rows below can hold
  int placed = 0;
  for (int y = 2; y < h / 2 && placed < target; y += 2)
    for (int x = 2; x < w - 2 && placed < target; x += 3, ++placed) rows[y][x] = 'e';
  for (int x = 4; x < w - 4; x += 5) rows[h / 2 + 1][x] = 'c';
  std::string text = "name = Arena " + std::to_string(position) + "\nsize = " + std::to_string(w) +
                     " " + std::to_string(h) + "\ntarget = " + std::to_string(target) +
                     "\ncell = 2\nwall_height = 3\nmap:\n";
  for (const std::string& r : rows) text += r + "\n";
  std::string error;
  auto map = ParseLevelMap(text, "plain arena", error);
  if (!map) engine::Log::Warning(error);
  return map ? *map : LevelMap{};
}

namespace {
std::string& AssetsDirSetting() {
  static std::string dir = OUTPOST_ASSETS_DIR;
  return dir;
}
}  // namespace

void SetAssetsDir(const std::string& dir) {
  AssetsDirSetting() = dir;
}

std::string ShippedLevelPath(int position) {
  std::string n = std::to_string(position);
  if (n.size() < 2) n = "0" + n;
  return AssetsDirSetting() + "/levels/level" + n + ".map";
}

LevelMap LoadLevelOrArena(const std::string& path, int position) {
  position = std::clamp(position, 1, kShippedLevelCount);
  const int killTarget = mission::kKillTargets[size_t(position - 1)];
  std::string error;
  auto m = LoadLevelMap(path, error);
  if (m && CheckKillTarget(*m, killTarget, error)) return std::move(*m);
  engine::Log::Warning("level map rejected, playing a plain arena instead: " + error);
  return PlainArena(position, killTarget);
}

std::vector<LevelMap> LoadShippedLevels() {
  std::vector<LevelMap> out;
  for (int p = 1; p <= kShippedLevelCount; ++p)
    out.push_back(LoadLevelOrArena(ShippedLevelPath(p), p));
  return out;
}

kit::ai::Difficulty DifficultyForMode(int mode) {
  return kModeDifficulty[size_t(std::clamp(mode, 1, 3) - 1)];
}

void BuildLevel(GameObject* levelObject, const LevelMap& map, int mode) {
  if (!levelObject) return;
  auto* start = GameObject::Create("StartingPoint", levelObject);
  start->transform().localPosition = CellCentre(map, float(map.startX), float(map.startY));
  auto* content = levelObject->AddComponent<LevelContent>();
  content->map = map;
  content->mode = std::clamp(mode, 1, 3);
}

}  // namespace scenes
