// Soldiers in motion: the gear each level dresses them in, the blend of their drawn motions,
// the reaction on the part hit, and ragdolls that start from the drawn pose.
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "kit/enemy.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

using kit::SoldierGear;

// Light to heavy. The outfit test loops over this list, so a gear left out of it would go through
// that test unchecked.
constexpr SoldierGear kGears[] = {SoldierGear::Light, SoldierGear::Helmeted, SoldierGear::Armoured};

// Gives each test its own world with a floor, then builds soldiers and reads their drawn parts by
// path. Paths start below the enemy's own object, and each slash goes one child deeper: a shin
// hangs under its thigh, and the thigh under the leg that takes hits.
class EnemyPoseTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    MakeWorld();
    Floor();
  }
  // Always names a gear, even by default, so a SoldierGearSetting can't decide it here; the test
  // of that setting calls CreateEnemy directly. Two frames run before the soldier is handed back.
  kit::Enemy* Soldier(SoldierGear gear = SoldierGear::Light, glm::vec3 at = {0.f, 0.f, 0.f}) {
    kit::EnemyOptions o;
    o.gear = gear;
    kit::Enemy* e = kit::CreateEnemy(nullptr, at, o);
    Frames(2);
    return e;
  }
  // A missing path fails the test but does not stop it: null comes back, so a caller that can't go
  // on without the object needs its own ASSERT.
  static GameObject* Find(kit::Enemy* e, const char* path) {
    GameObject* o = e->gameObject()->FindChild(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  static engine::Renderer* RendererOf(kit::Enemy* e, const char* path) {
    GameObject* o = Find(e, path);
    return o ? o->GetComponent<engine::Renderer>() : nullptr;
  }
  // How far the drawn barrel points above the horizon, degrees.
  static float Elevation(GameObject* gun) {
    // The clamp matters because rounding can leave a unit vector's y just above 1, where asin
    // gives NaN. A y of 0.5 reads as 30 degrees.
    return glm::degrees(std::asin(std::clamp(gun->transform().forward().y, -1.f, 1.f)));
  }
  // Read from the shin's local rotation, so the swing of the thigh above it is not counted. A
  // deeper bend is a more negative angle, which is why the hit test looks for falling values.
  static float KneeBend(kit::Enemy* e, const char* shinPath) {
    return glm::degrees(glm::pitch(Find(e, shinPath)->transform().localRotation()));
  }
};

// ---- gear per level ----

TEST_F(EnemyPoseTest, EachGearWearsItsOwnShapesAndColours) {
  struct Row {
    SoldierGear gear;
    kit::Headgear headgear;
    kit::TorsoGear torso;
    bool goggles, mask, pads;
  } rows[] = {
      {SoldierGear::Light, kit::Headgear::SoftCap, kit::TorsoGear::Webbing, false, false, false},
      {SoldierGear::Helmeted, kit::Headgear::Helmet, kit::TorsoGear::Vest, true, false, false},
      {SoldierGear::Armoured, kit::Headgear::HeavyHelmet, kit::TorsoGear::PlateArmour, true, true,
       true},
  };
  // Plain pointers will do: the soldiers' renderers hold the meshes, and no soldier is destroyed
  // during the test.
  std::vector<const engine::Mesh*> helmets, bodies, heads;
  for (const Row& r : rows) {
    const kit::SoldierLook& look = kit::SoldierLookOf(r.gear);
    EXPECT_EQ(look.gear, r.gear);
    EXPECT_EQ(look.headgear, r.headgear);
    EXPECT_EQ(look.torso, r.torso);
    EXPECT_EQ(look.goggles, r.goggles);
    EXPECT_EQ(look.faceMask, r.mask);
    EXPECT_EQ(look.shoulderPads, r.pads);
    kit::Enemy* e = Soldier(r.gear, {float(int(r.gear)) * 2.f, 0.f, 0.f});
    auto* body = RendererOf(e, "Body");
    ASSERT_NE(body, nullptr);
    // Guards the fixed indexes below: 3 is the webbing and 4 the plates.
    ASSERT_EQ(body->materials.size(), 5u);
    EXPECT_EQ(body->materials[3].color, look.webbing);
    EXPECT_EQ(body->materials[4].color, look.plates);
    EXPECT_EQ(RendererOf(e, "LeftArm/LeftUpperArm/LeftForearm")->materials[1].color, look.hands);
    EXPECT_EQ(RendererOf(e, "RightLeg/RightThigh/RightShin")->materials[1].color, look.boots);
    EXPECT_EQ(RendererOf(e, "RightArm/Gun")->materials[0].color, look.rifleMetal);
    helmets.push_back(e->toukui->mesh.get());
    bodies.push_back(body->mesh.get());
    heads.push_back(RendererOf(e, "Head/Face")->mesh.get());
  }
  // Three different helmets and torsos; the heavy gear adds a face mask.
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = i + 1; j < 3; ++j) {
      // Vertex counts are compared, not pointers, because two copies of one shape would also have
      // different pointers.
      EXPECT_NE(helmets[i]->vertices.size(), helmets[j]->vertices.size()) << i << " " << j;
      EXPECT_NE(bodies[i]->vertices.size(), bodies[j]->vertices.size()) << i << " " << j;
    }
  EXPECT_GT(heads[2]->vertices.size(), heads[0]->vertices.size());
  // Soldiers of one gear share their meshes (drawn as one batch).
  EXPECT_EQ(Soldier(SoldierGear::Helmeted, {0.f, 0.f, 6.f})->toukui->mesh.get(), helmets[1]);
  // Out of range reads as the nearest gear.
  EXPECT_EQ(kit::SoldierLookOf(SoldierGear(0)).gear, SoldierGear::Light);
  // Values past either end are clamped, so a bad number still gives a complete look: 0 reads as
  // Light and 9 as Armoured.
  EXPECT_EQ(kit::SoldierLookOf(SoldierGear(9)).gear, SoldierGear::Armoured);
}

