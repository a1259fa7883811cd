// The level builder in a small scene of its own: what exists before and after a level is
// shown, the colliders of hidden levels, the waves, and a bot playing a shipped level against
// the enemies' behaviour.
#include "scenes/level_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/ai/bot.h"
#include "kit/ai/enemy_ai.h"
#include "kit/ai/navigation.h"
#include "kit/ai/wave_spawner.h"
#include "kit/character.h"
#include "kit/enemy.h"
#include "kit/hooks.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "kit/weapon_list.h"
#include "scenes/surroundings.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;

struct SceneSetup {
  std::vector<scenes::LevelMap> maps;
  int mode = 1;
};
SceneSetup& TestLevels() {
  static SceneSetup s;
  return s;
}

// Like the Game scene: one physics world, hidden level objects, the player after them.
void BuildTestScene(engine::Scene&) {
  GameObject::Create("PhysicsWorld")->AddComponent<kit::PhysicsWorld>();
  auto* holder = GameObject::Create("Levels");
  for (size_t i = 0; i < TestLevels().maps.size(); ++i) {
    auto* level = GameObject::Create("levels" + std::to_string(i), holder);
    scenes::BuildLevel(level, TestLevels().maps[i], TestLevels().mode);
    level->SetActive(false);
  }
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  auto* list = player->gameObject()->GetComponentInChildren<kit::WeaponList>(true);
  list->carried[1] = true;  // the pistol
}

class LevelBuilderTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::SceneManager::Register("LevelTest", BuildTestScene);
  }
  static void Frame() {
    engine::FrameCallbacks cb;
    cb.pollEvents = [] { engine::Input::BeginFrame(); };
    engine::RunFrame(1.0 / 60.0, cb);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Loads the scene with these maps; shows level `shown` (or none) and puts the player on its
  // start, as mission setup does.
  static void Load(std::vector<scenes::LevelMap> maps, int shown, int mode = 1) {
    TestLevels().maps = std::move(maps);
    TestLevels().mode = mode;
    engine::SceneManager::LoadImmediately("LevelTest");
    if (shown >= 0) Level(shown)->SetActive(true);
    if (GameObject* start = GameObject::Find("StartingPoint"))
      Player()->transform().SetPosition(start->transform().position());
    Frames(2);
  }
  static GameObject* Level(int i) { return Levels()->FindChild("levels" + std::to_string(i)); }
  static GameObject* Levels() { return GameObject::Find("Levels"); }
  static kit::PlayerCharacter* Player() { return kit::PlayerCharacter::Current(); }
  static kit::PhysicsWorld* World() { return kit::PhysicsWorld::Current(); }
  static std::vector<kit::Enemy*> LiveEnemies() {
    std::vector<kit::Enemy*> out;
    for (kit::Enemy* e : kit::Enemy::All())
      if (e->alive() && e->gameObject()->activeInHierarchy()) out.push_back(e);
    return out;
  }
};

std::vector<scenes::LevelMap> Shipped(std::initializer_list<int> positions) {
  std::vector<scenes::LevelMap> all = scenes::LoadShippedLevels(), out;
  for (int p : positions) out.push_back(all[p - 1]);
  return out;
}

