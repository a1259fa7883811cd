#include "scenes/level_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// Material slots of the level's merged mesh.
enum Slot : uint32_t { kFloor, kWall, kCrate, kTallCover, kPlatform, kLadder, kSlotCount };

constexpr float kCrateHeight = 1.05f;
constexpr float kTallCoverHeight = 2.7f;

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

// The level's content, made the first time its object is shown.
class LevelContent : public engine::Component {
 public:
  LevelMap map;
  int mode = 1;

 protected:
  void OnEnable() override {
    if (built_) return;
    built_ = true;
    Build();
  }

 private:
  void Build();
  void BuildGeometry();
  void BuildColliders();
  void BuildClimbing();
  std::shared_ptr<kit::ai::WalkGrid> BuildGrid();
  void BuildSpawner(std::shared_ptr<const kit::ai::WalkGrid> grid);
  bool built_ = false;
};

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
      if (c == 'C' || c == '#') grid->SetCover({x, y}, kit::ai::Cover::Tall);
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
  BuildColliders();
  BuildClimbing();
  auto grid = BuildGrid();
  gameObject()->AddComponent<kit::ai::LevelNavigation>()->grid = grid;
  BuildSpawner(grid);
  engine::Log::Write("level: " + map.name + " (" + std::to_string(map.spawns.size()) + " spawns, " +
                     std::to_string(map.waveCount()) + " waves)");
}

}  // namespace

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
