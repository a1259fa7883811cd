// Rays, the capsule character controller and triggers on the real Bullet world.
#include <random>

#include "engine/primitives.h"
#include "kit/kit_math.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

class PhysicsTest : public KitTest {};

TEST_F(PhysicsTest, RayFindsTheNearestColliderOnTheAskedLayers) {
  MakeWorld();
  auto* wall = Box("Wall", {0.f, 1.f, -10.f}, {4.f, 2.f, 1.f});
  auto* far = Box("Far", {0.f, 1.f, -20.f}, {4.f, 2.f, 1.f});
  far->GetComponent<kit::Collider>()->layer = kit::layer::kHitbox;
  engine::WakeNewObjects();
  kit::RayHit hit;
  ASSERT_TRUE(world->Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 50.f, hit));
  EXPECT_EQ(hit.object, wall);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, 1.f, 1e-3f);
  // Only the hitbox layer: the wall is not seen.
  ASSERT_TRUE(world->Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 50.f, hit, kit::layer::kHitbox));
  EXPECT_EQ(hit.object, far);
  // Out of range, or the collider hidden: nothing.
  EXPECT_FALSE(world->Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 9.f, hit));
  wall->SetActive(false);
  far->SetActive(false);
  EXPECT_FALSE(world->Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 50.f, hit));
}

TEST_F(PhysicsTest, CollidersMovedByTheirObjectsAreHitWhereTheyAreNow) {
  MakeWorld();
  auto* target = Box("Target", {0.f, 1.f, -10.f}, {1.f, 1.f, 1.f});
  target->GetComponent<kit::Collider>()->layer = kit::layer::kHitbox;
  engine::WakeNewObjects();
  target->transform().SetPosition({5.f, 1.f, -10.f});
  kit::RayHit hit;
  EXPECT_FALSE(world->Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 50.f, hit));
  EXPECT_TRUE(world->Raycast({5.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 50.f, hit));
}

TEST_F(PhysicsTest, CollidersEnabledBeforeTheWorldJoinItWhenItComes) {
  auto* wall = Box("Wall", {0.f, 1.f, -5.f}, {4.f, 2.f, 1.f});
  engine::WakeNewObjects();
  MakeWorld();
  engine::WakeNewObjects();
  kit::RayHit hit;
  EXPECT_TRUE(world->Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 50.f, hit));
  EXPECT_EQ(hit.object, wall);
}

TEST_F(PhysicsTest, MeshCollidersUseTheMeshTrianglesScaledByTheObject) {
  MakeWorld();
  auto* ground = GameObject::Create("Ground");
  ground->transform().SetPosition({0.f, -1.f, 0.f});
  ground->transform().localScale = glm::vec3(1.f, 2.f, 1.f);
  ground->AddComponent<kit::Collider>()->SetMesh(engine::primitives::Box({20.f, 1.f, 20.f}));
  auto* empty = GameObject::Create("Empty");
  empty->AddComponent<kit::Collider>()->SetMesh(nullptr);  // warned about, never a crash
  engine::WakeNewObjects();
  kit::RayHit hit;
  ASSERT_TRUE(world->Raycast({3.f, 5.f, 2.f}, {0.f, -1.f, 0.f}, 20.f, hit));
  EXPECT_EQ(hit.object, ground);
  EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);  // centre -1, half height 0.5 scaled by 2
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
}

// Walks a character along -Z for `seconds` at `speed`, with gravity, like the player does.
glm::vec3 Walk(kit::CharacterController* cc, float speed, double seconds) {
  float vy = 0.f;
  for (int i = 0; i < int(seconds * 60); ++i) {
    float dt = 1.f / 60.f;
    vy = cc->isGrounded() ? -2.f : vy - 18.f * dt;
    cc->Move(glm::vec3(0.f, vy * dt, -speed * dt));
  }
  return cc->transform().position();
}

kit::CharacterController* MakeCharacter(glm::vec3 feet) {
  auto* o = GameObject::Create("Walker");
  o->transform().SetPosition(feet);
  auto* cc = o->AddComponent<kit::CharacterController>();
  cc->SetSize(0.35f, 1.8f);
  return cc;
}