TEST_F(LevelBuilderTest, HiddenLevelsHoldOnlyTheirStartingPoint) {
  Load(Shipped({1, 2, 4}), -1);
  size_t empty = World()->colliderCount();
  for (int i = 0; i < 3; ++i) {
    GameObject* level = Level(i);
    ASSERT_NE(level->FindChild("StartingPoint"), nullptr);
    EXPECT_EQ(level->FindChild("Geometry"), nullptr);
    EXPECT_EQ(level->FindChild("EnemySpawner"), nullptr);
  }
  EXPECT_TRUE(LiveEnemies().empty());

  // Showing one level builds it: colliders join the world, the first wave spawns.
  Level(2)->SetActive(true);
  Frames(3);
  EXPECT_GT(World()->colliderCount(), empty + 10);
  ASSERT_NE(Level(2)->FindChild("Geometry"), nullptr);
  auto* r = Level(2)->FindChild("Geometry")->GetComponent<engine::Renderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->materials.size(), 6u);
  EXPECT_EQ(r->mesh->subMeshes.size(), 6u)
      << "floor, walls, crates, tall cover, platforms, ladders";
  EXPECT_EQ(Level(0)->FindChild("Geometry"), nullptr) << "other levels stay unbuilt";
  ASSERT_NE(kit::ai::LevelNavigation::Active(), nullptr);
  auto enemies = LiveEnemies();
  EXPECT_FALSE(enemies.empty());
  for (kit::Enemy* e : enemies) {
    EXPECT_NE(e->GetComponent<kit::ai::EnemyAI>(), nullptr);
    EXPECT_FLOAT_EQ(e->maxHitPoints, scenes::DifficultyForMode(1).hitPoints);
  }
  // Two climbing zones, both shut until something walks up to them.
  std::vector<kit::ClimbZone*> zones;
  Level(2)->GetComponentsInChildren(zones, true);
  EXPECT_EQ(zones.size(), 2u);
  for (auto* z : zones) EXPECT_FALSE(z->enabled());

  // Hiding it takes its colliders out again.
  size_t built = World()->colliderCount();
  Level(2)->SetActive(false);
  EXPECT_LT(World()->colliderCount(), built);
  EXPECT_TRUE(LiveEnemies().empty());
}

TEST_F(LevelBuilderTest, StartingPointAndGridMatchTheMap) {
  auto maps = Shipped({1});
  const scenes::LevelMap m = maps[0];
  Load(maps, 0);
  glm::vec3 start = GameObject::Find("StartingPoint")->transform().position();
  const kit::ai::WalkGrid* grid = kit::ai::LevelNavigation::Active()->grid.get();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->CellAt(start), kit::ai::CellIndex(m.startX, m.startY));
  EXPECT_FLOAT_EQ(start.y, 0.f);
  // Every spawn can walk to the start: no enemy is walled in.
  for (const scenes::SpawnCell& s : m.spawns)
    EXPECT_FALSE(grid->FindPath({s.x, s.y}, {m.startX, m.startY}).empty())
        << "spawn " << s.x << "," << s.y;
  // The player stands on the floor collider, not in it.
  Frames(30);
  EXPECT_TRUE(Player()->controller()->isGrounded());
  EXPECT_NEAR(Player()->transform().position().y, 0.f, 0.1f);
}

TEST_F(LevelBuilderTest, EveryShippedLevelConnectsItsSpawnsToTheStart) {
  auto maps = scenes::LoadShippedLevels();
  for (size_t i = 0; i < maps.size(); ++i) {
    Load({maps[i]}, 0);
    const kit::ai::WalkGrid* grid = kit::ai::LevelNavigation::Active()->grid.get();
    const scenes::LevelMap& m = maps[i];
    for (const scenes::SpawnCell& s : m.spawns) {
      if (s.raised) continue;  // sentries hold their platforms
      EXPECT_FALSE(grid->FindPath({s.x, s.y}, {m.startX, m.startY}).empty())
          << m.file << ": spawn " << s.x << "," << s.y << " cannot reach the start";
    }
  }
}

TEST_F(LevelBuilderTest, WalkingUpToALadderOpensItsClimbAndLeadsOntoThePlatform) {
  auto maps = Shipped({4});
  const scenes::LevelMap m = maps[0];
  Load(maps, 0);
  // The courtyard's first ladder: cell (5, 5), its platform to the north (-Z).
  ASSERT_EQ(m.At(5, 5), 'l');
  ASSERT_TRUE(scenes::IsPlatform(m.At(5, 4)));
  const kit::ai::WalkGrid* grid = kit::ai::LevelNavigation::Active()->grid.get();
  std::vector<kit::ClimbZone*> zones;
  Level(0)->GetComponentsInChildren(zones, true);
  kit::PlayerCharacter* p = Player();
  p->controller()->Teleport(grid->Center({5, 6}));
  p->SetLook(0.f, 0.f);
  Frames(10);
  for (auto* z : zones) EXPECT_FALSE(z->enabled());
  p->SetScriptedMove({0.f, 1.f}, 2.0);  // up the ladder and a step onto the top
  Frames(60 * 3);
  int open = 0;
  for (auto* z : zones) open += z->enabled() ? 1 : 0;
  EXPECT_EQ(open, 1) << "only the ladder walked up to";
  glm::vec3 at = p->transform().position();
  EXPECT_NEAR(at.y, m.platformHeight, 0.15f) << "standing on the platform";
  EXPECT_TRUE(scenes::IsPlatform(m.At(grid->CellAt(at).x, grid->CellAt(at).y)));
}

