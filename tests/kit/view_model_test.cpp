// The first-person model's motion: a pure pose from the frame's motion, and the weapon in a
// player's hand driving it.
#include <cmath>

#include "kit_fixture.h"

namespace kit_test {
namespace {

using kit::ViewModelMotion;
using kit::ViewModelPoseOf;
using kit::WeaponClass;

float Moved(const kit::ViewModelPose& p) {
  return glm::length(p.position) + glm::length(p.eulerDegrees) * 0.01f;
}

TEST(ViewModelPose, WalkingBobsAndLookingSwaysLessWhenAimed) {
  ViewModelMotion rest;
  EXPECT_LT(Moved(ViewModelPoseOf(rest)), 1e-6f) << "standing still is the model's own place";
  // Over one stride the model swings both ways and dips.
  float left = 0, right = 0, low = 0;
  for (int i = 0; i < 16; ++i) {
    ViewModelMotion m;
    m.walkAmount = 1.f;
    m.walkPhase = float(i) / 16.f * 6.2832f;
    auto p = ViewModelPoseOf(m);
    left = std::min(left, p.position.x), right = std::max(right, p.position.x);
    low = std::min(low, p.position.y);
  }
  EXPECT_LT(left, -0.01f);
  EXPECT_GT(right, 0.01f);
  EXPECT_LT(low, -0.005f);
  ViewModelMotion turning;
  turning.sway = {200.f, 0.f};
  float free = Moved(ViewModelPoseOf(turning));
  turning.zoomed = true;
  EXPECT_GT(free, 0.02f);
  EXPECT_LT(Moved(ViewModelPoseOf(turning)), free * 0.25f) << "steady through the sight";
}

TEST(ViewModelPose, RecoilKicksBackAndUpThenRecovers) {
  for (WeaponClass c : {WeaponClass::Pistol, WeaponClass::Shotgun, WeaponClass::SMG,
                        WeaponClass::Rifle, WeaponClass::Sniper}) {
    ViewModelMotion m;
    m.weaponClass = c;
    m.kick = 1.f;
    auto shot = ViewModelPoseOf(m);
    EXPECT_GT(shot.position.z, 0.03f) << int(c);
    EXPECT_GT(shot.eulerDegrees.x, 1.f) << int(c);
    m.kick = 0.5f;
    auto half = ViewModelPoseOf(m);
    EXPECT_LT(half.position.z, shot.position.z) << int(c);
    m.kick = 0.f;
    EXPECT_LT(Moved(ViewModelPoseOf(m)), 1e-6f) << int(c);
  }
  ViewModelMotion shotgun, smg;
  shotgun.weaponClass = WeaponClass::Shotgun;
  smg.weaponClass = WeaponClass::SMG;
  shotgun.kick = smg.kick = 1.f;
  EXPECT_GT(ViewModelPoseOf(shotgun).eulerDegrees.x, ViewModelPoseOf(smg).eulerDegrees.x);
}

TEST(ViewModelPose, EachClassHasItsOwnReloadThatStartsAndEndsAtRest) {
  std::vector<glm::vec3> middles;
  for (WeaponClass c :
       {WeaponClass::Pistol, WeaponClass::Shotgun, WeaponClass::Rifle, WeaponClass::Sniper}) {
    ViewModelMotion m;
    m.weaponClass = c;
    m.reload = 0.f;
    EXPECT_LT(Moved(ViewModelPoseOf(m)), 1e-4f) << int(c);
    m.reload = 1.f;
    EXPECT_LT(Moved(ViewModelPoseOf(m)), 1e-4f) << "no jump when the reload ends " << int(c);
    m.reload = 0.5f;
    auto mid = ViewModelPoseOf(m);
    EXPECT_GT(glm::length(mid.eulerDegrees), 10.f) << int(c);
    for (const glm::vec3& other : middles)
      EXPECT_GT(glm::length(other - mid.eulerDegrees), 5.f) << "class " << int(c);
    middles.push_back(mid.eulerDegrees);
  }
  ViewModelMotion hands;
  hands.weaponClass = WeaponClass::Hands;
  hands.reload = 0.5f;
  EXPECT_LT(Moved(ViewModelPoseOf(hands)), 1e-6f);
}

TEST(ViewModelPose, WildInputStaysWithinReach) {
  const float inf = INFINITY, nan = NAN;
  for (float v : {1e9f, -1e9f, inf, -inf, nan}) {
    ViewModelMotion m;
    m.weaponClass = WeaponClass::Rifle;
    m.walkAmount = m.walkPhase = m.kick = m.reload = m.lower = v;
    m.sway = {v, v};
    auto p = ViewModelPoseOf(m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isfinite(p.position[i]) && std::abs(p.position[i]) <= 0.3f) << v;
      EXPECT_TRUE(std::isfinite(p.eulerDegrees[i]) && std::abs(p.eulerDegrees[i]) <= 45.f) << v;
    }
  }
}

class ViewModelTest : public KitTest {};

TEST_F(ViewModelTest, AShotKicksTheModelAndItSettlesBack) {
  MakeWorld();
  Floor();
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  player->weapons()->carried[1] = true;
  Frames(30);
  kit::Weapon* w = player->weapons()->current();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ready());
  auto& model = w->model()->transform();
  float restZ = model.localPosition.z;
  ASSERT_TRUE(w->Fire());
  Frames(1);
  EXPECT_GT(model.localPosition.z, restZ + 0.01f);
  Frames(60);
  EXPECT_NEAR(model.localPosition.z, restZ, 0.005f);
  ASSERT_TRUE(w->Reload());
  Seconds(w->reloadTime * 0.5f);
  glm::vec3 turn = model.localEulerAngles();
  turn = glm::min(turn, glm::vec3(360.f) - turn);  // read back in [0, 360)
  EXPECT_GT(glm::length(turn), 5.f) << "turned during the reload";
}

TEST_F(ViewModelTest, ShotsThrowCasingsAndWallHitsThrowSparksThatAllFadeSoon) {
  MakeWorld();
  Floor();
  Box("Wall", {0.f, 1.f, -4.f}, {10.f, 4.f, 0.5f});
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  player->weapons()->carried[1] = true;
  Frames(30);
  kit::Weapon* w = player->weapons()->current();
  ASSERT_TRUE(w && w->ready());
  player->LookAt({0.f, 1.f, -4.f});
  ASSERT_TRUE(w->Fire());
  int afterOne = kit::ActiveDebrisCount();
  EXPECT_GE(afterOne, 4) << "a casing, sparks and dust";
  Seconds(1.2);
  EXPECT_EQ(kit::ActiveDebrisCount(), 0) << "every bit is gone within a second or so";
  // A long burst reuses the pool instead of growing it.
  w->roundsLoaded = w->magazineSize = 200;
  for (int i = 0; i < 40; ++i) {
    w->Fire();
    Frames(int(60.f / w->fireRate) + 1);
  }
  EXPECT_GT(kit::ActiveDebrisCount(), 0);
  EXPECT_LE(kit::ActiveDebrisCount(), 48);
}

}  // namespace
}  // namespace kit_test