TEST_F(PhysicsTest, CharacterLandsOnTheFloorAndStopsAtWalls) {
  MakeWorld();
  Floor();
  Box("Wall", {0.f, 1.5f, -5.f}, {10.f, 3.f, 0.2f});
  auto* cc = MakeCharacter({0.f, 2.f, 0.f});
  engine::WakeNewObjects();
  glm::vec3 p = Walk(cc, 0.f, 1.0);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(p.y, 0.f, 0.05f);
  // Far too fast for one frame: a sweep still stops it at the wall's face.
  p = Walk(cc, 300.f, 0.5);
  EXPECT_GT(p.z, -5.f + 0.1f + 0.35f - 0.05f);
  EXPECT_LT(p.z, -4.3f);
}

TEST_F(PhysicsTest, CharacterSlidesAlongAWallItMeetsAtAnAngle) {
  MakeWorld();
  Floor();
  Box("Wall", {0.f, 1.5f, -3.f}, {20.f, 3.f, 0.2f});
  auto* cc = MakeCharacter({0.f, 0.f, 0.f});
  engine::WakeNewObjects();
  Walk(cc, 0.f, 0.2);
  float vy = 0;
  for (int i = 0; i < 120; ++i) {
    vy = cc->isGrounded() ? -2.f : vy - 18.f / 60.f;
    cc->Move(glm::vec3(3.f / 60.f, vy / 60.f, -3.f / 60.f));
  }
  glm::vec3 p = cc->transform().position();
  EXPECT_GT(p.x, 5.f);  // kept going sideways
  EXPECT_GT(p.z, -3.f + 0.1f + 0.3f);
}