// Three flights up to one platform: a single steep cell of stairs, a two-cell ramp and two
// cells of stairs; the platform's other edges are railed.
const char* const kFlights =
    "name = Flights\nsize = 9 8\ntarget = 1\ncell = 2\nwall_height = 3\nmap:\n"
    "#########\n"
    "#hhhhhhh#\n"
    "#hhhhhhh#\n"
    "#.s.r.s.#\n"
    "#...r.s.#\n"
    "#.......#\n"
    "#S.....e#\n"
    "#########\n";

TEST_F(LevelBuilderTest, StairsAndRampsCarryTheWalkerOntoThePlatformAndRailsKeepItThere) {
  std::string error;
  auto map = scenes::ParseLevelMap(kFlights, "flights.map", error);
  ASSERT_TRUE(map) << error;
  const scenes::LevelMap m = *map;
  Load({m}, 0);
  const kit::ai::WalkGrid* grid = kit::ai::LevelNavigation::Active()->grid.get();
  kit::PlayerCharacter* p = Player();
  for (int column : {2, 4, 6}) {
    SCOPED_TRACE("the flight in column " + std::to_string(column));
    EXPECT_EQ(grid->Area({column, 3}), 0) << "floor enemies keep off the flights";
    p->controller()->Teleport(grid->Center({column, 5}));
    p->SetLook(0.f, 0.f);
    Frames(5);
    p->SetScriptedMove({0.f, 1.f}, 2.5);
    float lowest = 1e9f, previous = 0.f;
    bool neverDown = true;
    for (int f = 0; f < 60 * 3; ++f) {
      Frame();
      const float y = p->transform().position().y;
      lowest = std::min(lowest, y);
      neverDown &= y >= previous - 0.05f;
      previous = y;
    }
    const glm::vec3 at = p->transform().position();
    EXPECT_NEAR(at.y, m.platformHeight, 0.1f) << "standing on the platform";
    EXPECT_TRUE(scenes::IsPlatform(m.At(grid->CellAt(at).x, grid->CellAt(at).y)));
    EXPECT_GE(lowest, -0.05f);
    EXPECT_TRUE(neverDown) << "climbed without dropping back";
    // And back down the same way, feet on the flight all the way to the floor.
    p->SetScriptedMove({0.f, -1.f}, 2.0);
    int airborne = 0;
    for (int f = 0; f < 60 * 2 + 10; ++f) {
      Frame();
      airborne += p->controller()->isGrounded() ? 0 : 1;
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(p->transform().position().y, 0.f, 0.05f);
  }
  // Walking off the platform's south edge where no flight leads: the kerb stops the walker.
  p->controller()->Teleport(grid->Center({1, 1}) + glm::vec3(0.f, 0.05f, 0.f));
  p->SetLook(180.f, 0.f);
  Frames(5);
  p->SetScriptedMove({0.f, 1.f}, 2.0);
  Frames(60 * 2 + 10);
  const glm::vec3 at = p->transform().position();
  EXPECT_NEAR(at.y, m.platformHeight, 0.1f);
  EXPECT_EQ(grid->CellAt(at), kit::ai::CellIndex(1, 2));
}

TEST_F(LevelBuilderTest, WallsStandAsHighAsTheirKindAndLowWallsAreLowCover) {
  // Across the middle row: a wall, a tall wall and a low wall, each with floor on both sides.
  std::string error;
  auto map = scenes::ParseLevelMap(
      "name = Walls\nsize = 9 5\ntarget = 1\ncell = 2\nwall_height = 3\n"
      "tall_wall_height = 5\nlow_wall_height = 0.9\nmap:\n"
      "#########\n#S......#\n#.#.W.w.#\n#......e#\n#########\n",
      "walls.map", error);
  ASSERT_TRUE(map) << error;
  Load({*map}, 0);
  const kit::ai::WalkGrid* grid = kit::ai::LevelNavigation::Active()->grid.get();
  kit::PhysicsWorld* world = World();
  const struct {
    int column;
    float stopsBelow;  // a ray along Z is stopped below this height and passes above it
    kit::ai::Cover cover;
  } cases[] = {{2, 3.f, kit::ai::Cover::Tall},
               {4, 5.f, kit::ai::Cover::Tall},
               {6, 0.9f, kit::ai::Cover::Low}};
  for (const auto& c : cases) {
    SCOPED_TRACE("the wall in column " + std::to_string(c.column));
    EXPECT_EQ(grid->Area({c.column, 2}), 0);
    EXPECT_EQ(grid->CoverAt({c.column, 2}), c.cover);
    const glm::vec3 before = grid->Center({c.column, 1});
    kit::RayHit hit;
    for (float dy : {-0.1f, 0.1f}) {
      const glm::vec3 from = before + glm::vec3(0.f, c.stopsBelow + dy, 0.f);
      EXPECT_EQ(world->Raycast(from, {0.f, 0.f, 1.f}, 4.f, hit, kit::layer::kStatic), dy < 0.f)
          << "at " << from.y;
    }
  }
}

TEST_F(LevelBuilderTest, DifficultyRisesWithTheMode) {
  auto d1 = scenes::DifficultyForMode(1), d2 = scenes::DifficultyForMode(2),
       d3 = scenes::DifficultyForMode(3);
  EXPECT_LT(d1.hitPoints, d2.hitPoints);
  EXPECT_LT(d2.hitPoints, d3.hitPoints);
  EXPECT_LT(d1.accuracy, d2.accuracy);
  EXPECT_LT(d2.accuracy, d3.accuracy);
  EXPECT_GT(d1.reactionTime, d2.reactionTime);
  EXPECT_GT(d2.reactionTime, d3.reactionTime);
  EXPECT_FLOAT_EQ(scenes::DifficultyForMode(0).hitPoints, d1.hitPoints) << "clamped";
  EXPECT_FLOAT_EQ(scenes::DifficultyForMode(9).hitPoints, d3.hitPoints) << "clamped";
}

TEST_F(LevelBuilderTest, LaterWavesArriveWhenTheFirstIsDown) {
  Load(Shipped({2}), 0);
  auto* spawner = GameObject::Find("EnemySpawner")->GetComponent<kit::ai::WaveSpawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->wavesStarted(), 1);
  int first = spawner->spawnedCount();
  EXPECT_EQ(first, 4) << "the map's 'e' cells";
  for (kit::Enemy* e : LiveEnemies()) e->TakeHit(nullptr, 1000.f, {});
  Frames(2);
  EXPECT_EQ(spawner->wavesStarted(), 2);
  const int waiting = spawner->aliveCount() - int(LiveEnemies().size());
  EXPECT_EQ(spawner->spawnedCount() + waiting, first + 3) << "wave 2: three spawns";
}

