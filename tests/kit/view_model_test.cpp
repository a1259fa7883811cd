// The first-person model's motion: a pure pose from the frame's motion, and the weapon in a
// player's hand driving it.
#include <cmath>

#include "kit_fixture.h"

namespace kit_test {
namespace {

using kit::ViewModelMotion;
using kit::ViewModelPoseOf;
using kit::WeaponClass;

// Folds a pose into one number, counting 100 degrees of turn as one unit of movement, so 10
// degrees weigh as much as 0.1 units. It is zero only when both parts are zero, which lets a
// single bound check that position and rotation are both at rest.
float Moved(const kit::ViewModelPose& p) {
  return glm::length(p.position) + glm::length(p.eulerDegrees) * 0.01f;
}

TEST(ViewModelPose, WalkingBobsAndLookingSwaysLessWhenAimed) {
  ViewModelMotion rest;
  EXPECT_LT(Moved(ViewModelPoseOf(rest)), 1e-6f) << "standing still is the model's own place";
  // Over one stride the model swings both ways and dips.
  float left = 0, right = 0, low = 0;
  // The samples cover one turn of the phase in sixteenths. Steps 4 and 12 land on a quarter and
  // three quarters of it, where a sine peaks. The three extremes start at 0, the resting place, so
  // only a pose beyond rest can move them.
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
  // The sway is unchanged and only the flag differs, so the drop comes from aiming alone. The
  // bound is a share of the free sway (0.04 would allow 0.01), which keeps it valid if the sway is
  // retuned.
  EXPECT_LT(Moved(ViewModelPoseOf(turning)), free * 0.25f) << "steady through the sight";
}

TEST(ViewModelPose, RecoilKicksBackAndUpThenRecovers) {
  // No frames run here. Recovery is checked by feeding in falling kick values: full, half, then
  // none. The half kick must sit nearer than the full one, and no kick must leave no trace of the
  // shot.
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
  // Equal kicks, so the difference in climb can come only from the weapon class.
  shotgun.kick = smg.kick = 1.f;
  EXPECT_GT(ViewModelPoseOf(shotgun).eulerDegrees.x, ViewModelPoseOf(smg).eulerDegrees.x);
}

TEST(ViewModelPose, EachClassHasItsOwnReloadThatStartsAndEndsAtRest) {
  // Holds the mid-reload rotations of the classes already checked. Each new one is compared with
  // all earlier ones, so the four classes give 0 + 1 + 2 + 3 = 6 comparisons and no two may lie
  // within 5 degrees of each other.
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

TEST(ViewModelPose, AimingEasesTheSightOntoTheEyeLineAndSteadiesTheModel) {
  const glm::vec3 sight{-0.2f, 0.14f, 0.02f};
  // A negative walkPhase stands for not walking: it sets walkAmount to 0 and the phase is clamped
  // to 0. So pose(1, -1, 0) is fully aimed, standing and without recoil.
  auto pose = [&](float aim, float walkPhase, float kick) {
    ViewModelMotion m;
    m.weaponClass = WeaponClass::Rifle;
    m.sightPose = sight;
    m.aim = aim;
    m.walkAmount = walkPhase >= 0.f ? 1.f : 0.f;
    m.walkPhase = std::max(walkPhase, 0.f);
    m.kick = kick;
    return ViewModelPoseOf(m);
  };
  EXPECT_LT(glm::length(pose(1.f, -1.f, 0.f).position - sight), 1e-6f) << "fully up: on the line";
  EXPECT_LT(glm::length(pose(1.f, -1.f, 0.f).eulerDegrees), 1e-6f) << "and square to the view";
  // The sight offset is about 0.245 long, so halfway up the model must lie between about 0.049 and
  // 0.196 from its hip position. That leaves the easing curve free but rules out a jump at either
  // end.
  float half = glm::length(pose(0.5f, -1.f, 0.f).position);
  EXPECT_GT(half, 0.2f * glm::length(sight));
  EXPECT_LT(half, 0.8f * glm::length(sight));
  // Over a stride the bob at the sight is a small share of the bob at the hip.
  auto swing = [&](float aim) {
    // The start values lie beyond any real position, so the first sample replaces both. Taking hi
    // - lo cancels the constant shift towards the sight, which would otherwise be counted as bob.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 16; ++i) {
      float x = pose(aim, float(i) / 16.f * 6.2832f, 0.f).position.x;
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
    return hi - lo;
  };
  EXPECT_LT(swing(1.f), 0.25f * swing(0.f));
  EXPECT_LT(pose(1.f, -1.f, 1.f).eulerDegrees.x, 0.5f * pose(0.f, -1.f, 1.f).eulerDegrees.x)
      << "the muzzle climbs less through the sight";
}

TEST(ViewModelPose, WildInputStaysWithinReach) {
  const float inf = INFINITY, nan = NAN;
  // Every input takes the same bad value at once, the sight position included. Clamping a finished
  // pose is not enough for all of them: the sine of an infinity is NaN, and comparisons with NaN
  // are false, so a plain min or max may let it through.
  for (float v : {1e9f, -1e9f, inf, -inf, nan}) {
    ViewModelMotion m;
    m.weaponClass = WeaponClass::Rifle;
    m.walkAmount = m.walkPhase = m.kick = m.reload = m.lower = m.aim = v;
    m.sway = {v, v};
    m.sightPose = {v, v, v};
    auto p = ViewModelPoseOf(m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isfinite(p.position[i]) && std::abs(p.position[i]) <= 0.3f) << v;
      EXPECT_TRUE(std::isfinite(p.eulerDegrees[i]) && std::abs(p.eulerDegrees[i]) <= 45.f) << v;
    }
  }
}

class ViewModelTest : public KitTest {
 protected:
  // Draws the AK47 for `player`, fires it once and gives the casing thrown; nullptr (with a
  // failure) if the shot could not be fired.
  GameObject* FireOneCasing(kit::PlayerCharacter* player) {
    // The slot is marked as carried before Draw asks for it, and the second of frames afterwards
    // gives the draw time to finish before ready() is expected.
    player->weapons()->carried[3] = true;
    Frames(5);
    player->weapons()->Draw(3);
    Seconds(1.0);
    kit::Weapon* w = player->weapons()->current();
    EXPECT_TRUE(w && w->ready());
    // ASSERT macros need a function that returns void, so this helper records a failure and
    // returns nullptr instead. The conditions run from left to right, so a missing weapon is not
    // dereferenced and one that is not ready is not fired.
    if (!w || !w->ready() || !w->Fire()) {
      ADD_FAILURE() << "the AK47 did not fire";
      return nullptr;
    }
    // The casing is found by name, and each caller asserts that the result is not null before
    // using it.
    return GameObject::Find("Casing0");
  }
};

TEST_F(ViewModelTest, AShotKicksTheModelAndItSettlesBack) {
  MakeWorld();
  Floor();
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  player->weapons()->carried[1] = true;
  Frames(30);
  kit::Weapon* w = player->weapons()->current();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ready());
  // A reference to the live transform, so later reads see the current frame's pose. restZ is a
  // copy and has to be taken before the shot.
  auto& model = w->model()->transform();
  float restZ = model.localPosition.z;
  ASSERT_TRUE(w->Fire());
  Frames(1);
  EXPECT_GT(model.localPosition.z, restZ + 0.01f);
  Frames(60);
  EXPECT_NEAR(model.localPosition.z, restZ, 0.005f);
  ASSERT_TRUE(w->Reload());
  // The middle of the reload is sampled because the pose is at rest at both ends.
  Seconds(w->reloadTime * 0.5f);
  glm::vec3 turn = model.localEulerAngles();
  // Takes the shorter way round on each axis: 350 becomes 10. Without it a tilt of -2 degrees
  // would read as 358 and pass the check below with almost no turn.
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
  // Counted with no frame in between, so the bits must already be active when Fire returns.
  int afterOne = kit::ActiveDebrisCount();
  EXPECT_GE(afterOne, 4) << "sparks and dust";
  Seconds(1.2);
  EXPECT_EQ(kit::ActiveDebrisCount(), 0) << "every bit is gone within a second or so";
  // A long burst reuses the pool instead of growing it.
  w->roundsLoaded = w->magazineSize = 200;
  for (int i = 0; i < 40; ++i) {
    w->Fire();
    // Waits just longer than the gap between shots. The division is rounded down and one frame is
    // added, so a fireRate of 7 gives 8.57, then 8 + 1 = 9 frames. The enlarged magazine above
    // keeps the 40 shots from running it dry.
    Frames(int(60.f / w->fireRate) + 1);
  }
  EXPECT_GT(kit::ActiveDebrisCount(), 0);
  EXPECT_LE(kit::ActiveDebrisCount(), 48);
}

TEST_F(ViewModelTest, ACasingFallsBouncesLowerEachTimeAndComesToRestOnTheFloor) {
  MakeWorld();
  Floor();
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  GameObject* casing = FireOneCasing(player);
  ASSERT_NE(casing, nullptr);
  ASSERT_EQ(kit::ActiveCasingCount(), 1);
  const glm::vec3 start = casing->transform().position();
  // Heights of the tops between bounces, and where it ends up.
  std::vector<float> peaks;
  // Starts as if the casing were already climbing. Together with the f > 0 test below, this keeps
  // the starting height from being counted as a peak if the casing falls at once.
  float last = start.y, rising = 1.f;
  int still = 0;
  for (int f = 0; f < 300 && still < 30; ++f) {
    Frames(1);
    float y = casing->transform().position().y;
    // A top is the previous height at the moment a climb turns into a fall: 1.0, 1.2, 1.1 records
    // 1.2. `rising` must still hold the last frame's change here, so it is updated only
    // afterwards.
    if (y < last && rising > 0.f && f > 0) peaks.push_back(last);
    rising = y - last;
    // Counts frames in a row with almost no change in height, and any movement starts the count
    // again. A slow frame at the top of a bounce therefore does not pass for rest, and 300 frames
    // bound the loop if rest never comes.
    still = std::abs(rising) < 1e-7f ? still + 1 : 0;
    last = y;
  }
  ASSERT_GE(peaks.size(), 3u) << "the throw's top and at least two bounces";
  for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1]) << i;
  // The floor is at height 0, so the tops can be compared directly as heights above it.
  EXPECT_LT(peaks[1], 0.5f * peaks[0]);
  EXPECT_EQ(still, 30) << "it comes to rest";
  glm::vec3 rest = casing->transform().position();
  EXPECT_NEAR(rest.y, 0.f, 0.01f) << "on the floor, not in it";
  EXPECT_GT(rest.x, start.x + 0.1f) << "thrown out to the right";
  // Turns the casing's own Z axis into world space. Almost no vertical part means that axis lies
  // level.
  glm::vec3 along = casing->transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
  EXPECT_LT(std::abs(along.y), 0.01f) << "lying on its side";
  Seconds(kit::kCasingRestSeconds + kit::kCasingFadeSeconds + 0.1);
  EXPECT_EQ(kit::ActiveCasingCount(), 0) << "it fades away";

  // A long burst reuses the casings' pool instead of growing it.
  GameObject* pool = GameObject::Find("Debris");
  ASSERT_NE(pool, nullptr);
  // Taken after the first shot, so the comparison after the burst shows that 120 more shots added
  // no object to the pool.
  size_t objects = pool->children().size();
  kit::Weapon* w = player->weapons()->current();
  w->roundsLoaded = w->magazineSize = 300;
  for (int i = 0; i < 120; ++i) {
    w->Fire();
    Frames(int(60.f / w->fireRate) + 1);
  }
  EXPECT_GT(kit::ActiveCasingCount(), kit::kCasingCount / 2);
  EXPECT_LE(kit::ActiveCasingCount(), kit::kCasingCount);
  EXPECT_EQ(pool->children().size(), objects);
}