// No frame runs in this test, so the colours it reads are those CreateEnemy itself has put on.
TEST_F(EnemyPoseTest, TheNearestGearSettingUpTheChainDressesSoldiersUnlessTheyNameOne) {
  auto* level = GameObject::Create("level");
  level->AddComponent<kit::SoldierGearSetting>()->gear = SoldierGear::Armoured;
  auto* spawner = GameObject::Create("spawner", level);
  // Both settings lie on the chain above a soldier made here, its own Helmeted and the level's
  // Armoured; the nearer one has to win.
  auto* inner = GameObject::Create("inner", level);
  inner->AddComponent<kit::SoldierGearSetting>()->gear = SoldierGear::Helmeted;
  auto webbing = [](kit::Enemy* e) {
    return e->gameObject()->children()[0]->GetComponent<engine::Renderer>()->materials[3].color;
  };
  const auto& armoured = kit::SoldierLookOf(SoldierGear::Armoured).webbing;
  // The spawner carries no setting, so the search must go past it to the level.
  EXPECT_EQ(webbing(kit::CreateEnemy(spawner, {0.f, 0.f, 0.f})), armoured);
  EXPECT_EQ(webbing(kit::CreateEnemy(inner, {2.f, 0.f, 0.f})),
            kit::SoldierLookOf(SoldierGear::Helmeted).webbing);
  // A gear named in the options beats the level's Armoured, and with neither options nor parent
  // the soldier comes out Light.
  kit::EnemyOptions named;
  named.gear = SoldierGear::Light;
  EXPECT_EQ(webbing(kit::CreateEnemy(spawner, {4.f, 0.f, 0.f}, named)),
            kit::SoldierLookOf(SoldierGear::Light).webbing);
  EXPECT_EQ(webbing(kit::CreateEnemy(nullptr, {6.f, 0.f, 0.f})),
            kit::SoldierLookOf(SoldierGear::Light).webbing);
}

// The game's outfit rule: materials 1 and 2 of the first child's renderer and the helmet's.
struct OutfitRule : CountingHooks {
  // One texture for all soldiers, so the test can tell dressed materials by comparing pointers,
  // without loading an image.
  std::shared_ptr<engine::Texture> cloth = std::make_shared<engine::Texture>();
  void OnEnemyCreation(kit::Enemy& e) override {
    auto* r = e.gameObject()->children()[0]->GetComponent<engine::Renderer>();
    // Only the torso and the helmet are written here. Cloth found on the chest, sleeves or
    // trousers must have been passed on by the kit after this hook ran.
    r->materials[1].mainTexture = r->materials[2].mainTexture = cloth;
    e.toukui->material().mainTexture = cloth;
  }
};