TEST_F(LevelBuilderTest, TheBotClearsTheFirstLevel) {
  Load(Shipped({1}), 0);
  auto* bot = Player()->gameObject()->AddComponent<kit::ai::Bot>();
  int shieldCalls = 0;
  bot->useShield = [&] { ++shieldCalls; };
  int killed = 0;
  double seconds = 0;
  for (int f = 0; f < 60 * 120 && killed < 4 && !Player()->dead(); ++f) {
    Frame();
    seconds += 1.0 / 60.0;
    killed = 0;
    for (kit::Enemy* e : kit::Enemy::All()) killed += e->dead() ? 1 : 0;
  }
  EXPECT_FALSE(Player()->dead());
  EXPECT_GE(killed, 4) << "after " << seconds << " s";
  EXPECT_GT(bot->shotsFired(), 0);
  // The shots were heard: the enemies knew where the player was.
  int aware = 0;
  for (kit::Enemy* e : kit::Enemy::All())
    if (auto* ai = e->GetComponent<kit::ai::EnemyAI>()) aware += ai->aware() ? 1 : 0;
  EXPECT_GT(aware, 0);
}

TEST(LevelLooks, EachShippedLevelHasWeatherOfItsOwnAndOthersTheDefault) {
  const scenes::LevelLook plain;
  std::vector<glm::vec3> seen;
  for (const scenes::LevelMap& m : scenes::LoadShippedLevels()) {
    const scenes::LevelLook l = scenes::LevelLookFor(m.name);
    EXPECT_NE(l.fogColor, plain.fogColor) << m.name << " has no row of its own";
    EXPECT_LT(l.fogStart, l.fogEnd) << m.name;
    EXPECT_LT(l.sunPitch, 0.f) << m.name << ": the sun shines up from below";
    for (glm::vec3 other : seen) EXPECT_GT(glm::length(other - l.fogColor), 0.03f) << m.name;
    seen.push_back(l.fogColor);
  }
  EXPECT_EQ(scenes::LevelLookFor("Arena 3").fogColor, plain.fogColor);
}