TEST_F(ViewModelTest, ACasingBouncesOffAWallBesideThePlayer) {
  MakeWorld();
  Floor();
  // A wall just right of the player, who looks along -Z: the casings fly at it.
  Box("Wall", {0.9f, 1.f, 0.f}, {0.4f, 2.f, 6.f});
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  GameObject* casing = FireOneCasing(player);
  ASSERT_NE(casing, nullptr);
  float furthest = -1e9f;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    furthest = std::max(furthest, casing->transform().position().x);
  }
  // The wall is centred at x = 0.9 and is 0.4 wide, so its near face is at 0.7. The casing must
  // come within 0.1 of that face without passing it.
  EXPECT_GT(furthest, 0.6f) << "it reached the wall";
  EXPECT_LT(furthest, 0.7f) << "and did not go into it";
  EXPECT_LT(casing->transform().position().x, furthest - 0.02f) << "it came back off it";
  EXPECT_NEAR(casing->transform().position().y, 0.f, 0.01f);
}

TEST_F(ViewModelTest, WithoutCollidersACasingLandsOnTheGroundTheShooterStandsOn) {
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 2.f, 0.f});
  player->gravity = 0.f;  // nothing to stand on: keep the shooter where it is
  GameObject* casing = FireOneCasing(player);
  ASSERT_NE(casing, nullptr);
  // Feet height is the player's own position. The lowest point is tracked on every frame because a
  // casing that sank below it and came back up would look right at the end.
  float feet = player->transform().position().y, lowest = 1e9f;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    lowest = std::min(lowest, casing->transform().position().y);
  }
  EXPECT_GE(lowest, feet);
  EXPECT_NEAR(casing->transform().position().y, feet, 0.01f);
}