TEST_F(EnemyPoseTest, TheOutfitDressesClothAndHeadgearInEveryGearAndLeavesTheGearItsColours) {
  OutfitRule outfit;
  kit::InstallHooks(&outfit);
  for (SoldierGear g : kGears) {
    SCOPED_TRACE(int(g));
    kit::Enemy* e = Soldier(g, {float(int(g)) * 2.f, 0.f, 0.f});
    // The outfit rule finds the torso by child order, not by name, so Body has to stay the first
    // child whatever the gear adds.
    ASSERT_EQ(e->gameObject()->children()[0]->name(), "Body");
    auto* body = RendererOf(e, "Body");
    ASSERT_NE(body, nullptr);
    // Indexed by torso material: 1 and 2 are cloth, while 0, 3 and 4 must keep their plain
    // colours.
    const bool dressed[] = {false, true, true, false, false};
    for (size_t i = 0; i < body->materials.size(); ++i)
      EXPECT_EQ(body->materials[i].mainTexture == outfit.cloth, dressed[i]) << i;
    // The drawn chest wears what the torso's renderer was given.
    auto* chest = RendererOf(e, "Body/Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->materials[1].mainTexture, outfit.cloth);
    EXPECT_EQ(chest->materials[4].mainTexture, nullptr);
    // The helmet renderer is the headgear on the head; only its first material wears it.
    ASSERT_EQ(e->toukui, RendererOf(e, "Head/Face/Helmet"));
    for (size_t i = 0; i < e->toukui->materials.size(); ++i)
      EXPECT_EQ(e->toukui->materials[i].mainTexture == outfit.cloth, i == 0) << i;
    // Sleeves and trousers follow the torso; pads and boots keep their colours.
    auto* upper = RendererOf(e, "RightArm/RightUpperArm");
    // Limbs number their materials differently from the torso: the cloth is material 0 here, not 1
    // and 2.
    EXPECT_EQ(upper->materials[0].mainTexture, outfit.cloth);
    EXPECT_EQ(upper->materials[1].mainTexture, nullptr);
    auto* shin = RendererOf(e, "LeftLeg/LeftThigh/LeftShin");
    EXPECT_EQ(shin->materials[0].mainTexture, outfit.cloth);
    EXPECT_EQ(shin->materials[2].mainTexture, nullptr);
  }
  // The outfit is a local that was installed by pointer, so the fixture's hooks go back in before
  // it is destroyed.
  kit::InstallHooks(&hooks);
}

// ---- the blend ----

TEST(SoldierBlendTest, WeightsStayWithinZeroAndOneAndNeverJump) {
  // The fixed seed repeats the same run of inputs, so a failure at step i can be reproduced.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  // Ranges from a paused frame to a half-second stall. The long steps test the limits at 0 and 1,
  // the zero step that nothing moves without time.
  const float dts[] = {0.f, 1.f / 120, 1.f / 60, 1.f / 30, 0.1f, 0.5f};
  kit::SoldierBlend b;
  for (int i = 0; i < 5000; ++i) {
    kit::SoldierDrive d;
    d.speed = unit(rng) < 0.05f ? -3.f : unit(rng) * 9.f;  // a negative speed must not count
    d.aiming = unit(rng) < 0.5f;
    d.fired = unit(rng) < 0.1f;
    d.hit = unit(rng) < 0.05f;
    d.dead = unit(rng) < 0.02f;
    const float dt = dts[i % 6];
    const kit::SoldierBlend before = b;
    kit::StepSoldierBlend(b, d, dt);
    // Each weight is paired with the time it takes to cross from 0 to 1. Kick and flinch use their
    // rise times for both directions, so they may not fall faster than that either.
    struct W {
      float was, now, ease;
    } ws[] = {{before.stride, b.stride, kit::kStrideEase}, {before.run, b.run, kit::kRunEase},
              {before.aim, b.aim, kit::kAimEase},          {before.kick, b.kick, kit::kKickRise},
              {before.flinch, b.flinch, kit::kFlinchRise}, {before.limp, b.limp, kit::kLimpEase}};
    for (const W& w : ws) {
      ASSERT_GE(w.now, 0.f) << i;
      ASSERT_LE(w.now, 1.f) << i;
      // With an ease of 0.2 s, a step of 1/60 s may move a weight by at most about 0.083. The
      // small extra allows for float rounding.
      ASSERT_LE(std::abs(w.now - w.was), dt / w.ease + 1e-5f) << i;
    }
  }
}

TEST(SoldierBlendTest, AimEasesInOverAFifthOfASecondAndAShotKicksThenSettles) {
  kit::SoldierBlend b;
  kit::SoldierDrive aiming;
  aiming.aiming = true;
  int frames = 0;
  // The weight must reach exactly 1, not just come near it, or the loop runs to its limit of 100
  // and the upper bound below fails.
  while (b.aim < 1.f && frames < 100) {
    kit::StepSoldierBlend(b, aiming, 1.f / 60);
    ++frames;
  }
  EXPECT_GE(frames, 9) << "raising the rifle takes at least 0.15 s";
  EXPECT_LE(frames, 15) << "and at most 0.25 s";
  kit::StepSoldierBlend(b, aiming, 0.f);  // a paused game changes nothing
  EXPECT_EQ(b.aim, 1.f);

  kit::SoldierDrive shot = aiming;
  // The shot is reported for one step only. The later steps pass the plain aiming drive, so the
  // blend itself has to remember the shot, finish the rise to 1 and then bring the kick back to 0.
  shot.fired = true;
  kit::StepSoldierBlend(b, shot, 1.f / 60);
  const float first = b.kick;
  EXPECT_GT(first, 0.f);
  EXPECT_LT(first, 1.f) << "even the kick does not snap";
  float peak = first;
  for (int i = 0; i < 30; ++i) {
    kit::StepSoldierBlend(b, aiming, 1.f / 60);
    peak = std::max(peak, b.kick);
  }
  EXPECT_EQ(peak, 1.f);
  EXPECT_EQ(b.kick, 0.f) << "settled within half a second";
}

// ---- the drawn body ----

TEST_F(EnemyPoseTest, RaisingTheRifleEasesWhileShotsLeaveFromTheUnmovedMuzzle) {
  kit::Enemy* e = Soldier();
  GameObject* gun = Find(e, "RightArm/Gun");
  ASSERT_NE(gun, nullptr);
  Frames(20);
  const glm::vec3 low = gun->transform().position();
  const glm::vec3 muzzle = e->muzzlePosition();
  // Standing, the drawn rifle breathes; the shot origin stays where the hit parts hold it.
  float breath = 0.f;
  for (int i = 0; i < 40; ++i) {
    e->Stop();
    Frames(1);
    // The shot origin may not follow the drawn gun: breathing or a raised rifle would otherwise
    // change where bullets start and what they hit.
    EXPECT_LT(glm::length(e->muzzlePosition() - muzzle), 1e-4f);
    breath = std::max(breath, glm::length(gun->transform().position() - low));
  }
  EXPECT_GT(breath, 0.002f);
  glm::vec3 last = gun->transform().position();
  float biggestStep = 0.f;
  for (int i = 0; i < 30; ++i) {
    e->SetPose(kit::EnemyPose::Aim);
    e->Stop();
    Frames(1);
    const glm::vec3 now = gun->transform().position();
    // Measuring starts from the last standing position, so the first aiming frame counts too. A
    // rise of 0.15 made in a single frame would break the 0.06 limit.
    biggestStep = std::max(biggestStep, glm::length(now - last));
    last = now;
  }
  EXPECT_GT(last.y - low.y, 0.15f) << "at the shoulder";
  EXPECT_LT(biggestStep, 0.06f) << "no snap from low to raised";
  // The drawn barrel points where the body faces.
  EXPECT_GT(glm::dot(gun->transform().forward(), e->transform().forward()), 0.95f);
}

TEST_F(EnemyPoseTest, AHitReactsOnThePartItStruck) {
  struct Case {
    const char* part;
    // A negative leftKnee asks the left knee to bend over 10 degrees more than the right, a
    // negative rightKnee the reverse; two zeros ask for bends within 1 degree of each other.
    float leftKnee, rightKnee;  // which knee gives more: -1 left, +1 right, 0 both alike
    float rifleRise;            // +1 knocked up, -1 down
  } cases[] = {
      {"LeftLeg", -1.f, 0.f, -1.f},
      {"RightLeg", 0.f, -1.f, -1.f},
      {"Head", 0.f, 0.f, 1.f},
      {"Body", 0.f, 0.f, -1.f},
  };
  float x = 0.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    // Earlier soldiers stay in the world, so each new one stands 3 units further along, clear of
    // them.
    kit::Enemy* e = Soldier(SoldierGear::Light, {x += 3.f, 0.f, 0.f});
    Frames(30);
    // Angles are taken before the hit and subtracted later, because a standing soldier's knees and
    // rifle need not be at zero.
    const float left = KneeBend(e, "LeftLeg/LeftThigh/LeftShin");
    const float right = KneeBend(e, "RightLeg/RightThigh/RightShin");
    GameObject* gun = Find(e, "RightArm/Gun");
    const float elevation = Elevation(gun);
    kit::BodyPart* part = nullptr;
    for (kit::BodyPart* p : e->parts)
      if (p->gameObject()->name() == c.part) part = p;
    ASSERT_NE(part, nullptr);
    kit::HitInfo hit;
    // A hit not by the player takes no part multiplier, so the head costs the same 5 points as a
    // leg and the soldier lives to react.
    hit.byPlayer = false;
    e->TakeHit(part, 5.f, hit);
    Frames(4);
    const float dl = KneeBend(e, "LeftLeg/LeftThigh/LeftShin") - left;
    const float dr = KneeBend(e, "RightLeg/RightThigh/RightShin") - right;
    // Both knees give on any hit; the part struck only decides whether one gives more. If the
    // right changes by -6 after a hit on the left leg, the left must pass -16.
    EXPECT_LT(dl, -5.f);
    EXPECT_LT(dr, -5.f);
    if (c.leftKnee < 0) {
      EXPECT_LT(dl, dr - 10.f);
    } else if (c.rightKnee < 0) {
      EXPECT_LT(dr, dl - 10.f);
    } else {
      EXPECT_NEAR(dl, dr, 1.f);
    }
    const float dp = Elevation(gun) - elevation;
    // Multiplying by the expected sign lets one check serve both directions: a drop of 4 degrees
    // times -1 is 4 and passes, while a rise of 4 would give -4 and fail.
    EXPECT_GT(dp * c.rifleRise, 3.f) << dp;
  }
}