TEST_F(LevelBuilderTest, AShownLevelSetsItsLookOnSurroundingsMadeAfterIt) {
  auto maps = Shipped({5});
  const scenes::LevelLook look = scenes::LevelLookFor(maps[0].name);
  Load(maps, 0);
  EXPECT_EQ(engine::RenderSettings::fogColor, look.fogColor);
  EXPECT_EQ(engine::RenderSettings::ambient, look.ambient);
  // The sky and sun come with the surroundings, which may be built after the level shows; they
  // are known by what the surroundings publish, whatever their objects are called.
  Frames(3);
  auto* around = GameObject::Create("Around")->AddComponent<scenes::Surroundings>();
  auto* sun = GameObject::Create("Evening Sun");
  auto* light = sun->AddComponent<engine::Light>();
  auto* dome = GameObject::Create("Dome", around->gameObject())->AddComponent<engine::Renderer>();
  dome->material().color = glm::vec4(1.f);
  auto* ground =
      GameObject::Create("Plain", around->gameObject())->AddComponent<engine::Renderer>();
  around->sun = light;
  around->sky = dome;
  around->farGround = ground;
  engine::RenderSettings::fogColor = glm::vec3(1.f);  // as the surroundings' builder sets it
  Frames(2);
  EXPECT_EQ(engine::RenderSettings::fogColor, look.fogColor);
  EXPECT_EQ(light->color, look.sunColor);
  EXPECT_FLOAT_EQ(light->intensity, look.sunIntensity);
  EXPECT_NEAR(sun->transform().localEulerAngles().y, look.sunYaw + (look.sunYaw < 0 ? 360.f : 0.f),
              0.01f);
  EXPECT_EQ(glm::vec3(ground->material().color), look.groundColor);
  // The dome wears a sky of its own, unfogged, that meets the fog colour at the horizon.
  const engine::Material& drawn = dome->material();
  EXPECT_FALSE(drawn.fog);
  ASSERT_TRUE(drawn.mainTexture);
  const engine::Texture& t = *drawn.mainTexture;
  ASSERT_GT(t.width * t.height, 0);
  size_t justAbove = size_t(t.height / 2 - 1) * size_t(t.width) * 4;
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(t.rgba[justAbove + size_t(c)] / 255.f, look.fogColor[c] * drawn.color[c], 0.03f);
}

// Distance across the ground from a level-local point to the nearest cell the test accepts.
template <class Match>
float GroundDistanceTo(const scenes::LevelMap& m, glm::vec3 p, Match match) {
  float best = 1e9f;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (!match(m.At(x, y))) continue;
      glm::vec2 lo((float(x) - 0.5f * float(m.width)) * m.cellSize,
                   (float(y) - 0.5f * float(m.height)) * m.cellSize);
      glm::vec2 q(p.x, p.z);
      glm::vec2 d = glm::max(glm::max(lo - q, q - (lo + glm::vec2(m.cellSize))), glm::vec2(0.f));
      best = std::min(best, glm::length(d));
    }
  return best;
}