// A held weapon aimed: the field of view, where its sight sits, the crosshair.
class AimTest : public HeldWeaponTest {
 protected:
  float Fov() { return player->cameraObject->GetComponent<engine::Camera>()->fieldOfView; }
  // How far the sight sits off the camera's line of sight, in world units, and how far the
  // barrel's direction is off the view's.
  std::pair<float, float> SightOffLine() {
    const auto& cam = player->cameraObject->transform();
    glm::vec3 eye = cam.position(), ahead = cam.forward();
    glm::mat4 model = w->model()->transform().LocalToWorld();
    glm::vec3 rear = glm::vec3(model * glm::vec4(w->sightPoint, 1.f));
    // A second point 0.3 further along the model's -Z, so front - rear gives the barrel's
    // direction in world space. The fourth component is 1 so that the model's translation applies
    // to both points.
    glm::vec3 front = glm::vec3(model * glm::vec4(w->sightPoint - glm::vec3(0, 0, 0.3f), 1.f));
    glm::vec3 d = rear - eye;
    // Removes the part of d that runs along the view and keeps the sideways distance. With d =
    // (0.1, 0, -0.5) and ahead = (0, 0, -1) the dot product is 0.5, which leaves (0.1, 0, 0) and a
    // distance of 0.1.
    float off = glm::length(d - glm::dot(d, ahead) * ahead);
    // The gap between two unit vectors is close to the angle in radians when small, so a limit of
    // 0.001 is about 0.06 degrees.
    return {off, glm::length(glm::normalize(front - rear) - ahead)};
  }
  bool CrosshairShown() { return player->aimFeedback->crosshairShown(); }
};