TEST_F(EnemyPoseTest, ASoldierStandsOnADarkPatchWhereTheSunCastsNoShadowUntilHeFalls) {
  kit::Enemy* e = Soldier(SoldierGear::Helmeted, {2.f, 0.f, 1.f});
  ASSERT_NE(e->blobShadow, nullptr);
  auto* r = e->blobShadow->GetComponent<engine::Renderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->onlyWithoutSunShadows);
  EXPECT_FALSE(r->castShadows);
  // Flat on the ground under his feet, facing up, and not dressed by the outfit.
  glm::vec3 at = e->blobShadow->transform().position();
  EXPECT_NEAR(at.x, 2.f, 1e-4f);
  EXPECT_NEAR(at.z, 1.f, 1e-4f);
  EXPECT_GT(at.y, 0.f);
  EXPECT_LT(at.y, 0.1f);
  EXPECT_LT(e->blobShadow->transform().forward().y, -0.99f) << "its face (+Z) looks up";
  EXPECT_EQ(r->materials.at(0).mainTexture->name, "fx/blob_shadow");
  e->Ragdoll({0.f, 0.f, 0.f}, nullptr);
  EXPECT_FALSE(e->blobShadow->activeSelf()) << "a fallen body leaves the spot";
}

TEST_F(EnemyPoseTest, ARagdollStartsWhereTheDrawnPoseWasWithNoJump) {
  kit::Enemy* e = Soldier(SoldierGear::Armoured);
  // Holding the aim first takes the drawn arms well away from their lowered pose, so a ragdoll
  // that started from any other pose would show as a jump.
  for (int i = 0; i < 40; ++i) {
    e->SetPose(kit::EnemyPose::Aim);
    e->Stop();
    Frames(1);
  }
  const char* drawn[] = {"LeftArm/LeftUpperArm",
                         "LeftArm/LeftUpperArm/LeftForearm",
                         "RightArm/RightUpperArm/RightForearm",
                         "LeftLeg/LeftThigh/LeftShin",
                         "RightLeg/RightThigh",
                         "Head/Face/Helmet",
                         "Body/Chest",
                         "Body"};
  std::vector<GameObject*> segs;
  std::vector<glm::vec3> before;
  for (const char* p : drawn) {
    segs.push_back(Find(e, p));
    before.push_back(segs.back()->transform().position());
  }
  GameObject* gun = Find(e, "RightArm/Gun");
  const glm::vec3 gunBefore = gun->transform().position();
  kit::HitInfo hit;
  hit.byPlayer = false;
  hit.direction = {1.f, 0.f, 0.f};
  // No part is named, and 500 is far more than a soldier's full 100 points, so this one hit kills.
  e->TakeHit(nullptr, 500.f, hit);
  ASSERT_TRUE(e->ragdolled());
  // Each limb's body took the place of its drawn upper half: the half sits still under it.
  for (const char* limb : {"LeftArm", "RightArm", "LeftLeg", "RightLeg"}) {
    GameObject* part = Find(e, limb);
    GameObject* upper = part->children()[0];
    EXPECT_LT(glm::length(upper->transform().localPosition), 1e-4f) << limb;
    // The absolute value is needed because q and -q are the same rotation. A w above 0.9999 means
    // the half is turned by less than about 1.6 degrees from its limb.
    EXPECT_GT(std::abs(upper->transform().localRotation().w), 0.9999f) << limb;
  }
  Frames(1);
  for (size_t i = 0; i < segs.size(); ++i)
    EXPECT_LT(glm::length(segs[i]->transform().position() - before[i]), 0.03f) << drawn[i];
  // The rifle is checked apart from the limbs: it hangs from the arm and could jump even when the
  // arm does not. The 0.03 leaves room for one frame of falling and push.
  EXPECT_LT(glm::length(gun->transform().position() - gunBefore), 0.03f) << "rifle";
}