TEST_F(LevelBuilderTest, DecorationAndShadeHugTheWallsTheyDress) {
  std::string error;
  auto map = scenes::ParseLevelMap(
      "name = Yard\nsize = 12 7\ntarget = 1\ncell = 2\nwall_height = 3.5\nmap:\n"
      "############\n#S.........#\n#..c.......#\n#......C...#\n#..........#\n#.........e#\n"
      "############\n",
      "yard.map", error);
  ASSERT_TRUE(map) << error;
  const scenes::LevelMap m = *map;
  Load({m}, 0);
  const size_t colliders = World()->colliderCount();
  auto* dressing = Level(0)->FindChild("Dressing");
  auto* shade = Level(0)->FindChild("Shade");
  ASSERT_NE(dressing, nullptr);
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(dressing->GetComponentInChildren<kit::Collider>(true), nullptr);
  // Props sit on the faces of walls and tall cover (sandbags reach furthest, into the corners),
  // never out in the open where they would stand in someone's way without a collider.
  const auto* props = dressing->GetComponent<engine::Renderer>()->mesh.get();
  ASSERT_FALSE(props->vertices.empty());
  int windows = 0;
  for (const engine::Vertex& v : props->vertices) {
    EXPECT_LE(GroundDistanceTo(m, v.position, [](char c) { return c == '#' || c == 'C'; }), 0.65f)
        << v.position.x << "," << v.position.y << "," << v.position.z;
    EXPECT_LE(v.position.y, m.wallHeight + 0.2f);
    if (v.position.y < m.wallHeight) {  // below the caps, nothing is buried in the wall
      EXPECT_LE(GroundDistanceTo(m, v.position, [](char c) { return c != '#'; }), 0.01f);
    }
    if (v.position.y > 1.5f && v.position.y < 2.5f) ++windows;
  }
  EXPECT_GT(windows, 0) << "the long outer walls carry windows or pipes";
  // Shade lies on the ground or up a face, within a strip's reach of what casts it.
  const auto* strips = shade->GetComponent<engine::Renderer>()->mesh.get();
  bool byCrate = false, byCover = false;
  for (const engine::Vertex& v : strips->vertices) {
    EXPECT_LE(v.position.y, 1.35f);
    float toSolid = GroundDistanceTo(m, v.position, [](char c) { return c == '#' || c == 'C'; });
    float toCrate = GroundDistanceTo(m, v.position, [](char c) { return c == 'c'; });
    EXPECT_LE(std::min(toSolid, toCrate), 1.15f);
    EXPECT_LE(GroundDistanceTo(m, v.position, [](char c) { return c != '#' && c != 'C'; }), 0.f);
    byCrate |= toCrate < 0.3f && toSolid > 2.f;
    byCover |= GroundDistanceTo(m, v.position, [](char c) { return c == 'C'; }) < 0.05f;
  }
  EXPECT_TRUE(byCrate);
  EXPECT_TRUE(byCover);
  Frames(2);
  EXPECT_EQ(World()->colliderCount(), colliders);
}

// Wagons: the same colliders as blocks; wheels by the wagons and a track along their row that
// runs on through the floor and stops at the first thing standing in its way.
TEST_F(LevelBuilderTest, WagonsRunOnATrackThatStopsWhereSomethingStands) {
  const std::string grid =
      "map:\n############\n#S.........#\n#..........#\n#.CCCC..c..#\n#..........#\n"
      "#.........e#\n############\n";
  auto parse = [&](const char* shape) {
    std::string error;
    auto map = scenes::ParseLevelMap(std::string("name = Yard\nsize = 12 7\ntarget = 1\ncell = "
                                                 "2\nwall_height = 3.5\ntall_cover_shape = ") +
                                         shape + "\n" + grid,
                                     "yard.map", error);
    EXPECT_TRUE(map) << error;
    return *map;
  };
  const scenes::LevelMap blocks = parse("block"), wagons = parse("wagon");
  EXPECT_EQ(wagons.tallCoverShape, "wagon");
  Load({blocks}, 0);
  const size_t colliders = World()->colliderCount();
  const size_t plain =
      Level(0)->FindChild("Dressing")->GetComponent<engine::Renderer>()->mesh->vertices.size();
  Load({wagons}, 0);
  EXPECT_EQ(World()->colliderCount(), colliders) << "drawn only";
  const auto* mesh = Level(0)->FindChild("Dressing")->GetComponent<engine::Renderer>()->mesh.get();
  EXPECT_GT(mesh->vertices.size(), plain);
  // Row 3's middle is z = 0; column k spans x = 2k - 12 to 2k - 10 (column 8 holds the crate).
  bool pastTheWagons = false, pastTheCrate = false, wheel = false;
  for (const engine::Vertex& v : mesh->vertices) {
    const glm::vec3 p = v.position;
    if (std::abs(p.z) > 1.35f) continue;
    if (p.y < 0.2f && p.x > 2.2f && p.x < 3.8f) pastTheWagons = true;  // column 7, open floor
    if (p.y < 0.2f && p.x > 6.2f && p.x < 10.f) pastTheCrate = true;   // columns 9 and 10
    if (p.y > 0.5f && p.y < 0.75f && std::abs(std::abs(p.z) - 1.08f) < 0.03f) wheel = true;
  }
  EXPECT_TRUE(pastTheWagons);
  EXPECT_FALSE(pastTheCrate);
  EXPECT_TRUE(wheel);
}