TEST_F(AimTest, HoldingAimBringsARifleSightToTheCentreNarrowsTheViewAndHidesTheCrosshair) {
  Hold(3);  // the AK47: iron sights
  ASSERT_TRUE(w->aimsDownSights());
  const float base = Fov();
  auto [hipOff, hipTurn] = SightOffLine();
  EXPECT_GT(hipOff, 0.01f) << "at the hip the gun sits low and right";
  EXPECT_TRUE(CrosshairShown());
  // Holds the button for half of the aiming time, so the amount and the field of view are both
  // caught part of the way.
  Frames(int(kit::kAimSeconds * 60.f / 2.f), {"Fire2"});
  EXPECT_GT(w->aimAmount(), 0.2f);
  EXPECT_LT(w->aimAmount(), 0.8f) << "eases, does not jump";
  EXPECT_LT(Fov(), base);
  EXPECT_GT(Fov(), base * kit::kSightFovShare);
  Frames(20, {"Fire2"});
  EXPECT_FLOAT_EQ(w->aimAmount(), 1.f);
  EXPECT_TRUE(w->zoomed());
  EXPECT_NEAR(Fov(), base * kit::kSightFovShare, 0.01f);
  auto [off, turn] = SightOffLine();
  EXPECT_LT(off, 0.0005f) << "the sight on the screen's centre";
  EXPECT_LT(turn, 0.001f) << "looking along the barrel";
  EXPECT_FALSE(CrosshairShown());
  // Let go: back to the hip and the normal view.
  Frames(int(kit::kAimSeconds * 60.f) + 3);
  EXPECT_EQ(w->aimAmount(), 0.f);
  EXPECT_FLOAT_EQ(Fov(), base);
  EXPECT_TRUE(CrosshairShown());
}