TEST_F(PhysicsTest, CharacterClimbsLowStepsAndGentleSlopesOnly) {
  struct Case {
    const char* what;
    glm::vec3 size, euler;
    float top;  // height of the obstacle's walking surface
    bool passes;
  };
  const Case cases[] = {
      {"step 0.3", {4.f, 0.3f, 4.f}, {0.f, 0.f, 0.f}, 0.3f, true},
      {"step 0.7", {4.f, 0.7f, 4.f}, {0.f, 0.f, 0.f}, 0.7f, false},
      {"slope 25", {4.f, 0.2f, 12.f}, {25.f, 0.f, 0.f}, 0.f, true},
      {"slope 65", {4.f, 0.2f, 12.f}, {65.f, 0.f, 0.f}, 0.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ResetWorld();
    MakeWorld();
    Floor();
    // Steps start at z = -2 and run to -6; slopes rise toward -Z from z = -2.
    if (c.euler.x == 0.f) {
      Box("Step", {0.f, c.size.y * 0.5f, -4.f}, c.size);
    } else {
      float a = glm::radians(c.euler.x);
      glm::vec3 centre(0.f, std::sin(a) * 6.f - 0.1f, -2.f - std::cos(a) * 6.f);
      Box("Slope", centre, c.size, c.euler);
    }
    auto* cc = MakeCharacter({0.f, 0.f, 0.f});
    engine::WakeNewObjects();
    Walk(cc, 0.f, 0.2);
    glm::vec3 p = Walk(cc, 3.f, 1.5);
    if (c.passes) {
      EXPECT_LT(p.z, -3.f);
      EXPECT_GT(p.y, 0.15f);
    } else {
      EXPECT_GT(p.z, -2.3f);
      EXPECT_LT(p.y, 0.2f);
    }
  }
}

struct EntryCounter : engine::Component, kit::TriggerReceiver {
  int entered = 0, left = 0;
  void OnTriggerEnter(kit::Collider&, kit::Collider&) override { ++entered; }
  void OnTriggerExit(kit::Collider&, kit::Collider&) override { ++left; }
};

TEST_F(PhysicsTest, TriggersHearMovingCollidersEnterOnceAndLeave) {
  MakeWorld();
  Floor();
  auto* zone = GameObject::Create("Zone");
  zone->transform().SetPosition({0.f, 1.f, -4.f});
  auto* t = zone->AddComponent<kit::Collider>();
  t->isTrigger = true;
  t->SetBox({3.f, 2.f, 2.f});  // it also touches the floor, which never counts
  auto* counter = zone->AddComponent<EntryCounter>();
  auto* cc = MakeCharacter({0.f, 0.f, 0.f});
  engine::WakeNewObjects();
  Frames(5);
  EXPECT_EQ(counter->entered, 0);
  cc->Move({0.f, 0.f, -4.f});
  Frames(3);
  EXPECT_EQ(counter->entered, 1);
  EXPECT_EQ(counter->left, 0);
  cc->Move({0.f, 0.f, 0.5f});  // still inside
  Frames(3);
  EXPECT_EQ(counter->entered, 1);
  cc->Teleport({0.f, 0.f, 5.f});
  Frames(2);
  EXPECT_EQ(counter->left, 1);
  // A trigger does not stop the character: it walks straight through.
  glm::vec3 before = cc->transform().position();
  glm::vec3 moved = cc->Move({0.f, 0.f, -9.f});
  EXPECT_NEAR(moved.z, -9.f, 1e-3f);
  (void)before;
}

// Hit boxes ride on a character: triggers hear them come and go with it, shots find them in
// front of a wall, and walking never bumps into them.
TEST_F(PhysicsTest, HitBoxesOnACharacterMeetTriggersAndShotsWhereTheyAreNow) {
  MakeWorld();
  Floor();
  Box("Wall", {0.f, 1.f, -20.f}, {4.f, 2.f, 1.f});
  auto* zone = GameObject::Create("Zone");
  zone->transform().SetPosition({0.f, 1.f, -4.f});
  auto* t = zone->AddComponent<kit::Collider>();
  t->isTrigger = true;
  t->SetBox({3.f, 2.f, 2.f});
  auto* counter = zone->AddComponent<EntryCounter>();
  auto* cc = MakeCharacter({0.f, 0.f, 10.f});
  auto* arm = GameObject::Create("Arm", cc->gameObject());
  arm->transform().localPosition = {0.f, 1.2f, -0.6f};  // reaching out past the capsule
  auto* box = arm->AddComponent<kit::Collider>();
  box->SetBox({0.2f, 0.2f, 0.4f});
  box->layer = kit::layer::kHitbox;
  engine::WakeNewObjects();
  Frames(3);
  cc->Teleport({0.f, 0.f, -2.5f});  // only the arm reaches into the zone
  Frames(2);
  EXPECT_EQ(counter->entered, 1);
  cc->Teleport({0.f, 0.f, 40.f});  // far from it: the arm leaves with the body
  Frames(2);
  EXPECT_EQ(counter->left, 1);

  cc->Teleport({0.f, 0.f, -10.f});
  kit::RayHit hit;
  ASSERT_TRUE(world->Raycast({0.f, 1.2f, 0.f}, {0.f, 0.f, -1.f}, 50.f, hit));
  EXPECT_EQ(hit.collider, box);
  // A walk toward the arm stops at the capsule, not at the arm.
  auto* other = MakeCharacter({0.f, 0.f, -13.f});
  engine::WakeNewObjects();
  glm::vec3 moved = other->Move({0.f, 0.f, 3.f});
  EXPECT_GT(moved.z, 2.1f);
}

// Sweeps of one upright capsule against another are worked out exactly rather than by Bullet:
// where they meet, sideways and up and down, with gaps in height, and where they miss.
TEST_F(PhysicsTest, CapsuleSweepsMeetAnotherCharacterWhereTheGeometrySays) {
  MakeWorld();
  // Radius 0.35, 1.8 tall, feet at the origin: centre 0.9, axis from 0.35 to 1.45.
  auto* other = MakeCharacter({0.f, 0.f, 0.f});
  engine::WakeNewObjects();
  const float r = 0.35f, h = 1.8f;
  struct Case {
    const char* what;
    glm::vec3 from, to;  // centres of the swept capsule
    bool hits;
    float distance;    // along the sweep, when it hits
    glm::vec3 normal;  // facing the sweep
  } cases[] = {
      {"head on", {0.f, 0.9f, 3.f}, {0.f, 0.9f, -3.f}, true, 3.f - 0.7f, {0.f, 0.f, 1.f}},
      {"from the side", {-2.f, 0.9f, 0.f}, {2.f, 0.9f, 0.f}, true, 2.f - 0.7f, {-1.f, 0.f, 0.f}},
      // Axis ends 0.5 apart in height: they meet sqrt(0.7^2 - 0.5^2) apart across.
      {"higher up",
       {0.f, 2.5f, 3.f},
       {0.f, 2.5f, -3.f},
       true,
       3.f - std::sqrt(0.49f - 0.25f),
       glm::normalize(glm::vec3(0.f, 0.5f, std::sqrt(0.49f - 0.25f)))},
      {"too high", {0.f, 2.8f, 3.f}, {0.f, 2.8f, -3.f}, false, 0.f, {}},
      {"passing by", {0.8f, 0.9f, 3.f}, {0.8f, 0.9f, -3.f}, false, 0.f, {}},
      {"moving away", {0.f, 0.9f, 1.f}, {0.f, 0.9f, 4.f}, false, 0.f, {}},
      {"short of it", {0.f, 0.9f, 3.f}, {0.f, 0.9f, 1.f}, false, 0.f, {}},
      // The swept axis ends 0.55 below its centre, the other's top end is at 1.45.
      {"landing on the head",
       {0.f, 3.f, 0.f},
       {0.f, 1.f, 0.f},
       true,
       3.f - (1.45f + 0.55f + 0.7f),
       {0.f, 1.f, 0.f}},
      // Off to the side by 0.4: the round ends meet sqrt(0.7^2 - 0.4^2) apart in height.
      {"landing on a shoulder",
       {0.4f, 3.f, 0.f},
       {0.4f, 1.f, 0.f},
       true,
       3.f - (1.45f + 0.55f + std::sqrt(0.49f - 0.16f)),
       glm::normalize(glm::vec3(0.4f, std::sqrt(0.49f - 0.16f), 0.f))},
      {"rising under it", {0.f, -2.f, 0.f}, {0.f, -1.f, 0.f}, false, 0.f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::RayHit hit;
    bool met = world->SweepCapsule(r, h, c.from, c.to, hit, kit::layer::kCharacter);
    ASSERT_EQ(met, c.hits);
    if (!met) continue;
    EXPECT_EQ(hit.collider, other);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_LT(glm::length(hit.normal - c.normal), 1e-3f);
  }
}

// A capsule that rests on level ground walks level along it freely, even a hair into it, where
// Bullet's contact normal comes out tilted; a wall ahead still stops it, and so does the ground
// below.
TEST_F(PhysicsTest, ACapsuleRestingOnLevelGroundSlidesAlongItButNotIntoWallsOrDown) {
  MakeWorld();
  Floor();
  Box("Wall", {2.f, 1.f, 0.f}, {1.f, 2.f, 4.f});       // its face at x = 1.5
  Box("Kerb", {-2.f, -0.4f, 0.f}, {1.f, 0.82f, 4.f});  // its face at x = -1.5, 0.01 high
  engine::WakeNewObjects();
  const float r = 0.35f, h = 1.8f;
  const struct {
    const char* what;
    glm::vec3 from, to;  // centres: 0.9 is resting on the floor
    bool hits;
    float distance;  // below 0: not worked out here
  } cases[] = {
      {"touching, along the ground", {0.f, 0.9f, 0.f}, {0.f, 0.9f, 1.f}, false, 0.f},
      {"a hair into the ground, along it",
       {16.7444382f, 0.899836481f, -11.7312336f},
       {16.7940216f, 0.899836481f, -11.7376728f},
       false,
       0.f},
      {"a little more into it",
       {4.46975517f, 0.899507761f, -0.463552475f},
       {4.42991543f, 0.899507761f, -0.433340251f},
       false,
       0.f},
      {"elsewhere, another way",
       {-12.4634142f, 0.899508655f, 18.4090691f},
       {-12.4134302f, 0.899508655f, 18.4078102f},
       false,
       0.f},
      {"touching, toward the wall", {0.f, 0.9f, 0.f}, {2.f, 0.9f, 0.f}, true, 1.5f - r},
      // A kerb a centimetre high is no ground to slide over: the round foot meets its edge.
      {"touching, toward the kerb", {0.f, 0.9f, 0.f}, {-2.f, 0.9f, 0.f}, true, -1.f},
      {"touching, down", {0.f, 0.9f, 0.f}, {0.f, 0.4f, 0.f}, true, 0.f},
      {"above it, down", {0.f, 1.2f, 0.f}, {0.f, 0.7f, 0.f}, true, 0.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::RayHit hit;
    bool met = world->SweepCapsule(r, h, c.from, c.to, hit, kit::layer::kStatic);
    ASSERT_EQ(met, c.hits);
    if (met && c.distance >= 0.f) {
      EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    }
    if (met) {
      EXPECT_LT(hit.distance, glm::length(c.to - c.from));
    }
  }
}

// A capsule coming straight down onto level ground meets it where its lowest point reaches the
// top, on any box that stands level (turned about the vertical or not); past a box's edge, on
// a slope or from inside a box, Bullet's cast answers as before.
TEST_F(PhysicsTest, ACapsuleComingDownMeetsLevelGroundWhereItsLowestPointReachesIt) {
  MakeWorld();
  Floor();
  Box("Crate", {4.f, 0.5f, 0.f}, {2.f, 1.f, 2.f}, {0.f, 30.f, 0.f});  // top at 1
  Box("Ramp", {-4.f, 0.f, 0.f}, {3.f, 1.f, 3.f}, {20.f, 0.f, 0.f});
  engine::WakeNewObjects();
  const float r = 0.35f, h = 1.8f, below = h * 0.5f;  // centre above the lowest point
  const struct {
    const char* what;
    glm::vec3 lowest;  // the capsule's lowest point at the start
    float drop;
    bool hits;
    float distance;  // below 0: not worked out here
    bool flat;       // met on a level face: the normal points straight up
  } cases[] = {
      {"onto the floor", {0.f, 0.3f, 0.f}, 0.5f, true, 0.3f, true},
      {"short of the floor", {0.f, 0.3f, 0.f}, 0.25f, false, 0.f, true},
      {"onto the floor from a hair above", {0.f, 0.0004f, 0.f}, 0.1f, true, 0.0004f, true},
      {"onto the turned crate", {4.6f, 1.2f, 0.5f}, 1.f, true, 0.2f, true},
      // The foot's centre 0.1 past the middle of the crate's edge: the round foot meets the
      // edge, which Bullet rounds by the box's margin (0.04): a circle about x 0.96, y 0.96.
      {"past the crate's edge",
       {4.f + 1.1f * std::cos(kit::kPi / 6.f), 1.2f, -1.1f * std::sin(kit::kPi / 6.f)},
       1.f,
       true,
       (1.2f + r - 0.96f) - std::sqrt((r + 0.04f) * (r + 0.04f) - 0.14f * 0.14f),
       false},
      {"onto the ramp", {-4.f, 1.5f, 0.f}, 2.f, true, -1.f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    glm::vec3 from = c.lowest + glm::vec3(0.f, below, 0.f);
    kit::RayHit hit;
    bool met = world->SweepCapsule(r, h, from, from - glm::vec3(0.f, c.drop, 0.f), hit,
                                   kit::layer::kStatic);
    ASSERT_EQ(met, c.hits);
    if (met && c.distance >= 0.f) {
      EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    }
    if (met && c.flat) {
      EXPECT_GT(hit.normal.y, 0.9999f);
    }
  }
}

// A crowd over many cells, one of them wider than a cell, half of it moved after joining:
// sweeps and rays through it meet the nearest character, the one they meet when it stands alone.
TEST_F(PhysicsTest, SweepsAndRaysThroughACrowdMeetTheNearestCharacterWhereverItStands) {
  MakeWorld();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> across(-9.f, 9.f), unit(0.f, 1.f);
  std::vector<kit::CharacterController*> crowd;
  for (int i = 0; i < 40; ++i) crowd.push_back(MakeCharacter({across(rng), 0.f, across(rng)}));
  crowd[0]->SetSize(3.f, 8.f);
  engine::WakeNewObjects();
  for (size_t i = 1; i < crowd.size(); i += 2)
    crowd[i]->Teleport({across(rng) * 2.f, 0.f, across(rng) * 2.f});

  struct Query {
    glm::vec3 from, to;
    bool ray;
  };
  std::vector<Query> queries;
  for (int i = 0; i < 300; ++i) {
    glm::vec3 from(across(rng) * 1.5f, 0.9f, across(rng) * 1.5f);
    float a = unit(rng) * 6.2832f, len = i % 10 == 0 ? 40.f : 4.f * unit(rng);
    glm::vec3 to = from + len * glm::vec3(std::cos(a), 0.f, std::sin(a));
    if (i % 7 == 1) from.y = 6.f, to = from - glm::vec3(0.f, 8.f, 0.f);   // straight down
    if (i % 7 == 2) from.y = 3.f, to = from + glm::vec3(1.f, -2.f, 1.f);  // slanted: Bullet's
    queries.push_back({from, to, i % 5 == 3});
  }
  struct Met {
    bool hit = false;
    kit::Collider* collider = nullptr;
    float distance = 0.f;
  };
  auto ask = [&](const Query& q) {
    kit::RayHit hit;
    Met m;
    m.hit = q.ray ? world->Raycast(q.from, q.to - q.from, glm::length(q.to - q.from), hit,
                                   kit::layer::kCharacter)
                  : world->SweepCapsule(0.35f, 1.8f, q.from, q.to, hit, kit::layer::kCharacter);
    m.collider = hit.collider;
    m.distance = hit.distance;
    return m;
  };
  std::vector<Met> together;
  for (const Query& q : queries) together.push_back(ask(q));

  std::vector<Met> nearest(queries.size());
  for (auto* cc : crowd) cc->SetEnabled(false);
  for (auto* cc : crowd) {
    cc->SetEnabled(true);
    for (size_t i = 0; i < queries.size(); ++i) {
      Met m = ask(queries[i]);
      if (m.hit && (!nearest[i].hit || m.distance < nearest[i].distance)) nearest[i] = m;
    }
    cc->SetEnabled(false);
  }
  int hits = 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(together[i].hit, nearest[i].hit);
    if (!together[i].hit) continue;
    ++hits;
    EXPECT_EQ(together[i].collider, nearest[i].collider);
    EXPECT_NEAR(together[i].distance, nearest[i].distance, 1e-4f);
  }
  EXPECT_GT(hits, 30) << "the crowd is dense enough to be met often";
}

TEST_F(PhysicsTest, RagdollBodiesFallAndRestOnTheFloor) {
  MakeWorld();
  Floor();
  auto* crate = GameObject::Create("Crate");
  crate->transform().SetPosition({0.f, 3.f, 0.f});
  auto* c = crate->AddComponent<kit::Collider>();
  c->SetBox({0.5f, 0.5f, 0.5f});
  c->layer = kit::layer::kHitbox;
  engine::WakeNewObjects();
  c->MakeDynamic(5.f, {0.f, 0.f, 0.f}, kit::layer::kDynamic);
  EXPECT_TRUE(c->isDynamic());
  Seconds(2.0);
  EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.05f);
  // Physics runs on scaled time: paused, nothing moves.
  c->ApplyImpulse({0.f, 30.f, 0.f}, crate->transform().position());
  engine::Time::timeScale = 0;
  Seconds(0.5);
  EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.05f);
  engine::Time::timeScale = 1;
  Frames(10);
  EXPECT_GT(crate->transform().position().y, 0.5f);
}

}  // namespace
}  // namespace kit_test