TEST_F(EnemyPoseTest, ASoldierKilledAsItFiresDoesNotKeepItsMuzzleFlashLit) {
  kit::Enemy* e = Soldier();
  e->SetPose(kit::EnemyPose::Aim);
  // The shot does no damage and its result is not used; it is fired only to light the flash.
  e->FireAt(e->position() + glm::vec3(0.f, 1.4f, -10.f), 0.f, 0.f);
  Frames(1);
  GameObject* flash = Find(e, "RightArm/Gun/Tip/Flash");
  // Without this the last check would pass even if the flash had never been lit.
  ASSERT_TRUE(flash && flash->activeSelf());
  kit::HitInfo hit;
  hit.byPlayer = false;
  e->TakeHit(nullptr, 500.f, hit);
  Frames(10);
  EXPECT_FALSE(flash->activeSelf());
}

TEST_F(EnemyPoseTest, ARagdollKeepsTheSpeedOfTheRunPlusThePush) {
  kit::Enemy* e = Soldier();
  for (int i = 0; i < 60; ++i) {
    e->SetPose(kit::EnemyPose::Walk);
    // The target is far beyond what 60 frames at this speed can cover, so the soldier is still
    // running when it is hit.
    e->MoveToward({0.f, 0.f, -60.f}, 3.5f);
    Frames(1);
  }
  kit::HitInfo hit;
  hit.byPlayer = false;
  hit.direction = {1.f, 0.f, 0.f};  // from the side: the forward speed is the run's alone
  e->TakeHit(nullptr, 500.f, hit);
  Frames(1);
  kit::Collider* torso = Find(e, "Body")->GetComponent<kit::Collider>();
  // The torso's velocity is a result of the simulation only once the ragdoll has made its collider
  // dynamic.
  ASSERT_TRUE(torso->isDynamic());
  const glm::vec3 v = torso->velocity();
  // The run goes toward -Z and the push toward +X, so each axis shows one cause alone: losing the
  // run's speed fails here, losing the push fails on x.
  EXPECT_NEAR(-v.z, 3.5f, 0.6f) << "the run carries on";
  EXPECT_GT(v.x, 0.3f) << "the push";
}

}  // namespace
}  // namespace kit_test