TEST_F(AimTest, ZoomTapTogglesTheAimAndALongPressAimsOnlyWhileHeld) {
  Hold(3);
  Press("Zoom");
  Seconds(0.5);
  EXPECT_TRUE(w->zoomed()) << "a tap keeps aiming";
  Press("Zoom");
  EXPECT_FALSE(w->zoomed()) << "a second tap lets go";
  // The aim is off at this point, so the long press has to start it. The single frame without the
  // button that follows must end it, unlike after a tap.
  Frames(40, {"Zoom"});
  EXPECT_TRUE(w->zoomed());
  Frames(1);
  EXPECT_FALSE(w->zoomed()) << "a hold ends with the press";
  // A reload, sprinting or switching weapons takes the gun off the sight.
  Press("Zoom");
  w->roundsLoaded = 1;
  ASSERT_TRUE(w->Reload());
  Frames(1);
  EXPECT_FALSE(w->zoomed());
}

TEST_F(AimTest, APistolStaysAtTheHip) {
  Hold(1);
  const float base = Fov();
  Frames(30, {"Fire2"});
  EXPECT_FALSE(w->zoomed());
  EXPECT_EQ(w->aimAmount(), 0.f);
  EXPECT_FLOAT_EQ(Fov(), base);
  EXPECT_TRUE(CrosshairShown());
}

TEST_F(AimTest, AScopeTakesTheViewOnceTheGunIsUp) {
  Hold(12);  // the MSR
  ASSERT_GT(w->zoomFov, 0.f);
  auto* model = w->model()->GetComponent<engine::Renderer>();
  Frames(30, {"Fire2"});
  EXPECT_NEAR(Fov(), w->zoomFov, 0.01f);
  EXPECT_FALSE(model->enabled()) << "the gun would only block the scope";
  EXPECT_TRUE(player->aimFeedback->scopeShown());
  EXPECT_FALSE(CrosshairShown());
  Frames(30);
  EXPECT_TRUE(model->enabled());
  EXPECT_FALSE(player->aimFeedback->scopeShown());
  // Falling while aimed gives the normal view back.
  const float base = player->baseFieldOfView();
  Frames(30, {"Fire2"});
  player->TakeDamage(1000.f);
  // The button stays held after the damage, so the normal view must come back because of the fall
  // and not because the aim was released.
  Frames(30, {"Fire2"});
  EXPECT_FALSE(w->zoomed());
  EXPECT_FLOAT_EQ(Fov(), base);
  EXPECT_TRUE(model->enabled());
}

}  // namespace
}  // namespace kit_test