// What stands over the walls (battlements or wire on the outer wall, a frame of roof beams)
// stands above everything in the level, the wall tops on the outer wall only, and adds
// nothing anyone collides with.
TEST_F(LevelBuilderTest, WallTopsAndRoofsStandAboveTheLevel) {
  struct Case {
    const char* key;
    bool onBorder;
  } cases[] = {
      {"wall_top = battlements", true}, {"wall_top = wire", true}, {"roof = trusses", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string error;
    auto map = scenes::ParseLevelMap(
        std::string("name = Keep\nsize = 10 7\ntarget = 1\ncell = 2\nwall_height = 4\n") + c.key +
            "\nmap:\n##########\n#S.......#\n#...##...#\n#...##...#\n#........#\n"
            "#.......e#\n##########\n",
        "keep.map", error);
    ASSERT_TRUE(map) << error;
    Load({*map}, 0);
    auto* dressing = Level(0)->FindChild("Dressing");
    EXPECT_EQ(dressing->GetComponentInChildren<kit::Collider>(true), nullptr);
    int above = 0;
    for (const engine::Vertex& v : dressing->GetComponent<engine::Renderer>()->mesh->vertices) {
      const glm::vec3 p = v.position;
      if (p.y <= map->wallHeight + 0.2f) continue;
      ++above;
      EXPECT_LE(p.y, map->wallHeight + 1.2f);  // resting on the wall, not above it
      EXPECT_LE(std::abs(p.x), 10.01f);        // within the outer wall
      EXPECT_LE(std::abs(p.z), 7.01f);
      // On the border cells (x within 2 m of +-10, or z within 2 m of +-7), never the inner block.
      if (c.onBorder) {
        EXPECT_TRUE(std::abs(p.x) >= 8.f - 0.01f || std::abs(p.z) >= 5.f - 0.01f)
            << p.x << "," << p.z;
      }
    }
    EXPECT_GT(above, 0);
  }
}

TEST(LevelLoading, AMapThatCannotSupplyItsMissionIsPlayedAsThePlainArena) {
  std::string dir = ::testing::TempDir() + "outpost-level-XXXXXX";  // own folder: runs overlap
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  struct Case {
    const char* what;
    const char* header;  // lines 1-4 of the map; position 3 asks for 10 kills
    const char* says;
  } cases[] = {
      {"another position's target", "name = X\nsize = 5 4\ntarget = 2\ncell = 2\n",
       "x.map:3:1: target = 2, but the mission asks for 10 kills"},
      {"an infinite cell", "name = X\nsize = 5 4\ntarget = 2\ncell = inf\n",
       "x.map:4:8: cell must be a number above 0"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/x.map";
    std::ofstream(path) << c.header << "wall_height = 3\nmap:\n#####\n#Se.#\n#.e.#\n#####\n";
    engine::Log::Clear();
    scenes::LevelMap m = scenes::LoadLevelOrArena(path, 3);
    EXPECT_EQ(m.name, "Arena 3") << c.what;
    EXPECT_EQ(m.target, 10) << c.what;
    EXPECT_GE(int(m.spawns.size()), 10) << c.what;
    bool named = false;
    for (const std::string& line : engine::Log::Lines())
      if (line.find(c.says) != std::string::npos) named = true;
    EXPECT_TRUE(named) << c.what;
  }
  std::ofstream(dir + "/x.map") << "name = Fits\nsize = 5 4\ntarget = 3\ncell = 2\n"
                                   "wall_height = 3\nmap:\n#####\n#See#\n#.e.#\n#####\n";
  EXPECT_EQ(scenes::LoadLevelOrArena(dir + "/x.map", 1).name, "Fits");
  std::filesystem::remove_all(dir);
}

}  // namespace
