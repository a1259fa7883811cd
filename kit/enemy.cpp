#include "kit/enemy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/primitives.h"
#include "engine/random.h"
#include "engine/time.h"
#include "kit/character.h"
#include "kit/hooks.h"
#include "kit/kit_assets.h"
#include "kit/kit_math.h"
#include "kit/physics.h"
#include "kit/player.h"

namespace kit {

namespace {

std::vector<Enemy*>& Registry() {
  static std::vector<Enemy*> all;
  return all;
}

// How strongly a soldier's outline catches the light: enough to pick him out of a dark corridor
// or a wall of his own colour, not so much that he glows.
constexpr float kSoldierRim = 0.6f;

engine::Material Colored(glm::vec4 c) {
  engine::Material m;
  m.color = c;
  m.rim = kSoldierRim;
  return m;
}

// This frame's vertical speed: a small push down while grounded keeps the capsule touching
// the ground; in the air gravity adds up.
float FallSpeed(const CharacterController* cc, float speed, float gravity, float dt) {
  return cc && cc->isGrounded() ? -1.f : speed - gravity * dt;
}

// Where the joints sit on the root, and the parts' lengths; the pose moves the parts about them.
constexpr glm::vec3 kBodyAt{0.f, 1.15f, 0.f}, kHeadAt{0.f, 1.7f, 0.f};
constexpr glm::vec3 kLeftShoulder{-0.31f, 1.45f, 0.f}, kRightShoulder{0.31f, 1.45f, 0.f};
constexpr glm::vec3 kLeftHip{-0.12f, 0.86f, 0.f}, kRightHip{0.12f, 0.86f, 0.f};
constexpr float kElbowDrop = 0.3f, kKneeDrop = 0.43f;
constexpr float kHandDrop = 0.33f;  // elbow to the middle of the hand
constexpr float kArmLength = 0.62f, kLegLength = 0.86f;
// The drawn chest bends at the waist and the drawn head at the neck; both hang this far below
// their hit part's origin.
constexpr glm::vec3 kWaist{0.f, -0.12f, 0.f}, kNeck{0.f, -0.12f, 0.f};

// Where a hit landed, for the flinch: each zone reacts on its own side.
enum Zone { kZoneBody, kZoneHead, kZoneLeftArm, kZoneRightArm, kZoneLeftLeg, kZoneRightLeg };
int ZoneOf(const BodyPart* part) {
  if (!part) return kZoneBody;
  if (part->isHead()) return kZoneHead;
  const std::string& n = part->gameObject()->name();
  if (n == "LeftArm") return kZoneLeftArm;
  if (n == "RightArm") return kZoneRightArm;
  if (n == "LeftLeg") return kZoneLeftLeg;
  if (n == "RightLeg") return kZoneRightLeg;
  return kZoneBody;
}

// The three gears, entry gear - 1: caps and webbing, helmets with goggles and vests, heavy
// armour with masks and pads.
constexpr glm::vec4 kSkin{0.85f, 0.68f, 0.55f, 1.f};
const SoldierLook kSoldierLooks[] = {
    {SoldierGear::Light,
     Headgear::SoftCap,
     TorsoGear::Webbing,
     false,
     false,
     false,
     false,
     /*webbing*/ {0.44f, 0.39f, 0.26f, 1.f},
     /*plates*/ {0.36f, 0.33f, 0.24f, 1.f},
     kSkin,
     /*boots*/ {0.22f, 0.15f, 0.09f, 1.f},
     /*mask*/ {0.1f, 0.1f, 0.1f, 1.f},
     /*lens*/ {0.15f, 0.2f, 0.22f, 1.f},
     /*rifle*/ {0.13f, 0.13f, 0.14f, 1.f},
     {0.38f, 0.23f, 0.12f, 1.f}},
    {SoldierGear::Helmeted,
     Headgear::Helmet,
     TorsoGear::Vest,
     true,
     false,
     false,
     true,
     {0.24f, 0.27f, 0.21f, 1.f},
     {0.47f, 0.4f, 0.28f, 1.f},
     {0.5f, 0.42f, 0.3f, 1.f},
     {0.36f, 0.28f, 0.18f, 1.f},
     {0.08f, 0.08f, 0.08f, 1.f},
     {0.62f, 0.44f, 0.12f, 1.f},
     {0.08f, 0.08f, 0.09f, 1.f},
     {0.15f, 0.15f, 0.16f, 1.f}},
    {SoldierGear::Armoured,
     Headgear::HeavyHelmet,
     TorsoGear::PlateArmour,
     true,
     true,
     true,
     true,
     {0.13f, 0.14f, 0.15f, 1.f},
     {0.25f, 0.27f, 0.3f, 1.f},
     {0.07f, 0.07f, 0.08f, 1.f},
     {0.06f, 0.06f, 0.06f, 1.f},
     {0.1f, 0.1f, 0.11f, 1.f},
     {0.1f, 0.15f, 0.2f, 1.f},
     {0.1f, 0.1f, 0.11f, 1.f},
     {0.22f, 0.21f, 0.19f, 1.f}},
};

// What the pose remembers between frames: the blend, the stride, where the last hit landed,
// and how fast each part's drawn limb moved (a ragdoll starts with it).
class PoseMemory : public engine::Component {
 public:
  SoldierBlend blend;
  float lastGait = 0.f;
  float breath = 0.f;  // radians
  int zone = kZoneBody;
  std::vector<glm::vec3> centre, velocity;  // per part of `Enemy::parts`, world
  bool tracked = false;
  // Elbows and knees at the moment of death, eased from toward a limp bend.
  std::vector<std::pair<engine::GameObject*, glm::quat>> deathJoints;
  // The drawn segments, found once; index 0 left, 1 right.
  bool rigFound = false;
  engine::GameObject *thigh[2]{}, *shin[2]{}, *upperArm[2]{}, *forearm[2]{};
  engine::GameObject *gun = nullptr, *flash = nullptr;
  engine::GameObject *body = nullptr, *chest = nullptr, *head = nullptr, *face = nullptr;
  float look = 0.f;  // radians: a standing soldier glances about
};

// Meshes every soldier of one gear shares, made once: the renderer draws many soldiers from
// one copy.
struct SoldierMeshes {
  std::shared_ptr<engine::Mesh> body, chest, head, helmet, upperArm, forearm, thigh, shin, rifle;
};

SoldierMeshes BuildMeshes(const SoldierLook& look) {
  namespace prim = engine::primitives;
  using prim::At;
  using Parts = std::vector<prim::Part>;
  SoldierMeshes s;
  // Torso: 0 skin (neck), 1 shirt, 2 trousers, 3 webbing, 4 plates.
  Parts body = {
      {prim::Cylinder(0.07f, 0.14f), At({0.f, 0.38f, 0.f}), 0},
      {prim::Box({0.46f, 0.5f, 0.26f}), At({0.f, 0.1f, 0.f}), 1},
      {prim::Box({0.44f, 0.24f, 0.27f}), At({0.f, -0.27f, 0.f}), 2},
      {prim::Box({0.47f, 0.05f, 0.28f}), At({0.f, -0.15f, 0.f}), 3},
  };
  auto add = [](Parts& to, const Parts& more) { to.insert(to.end(), more.begin(), more.end()); };
  switch (look.torso) {
    case TorsoGear::Webbing:
      // Shoulder straps down to the belt, pouches on it, a canteen behind.
      for (float x : {-0.11f, 0.11f}) {
        add(body, {{prim::Box({0.05f, 0.46f, 0.02f}), At({x, 0.11f, -0.135f}), 3},
                   {prim::Box({0.05f, 0.46f, 0.02f}), At({x, 0.11f, 0.135f}), 3},
                   {prim::Box({0.05f, 0.03f, 0.28f}), At({x, 0.345f, 0.f}), 3}});
      }
      for (float x : {-0.16f, -0.06f, 0.06f, 0.16f})
        add(body, {{prim::Box({0.08f, 0.09f, 0.05f}), At({x, -0.1f, -0.155f}), 3}});
      add(body, {{prim::Cylinder(0.045f, 0.13f, 10), At({0.2f, -0.16f, 0.13f}), 3}});
      break;
    case TorsoGear::Vest:
      // A plate carrier over the chest and back with a row of magazine pouches.
      add(body, {{prim::Box({0.42f, 0.36f, 0.31f}), At({0.f, 0.1f, 0.f}), 4},
                 {prim::Box({0.06f, 0.12f, 0.29f}), At({-0.18f, 0.31f, 0.f}), 4},
                 {prim::Box({0.06f, 0.12f, 0.29f}), At({0.18f, 0.31f, 0.f}), 4}});
      for (float x : {-0.12f, 0.f, 0.12f})
        add(body, {{prim::Box({0.1f, 0.12f, 0.05f}), At({x, 0.01f, -0.175f}), 3}});
      add(body, {{prim::Box({0.08f, 0.14f, 0.05f}), At({0.13f, 0.16f, 0.175f}), 3}});
      break;
    case TorsoGear::PlateArmour:
      // Heavy plates front and back, side plates, a collar and a flap over the hips.
      add(body, {{prim::Box({0.5f, 0.46f, 0.34f}), At({0.f, 0.1f, 0.f}), 4},
                 {prim::Box({0.44f, 0.2f, 0.06f}), At({0.f, 0.12f, -0.19f}), 4},
                 {prim::Box({0.44f, 0.2f, 0.06f}), At({0.f, 0.12f, 0.19f}), 4},
                 {prim::Cylinder(0.12f, 0.09f, 12), At({0.f, 0.36f, 0.f}), 3},
                 {prim::Box({0.22f, 0.2f, 0.04f}), At({0.f, -0.3f, -0.155f}), 3}});
      for (float x : {-0.15f, -0.05f, 0.05f, 0.15f})
        add(body, {{prim::Box({0.08f, 0.1f, 0.05f}), At({x, -0.06f, -0.2f}), 3}});
      break;
  }
  // Below the belt line the hips stay with the legs; above it the chest bends at the waist.
  Parts hips, chest;
  for (prim::Part& p : body) {
    if (p.model[3].y < -0.08f) {
      hips.push_back(p);
    } else {
      p.model = At(-kWaist) * p.model;
      chest.push_back(p);
    }
  }
  s.body = prim::Merge(hips);
  s.chest = prim::Merge(chest);

  // Head: 0 skin, 1 brows and eyes, 2 mask, 3 lenses.
  Parts head = {
      {prim::Sphere(0.13f), At({0.f, 0.f, 0.f}), 0},
      {prim::Box({0.16f, 0.04f, 0.03f}), At({0.f, 0.02f, -0.12f}), 1},
      {prim::Box({0.035f, 0.05f, 0.04f}), At({0.f, -0.02f, -0.13f}), 0},
  };
  if (look.faceMask)
    add(head, {{prim::Cylinder(0.136f, 0.12f, 14), At({0.f, -0.055f, 0.f}), 2},
               {prim::Box({0.12f, 0.09f, 0.06f}), At({0.f, -0.05f, -0.125f}), 2}});
  for (prim::Part& p : head) p.model = At(-kNeck) * p.model;
  s.head = prim::Merge(head);

  // Headgear, the outfit on material 0: 1 straps and rims, 2 lenses.
  Parts helmet;
  switch (look.headgear) {
    case Headgear::SoftCap:
      helmet = {{prim::Cylinder(0.134f, 0.07f, 16), At({0.f, 0.055f, 0.f}), 0},
                {prim::Sphere(0.134f, 16, 8), At({0.f, 0.09f, 0.f}, {}, {1.f, 0.35f, 1.f}), 0},
                {prim::Box({0.17f, 0.014f, 0.09f}), At({0.f, 0.03f, -0.16f}, {-8.f, 0.f, 0.f}), 0}};
      break;
    case Headgear::Helmet:
      helmet = {
          {prim::Sphere(0.15f, 16, 10), At({0.f, 0.05f, 0.f}, {}, {1.04f, 0.78f, 1.08f}), 0},
          {prim::Cylinder(0.158f, 0.025f, 16), At({0.f, 0.03f, 0.f}, {}, {1.f, 1.f, 1.05f}), 1},
          {prim::Box({0.012f, 0.12f, 0.012f}), At({-0.12f, -0.06f, -0.03f}), 1},
          {prim::Box({0.012f, 0.12f, 0.012f}), At({0.12f, -0.06f, -0.03f}), 1}};
      break;
    case Headgear::HeavyHelmet:
      helmet = {{prim::Sphere(0.16f, 16, 10), At({0.f, 0.04f, 0.f}, {}, {1.06f, 0.86f, 1.1f}), 0},
                {prim::Box({0.05f, 0.15f, 0.16f}), At({-0.15f, -0.04f, 0.01f}), 1},
                {prim::Box({0.05f, 0.15f, 0.16f}), At({0.15f, -0.04f, 0.01f}), 1},
                {prim::Box({0.26f, 0.03f, 0.05f}), At({0.f, 0.05f, -0.16f}), 1}};
      break;
  }
  if (look.goggles) {
    // Goggles on the front: two lenses on a strap round the helmet (a visor on heavy ones).
    const float y = look.headgear == Headgear::HeavyHelmet ? -0.0f : 0.085f;
    const float z = look.headgear == Headgear::HeavyHelmet ? -0.15f : -0.155f;
    if (look.headgear == Headgear::HeavyHelmet) {
      add(helmet, {{prim::Box({0.22f, 0.06f, 0.03f}), At({0.f, y, z}, {8.f, 0.f, 0.f}), 2}});
    } else {
      add(helmet,
          {{prim::Cylinder(0.162f, 0.022f, 16), At({0.f, y, 0.f}, {}, {1.f, 1.f, 1.06f}), 1},
           {prim::Box({0.075f, 0.045f, 0.035f}), At({-0.045f, y, z}), 2},
           {prim::Box({0.075f, 0.045f, 0.035f}), At({0.045f, y, z}), 2}});
    }
  }
  s.helmet = prim::Merge(helmet);

  // Limbs: 0 cloth, then what the gear adds.
  Parts upperArm = {{prim::Capsule(0.068f, 0.36f, 10), At({0.f, -0.16f, 0.f}), 0}};
  if (look.shoulderPads)
    add(upperArm, {{prim::Sphere(0.1f, 12, 8), At({0.f, -0.03f, 0.f}, {}, {1.f, 0.7f, 1.1f}), 1}});
  s.upperArm = prim::Merge(upperArm);
  // Forearm in the sleeve, then the hand (skin or glove).
  s.forearm = prim::Merge({
      {prim::Capsule(0.056f, 0.32f, 10), At({0.f, -0.14f, 0.f}), 0},
      {prim::Sphere(0.05f, 10, 6), At({0.f, -kHandDrop, 0.01f}, {0.f, 0.f, 0.f}, {0.9f, 1.1f, 1.f}),
       1},
  });
  // The thigh with a cargo pocket in front, and a holster strap in heavy gear.
  Parts thigh = {{prim::Capsule(0.09f, 0.5f, 10), At({0.f, -0.21f, 0.f}), 0},
                 {prim::Box({0.1f, 0.12f, 0.04f}), At({0.f, -0.25f, -0.085f}), 0}};
  if (look.torso == TorsoGear::PlateArmour)
    add(thigh, {{prim::Cylinder(0.097f, 0.04f, 12), At({0.f, -0.16f, 0.f}), 1}});
  s.thigh = prim::Merge(thigh);
  // Shin in the trousers, then the boot, then a knee pad.
  Parts shin = {
      {prim::Capsule(0.075f, 0.42f, 10), At({0.f, -0.19f, 0.f}), 0},
      {prim::Box({0.13f, 0.09f, 0.26f}), At({0.f, -0.39f, -0.05f}), 1},
  };
  if (look.kneePads) add(shin, {{prim::Box({0.12f, 0.12f, 0.06f}), At({0.f, -0.03f, -0.07f}), 2}});
  s.shin = prim::Merge(shin);
  // The rifle, barrel along -Z: receiver, stock, grip, magazine, handguard, barrel, sight.
  s.rifle = prim::Merge({
      {prim::Box({0.05f, 0.08f, 0.34f}), At({0.f, 0.f, -0.08f}), 0},
      {prim::Box({0.04f, 0.1f, 0.22f}), At({0.f, -0.025f, 0.18f}, {-6.f, 0.f, 0.f}), 1},
      {prim::Box({0.035f, 0.12f, 0.045f}), At({0.f, -0.09f, 0.02f}, {-15.f, 0.f, 0.f}), 0},
      {prim::Box({0.03f, 0.15f, 0.06f}), At({0.f, -0.1f, -0.14f}, {12.f, 0.f, 0.f}), 0},
      {prim::Box({0.055f, 0.06f, 0.2f}), At({0.f, 0.005f, -0.33f}), 1},
      {prim::Cylinder(0.012f, 0.24f, 8), At({0.f, 0.02f, -0.52f}, {90.f, 0.f, 0.f}), 0},
      {prim::Box({0.02f, 0.04f, 0.05f}), At({0.f, 0.06f, -0.02f}), 0},
  });
  return s;
}

const SoldierMeshes& MeshesFor(const SoldierLook& look) {
  static const SoldierMeshes m[3] = {BuildMeshes(kSoldierLooks[0]), BuildMeshes(kSoldierLooks[1]),
                                     BuildMeshes(kSoldierLooks[2])};
  return m[int(look.gear) - 1];
}

// A 0..1 weight with a soft start and stop.
float Ease(float w) {
  return w * w * (3.f - 2.f * w);
}

// Moves `w` toward `target` by at most dt / seconds.
float Approach(float w, float target, float dt, float seconds) {
  const float step = dt / seconds;
  return w < target ? std::min(target, w + step) : std::max(target, w - step);
}

// A rotation (root frame) whose -Y points along `down` and whose -Z leans toward `front`.
glm::quat Hang(glm::vec3 down, glm::vec3 front) {
  const glm::vec3 y = -glm::normalize(down);
  glm::vec3 z = -(front - y * glm::dot(front, y));
  if (glm::length(z) < 1e-4f)
    z = glm::abs(y.z) < 0.9f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(1.f, 0.f, 0.f);
  z = glm::normalize(z - y * glm::dot(z, y));
  return glm::quat_cast(glm::mat3(glm::cross(y, z), y, z));
}

// A two-segment limb from `root` reaching `target`: the upper segment's rotation (root frame)
// and the lower one's bend about its own X. The middle joint goes toward `pole`.
struct Reach {
  glm::quat upper;
  float bend;  // radians
};
Reach ReachFor(glm::vec3 root, glm::vec3 target, glm::vec3 pole, float a, float b) {
  glm::vec3 d = target - root;
  float len = glm::length(d);
  const glm::vec3 u = len > 1e-5f ? d / len : glm::vec3(0.f, -1.f, 0.f);
  len = std::clamp(len, std::abs(a - b) + 0.01f, a + b - 0.001f);
  const float cosA = std::clamp((a * a + len * len - b * b) / (2.f * a * len), -1.f, 1.f);
  glm::vec3 v = pole - u * glm::dot(pole, u);
  v = glm::length(v) > 1e-5f ? glm::normalize(v) : glm::vec3(0.f, -1.f, 0.f);
  const glm::vec3 elbow = root + a * (cosA * u + std::sqrt(1.f - cosA * cosA) * v);
  const glm::vec3 upperDir = glm::normalize(elbow - root);
  const glm::vec3 lowerDir = glm::normalize(root + u * len - elbow);
  return {Hang(upperDir, lowerDir), std::acos(std::clamp(glm::dot(upperDir, lowerDir), -1.f, 1.f))};
}

// Gives a visible segment under a hit part the rotation `want` (root frame) and puts its
// origin at `at` (root frame), whatever the hit part's own plain pose.
void PlaceSegment(engine::GameObject* part, engine::GameObject* seg, glm::quat want, glm::vec3 at) {
  if (!part || !seg) return;
  const glm::quat inv = glm::inverse(part->transform().localRotation());
  seg->transform().SetLocalRotation(inv * want);
  seg->transform().localPosition = inv * (at - part->transform().localPosition);
}

// The segment under a limb's hit part that draws its upper half.
engine::GameObject* DrawnSegment(engine::GameObject* part) {
  for (engine::GameObject* c : part->children()) {
    const std::string& n = c->name();
    if (n.ends_with("UpperArm") || n.ends_with("Thigh") || n == "Face") return c;
  }
  return nullptr;
}

// Where a part's drawn half is, as a ragdoll body would carry it: the middle of the limb.
glm::vec3 DrawnCentre(engine::GameObject* part) {
  engine::GameObject* seg = DrawnSegment(part);
  if (!seg) return part->transform().position();
  if (seg->name() == "Face")
    return seg->transform().position() + seg->transform().rotation() * -kNeck;
  const float len = seg->name().ends_with("Thigh") ? kLegLength : kArmLength;
  return seg->transform().position() +
         seg->transform().rotation() * glm::vec3(0.f, -0.5f * len, 0.f);
}

// Gives `o` the local place that puts it at `world` under its parent.
void PlaceAt(engine::GameObject* o, const glm::mat4& world) {
  glm::mat4 local = world;
  if (engine::GameObject* p = o->parent())
    local = glm::inverse(p->transform().LocalToWorld()) * world;
  o->transform().localPosition = glm::vec3(local[3]);
  o->transform().SetLocalRotation(glm::normalize(glm::quat_cast(glm::mat3(local))));
}

SoldierGear GearFor(engine::GameObject* parent, const EnemyOptions& o) {
  if (o.gear) return *o.gear;
  for (engine::GameObject* p = parent; p; p = p->parent())
    if (auto* setting = p->GetComponent<SoldierGearSetting>()) return setting->gear;
  return SoldierGear::Light;
}

}  // namespace

// ---- looks and blend ----

const SoldierLook& SoldierLookOf(SoldierGear gear) {
  return kSoldierLooks[std::clamp(int(gear), 1, 3) - 1];
}

void StepSoldierBlend(SoldierBlend& b, const SoldierDrive& d, float dt) {
  if (!(dt > 0.f)) return;
  const float speed = d.dead || !(d.speed > 0.f) ? 0.f : d.speed;
  b.stride = Approach(b.stride, std::clamp(speed / 1.2f, 0.f, 1.f), dt, kStrideEase);
  b.run = Approach(b.run, std::clamp((speed - 2.4f) / 1.6f, 0.f, 1.f), dt, kRunEase);
  b.aim = Approach(b.aim, d.aiming && !d.dead ? 1.f : 0.f, dt, kAimEase);
  if (d.fired && !d.dead) b.kickRising = true;
  if (d.hit) b.flinchRising = true;
  b.kick =
      b.kickRising ? Approach(b.kick, 1.f, dt, kKickRise) : Approach(b.kick, 0.f, dt, kKickSettle);
  if (b.kick >= 1.f) b.kickRising = false;
  b.flinch = b.flinchRising ? Approach(b.flinch, 1.f, dt, kFlinchRise)
                            : Approach(b.flinch, 0.f, dt, kFlinchSettle);
  if (b.flinch >= 1.f) b.flinchRising = false;
  b.limp = Approach(b.limp, d.dead ? 1.f : 0.f, dt, kLimpEase);
}

// ---- BodyPart ----

Enemy* BodyPart::owner() const {
  if (enemy) return enemy;
  for (engine::GameObject* o = gameObject(); o; o = o->parent())
    if (auto* e = o->GetComponent<Enemy>()) return e;
  return nullptr;
}

Collider* BodyPart::collider() const {
  for (auto& c : gameObject()->components()) {
    auto* col = dynamic_cast<Collider*>(c.get());
    if (col && !dynamic_cast<CharacterController*>(col)) return col;
  }
  return nullptr;
}

// ---- Enemy ----

const std::vector<Enemy*>& Enemy::All() {
  return Registry();
}

Enemy::~Enemy() {
  std::erase(Registry(), this);
}

void Enemy::OnDestroy() {
  std::erase(Registry(), this);
}

void Enemy::Awake() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
  if (setUp_) return;
  setUp_ = true;
  Hooks().OnEnemyCreation(*this);
  // The kit's own set-up: find the parts, and dress the limbs like the torso.
  if (parts.empty()) gameObject()->GetComponentsInChildren<BodyPart>(parts, true);
  for (BodyPart* p : parts) p->enemy = this;
  const auto& kids = gameObject()->children();
  engine::Renderer* body = kids.empty() ? nullptr : kids[0]->GetComponent<engine::Renderer>();
  if (body && body->materials.size() >= 3) {
    // The drawn chest wears what the torso's renderer was given.
    if (auto* chest = kids[0]->FindChild("Chest"))
      if (auto* cr = chest->GetComponent<engine::Renderer>()) cr->materials = body->materials;
    // Sleeves and trousers: the first material of every segment under a limb, not the rifle.
    std::function<void(engine::GameObject*, const std::shared_ptr<engine::Texture>&)> dress =
        [&](engine::GameObject* o, const std::shared_ptr<engine::Texture>& cloth) {
          if (o->name() == "Gun") return;
          if (auto* r = o->GetComponent<engine::Renderer>(); r && !r->materials.empty())
            r->materials[0].mainTexture = cloth;
          for (engine::GameObject* c : o->children()) dress(c, cloth);
        };
    for (engine::GameObject* k : kids) {
      const std::string& n = k->name();
      if (n.find("Arm") != std::string::npos)
        dress(k, body->materials[1].mainTexture);
      else if (n.find("Leg") != std::string::npos)
        dress(k, body->materials[2].mainTexture);
    }
  }
  if (!shotClip) shotClip = KitClip("sfx/shot_rifle");
}

CharacterController* Enemy::controller() const {
  return gameObject()->GetComponent<CharacterController>();
}

BodyPart* Enemy::head() const {
  for (BodyPart* p : parts)
    if (p->isHead()) return p;
  return nullptr;
}

glm::vec3 Enemy::position() const {
  return transform().position();
}

glm::vec3 Enemy::eyePosition() const {
  if (BodyPart* h = head(); h && !ragdolled_) return h->transform().position();
  return position() + glm::vec3(0.f, eyeHeight, 0.f);
}

glm::vec3 Enemy::muzzlePosition() const {
  if (auto* m = gameObject()->FindChild("RightArm/GunLine/Muzzle"))
    return m->transform().position();
  return eyePosition() + transform().forward() * 0.5f - glm::vec3(0.f, 0.25f, 0.f);
}

float Enemy::TakeHit(BodyPart* part, float damage, const HitInfo& info) {
  if (damage < 0) damage = 0;
  float dealt = damage;
  if (part && info.byPlayer) dealt *= part->damageMultiplier;
  float before = hitPoints;
  hitPoints -= dealt;
  if (dealt > 0.f && !dead_) pendingHitZone_ = ZoneOf(part);
  if (part) {
    PartHit ph;
    ph.part = part;
    ph.enemy = this;
    ph.byPlayer = info.byPlayer;
    ph.explosion = info.explosion;
    ph.attackerPosition = info.attackerPosition;
    ph.damage = dealt;
    ph.hitPointsBefore = before;
    ph.hitPointsAfter = hitPoints;
    if (Hooks().OnHeadshotKill(ph)) {
      PlayerCharacter* player = PlayerCharacter::Current();
      if (player) {
        player->PlaySound(part->headshotSound);
        if (info.byPlayer) player->StartSlowMotion();
      }
    }
  }
  if (info.byPlayer && !dead_ && before > 0.f)
    if (PlayerCharacter* player = PlayerCharacter::Current())
      player->OnHitLanded(part && part->isHead() ? HitMarkerKind::Headshot
                          : hitPoints <= 0.f     ? HitMarkerKind::Kill
                                                 : HitMarkerKind::Hit);
  glm::vec3 dir = glm::length(info.direction) > 1e-5f ? glm::normalize(info.direction)
                                                      : transform().forward() * -1.f;
  if (!dead_ && before > 0.f && hitPoints <= 0.f) {
    Die(info, part);
  } else if (ragdolled_ && part) {
    if (Collider* c = part->collider())
      c->ApplyImpulse(dir * std::min(2.f + dealt * 0.02f, 8.f), info.point);
  }
  return dealt;
}

void Enemy::Die(const HitInfo& info, BodyPart* part) {
  dead_ = true;
  glm::vec3 dir =
      glm::length(info.direction) > 1e-5f ? glm::normalize(info.direction) : -transform().forward();
  Ragdoll(dir * (info.explosion ? 12.f : 5.f), part);
  Hooks().OnEnemyDeath(*this);
}

void Enemy::Ragdoll(glm::vec3 push, BodyPart* pushedPart) {
  if (ragdolled_) return;
  ragdolled_ = true;
  dead_ = true;
  if (blobShadow) blobShadow->SetActive(false);
  if (auto* cc = controller()) cc->SetEnabled(false);
  if (parts.empty()) gameObject()->GetComponentsInChildren<BodyPart>(parts, true);
  auto* mem = gameObject()->GetComponent<PoseMemory>();
  // Each limb's body starts where its drawn limb is, so nothing jumps when it starts to fall:
  // the hit part takes the drawn upper segment's place and everything under it stays put.
  for (BodyPart* p : parts) {
    engine::GameObject* limb = p->gameObject();
    engine::GameObject* seg = DrawnSegment(limb);
    if (!seg) continue;
    std::vector<std::pair<engine::GameObject*, glm::mat4>> keep;
    for (engine::GameObject* c : limb->children())
      keep.push_back({c, c->transform().LocalToWorld()});
    // The drawn segment hangs at its rest offset under the part (the face below the head).
    const glm::vec3 rest = seg->name() == "Face" ? kNeck : glm::vec3(0.f);
    const glm::quat turn = seg->transform().rotation();
    const glm::vec3 at = seg->transform().position() - turn * rest;
    limb->transform().SetPosition(at);
    limb->transform().SetRotation(turn);
    for (auto& [child, world] : keep) PlaceAt(child, world);
  }
  // The rifle stays in the right hand as the body falls, and its flash goes out.
  engine::GameObject* hand = gameObject()->FindChild("RightArm/RightUpperArm/RightForearm");
  if (engine::GameObject* gun = gameObject()->FindChild("RightArm/Gun")) {
    if (auto* flash = gun->FindChild("Tip/Flash")) flash->SetActive(false);
    if (hand) {
      const glm::mat4 world = gun->transform().LocalToWorld();
      gun->SetParent(hand);
      PlaceAt(gun, world);
    }
  }
  if (mem) {
    mem->deathJoints.clear();
    for (BodyPart* p : parts)
      if (engine::GameObject* seg = DrawnSegment(p->gameObject()))
        for (engine::GameObject* c : seg->children())
          if (c->name().ends_with("Forearm") || c->name().ends_with("Shin"))
            mem->deathJoints.push_back({c, c->transform().localRotation()});
  }
  // Each body keeps the speed its drawn part had; a little of the push goes to the whole
  // body, most to the part that was struck.
  for (size_t i = 0; i < parts.size(); ++i) {
    Collider* c = parts[i]->collider();
    if (!c) continue;
    glm::vec3 moving(0.f);
    if (mem && i < mem->velocity.size()) moving = mem->velocity[i];
    c->MakeDynamic(parts[i]->ragdollMass, moving + push * 0.15f, layer::kRagdoll);
  }
  PhysicsWorld* world = PhysicsWorld::Current();
  auto find = [&](const char* name) -> Collider* {
    for (BodyPart* p : parts)
      if (p->gameObject()->name() == name) return p->collider();
    return nullptr;
  };
  Collider* torso = find("Body");
  if (world && torso) {
    for (BodyPart* p : parts) {
      Collider* c = p->collider();
      if (!c || c == torso) continue;
      glm::vec3 pivot = p->transform().position();
      if (p->isHead()) pivot -= glm::vec3(0.f, 0.14f, 0.f);
      world->AddJoint(*torso, *c, pivot);
    }
  }
  if (pushedPart) {
    if (Collider* c = pushedPart->collider())
      c->ApplyImpulse(push * pushedPart->ragdollMass * 0.5f, pushedPart->transform().position());
  }
}

bool Enemy::MoveToward(glm::vec3 point, float speed) {
  if (dead_) return false;
  if (speed < 0) speed = moveSpeed;
  lastMoveFrame_ = engine::Time::frameCount;
  glm::vec3 pos = position();
  glm::vec3 flat(point.x - pos.x, 0.f, point.z - pos.z);
  float dist = glm::length(flat);
  float dt = float(engine::Time::deltaTime);
  CharacterController* cc = controller();
  verticalSpeed_ = FallSpeed(cc, verticalSpeed_, gravity, dt);
  glm::vec3 step(0.f);
  if (dist > arriveDistance) {
    glm::vec3 dir = flat / dist;
    FaceDirection(dir);
    step = dir * std::min(speed * dt, dist);
    gait_ += speed * dt;
  }
  step.y = verticalSpeed_ * dt;
  if (cc)
    cc->Move(step);
  else
    transform().SetPosition(pos + step);
  glm::vec3 now = position();
  return glm::length(glm::vec2(point.x - now.x, point.z - now.z)) <= arriveDistance;
}

void Enemy::Stop() {
  if (dead_) return;
  lastMoveFrame_ = engine::Time::frameCount;
  float dt = float(engine::Time::deltaTime);
  CharacterController* cc = controller();
  verticalSpeed_ = FallSpeed(cc, verticalSpeed_, gravity, dt);
  if (cc) cc->Move(glm::vec3(0.f, verticalSpeed_ * dt, 0.f));
}

void Enemy::FaceToward(glm::vec3 point) {
  FaceDirection(point - position());
}

void Enemy::FaceDirection(glm::vec3 direction) {
  if (dead_) return;
  glm::vec2 d(direction.x, direction.z);
  if (glm::length(d) < 1e-5f) return;
  float target = Deg(std::atan2(-direction.x, -direction.z));
  float current = transform().eulerAngles().y;
  float delta = AngleDelta(current, target);
  float maxStep = turnSpeed * float(engine::Time::deltaTime);
  if (std::abs(delta) > maxStep) delta = delta > 0 ? maxStep : -maxStep;
  glm::vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles(glm::vec3(e.x, current + delta, e.z));
}

void Enemy::SetPose(EnemyPose p) {
  if (!dead_) pose_ = p;
}

bool Enemy::CanSee(glm::vec3 point) const {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world || dead_) return false;
  glm::vec3 eye = eyePosition();
  glm::vec3 d = point - eye;
  float dist = glm::length(d);
  if (dist < 1e-4f) return true;
  RayHit hit;
  return !world->Raycast(eye, d, dist - 0.05f, hit, layer::kStatic);
}

bool Enemy::FireAt(glm::vec3 target, float damage, float hitChance) {
  if (dead_) return false;
  PhysicsWorld* world = PhysicsWorld::Current();
  glm::vec3 from = muzzlePosition();
  glm::vec3 dir = target - from;
  float dist = glm::length(dir);
  if (dist < 1e-4f) return false;
  dir /= dist;
  if (engine::Random::Value() >= hitChance) {
    // A miss: the shot goes a few degrees wide.
    glm::vec3 side =
        glm::normalize(glm::cross(dir, glm::vec3(0.f, 1.f, 0.f)) + glm::vec3(0.f, 1e-4f, 0.f));
    float a =
        Rad(engine::Random::RangeFloat(2.f, 5.f)) * (engine::Random::Value() < 0.5f ? -1.f : 1.f);
    dir = glm::normalize(dir + side * std::tan(a) +
                         glm::vec3(0.f, std::tan(Rad(engine::Random::RangeFloat(-2.f, 2.f))), 0.f));
  }
  muzzleTimer_ = 0.06f;
  firedSincePose_ = true;
  if (PlayerCharacter* p = PlayerCharacter::Current()) {
    float d = glm::length(p->transform().position() - position());
    p->PlaySound(shotClip, std::clamp(1.f - d / 80.f, 0.15f, 0.8f));
  }
  if (!world) return false;
  RayHit hit;
  int mask = layer::kEnemyShots;
  if (!world->Raycast(from, dir, dist + 50.f, hit, mask, controller())) return false;
  if (!hit.object) return false;
  auto* player = hit.object->GetComponent<PlayerCharacter>();
  if (!player) return false;
  DealDamageToPlayer(player, damage, eyePosition());
  return true;
}

void Enemy::ApplyPose(float dt) {
  auto* go = gameObject();
  engine::GameObject* la = go->FindChild("LeftArm");
  engine::GameObject* ra = go->FindChild("RightArm");
  engine::GameObject* ll = go->FindChild("LeftLeg");
  engine::GameObject* rl = go->FindChild("RightLeg");
  // The hit parts keep a plain pose (aim, shots and hits read it); the visible segments hang
  // beneath them and carry the stride, the bent joints and the flinch.
  bool walking = lastMoveFrame_ >= engine::Time::frameCount - 1 && pose_ != EnemyPose::Idle;
  float swing = walking || pose_ == EnemyPose::Walk ? std::sin(gait_ * 3.2f) * 30.f : 0.f;
  if (ll) ll->transform().SetLocalEulerAngles(glm::vec3(swing, 0.f, 0.f));
  if (rl) rl->transform().SetLocalEulerAngles(glm::vec3(-swing, 0.f, 0.f));
  if (pose_ == EnemyPose::Aim) {
    if (ra) ra->transform().SetLocalEulerAngles(glm::vec3(88.f, 0.f, 0.f));
    if (la) la->transform().SetLocalEulerAngles(glm::vec3(80.f, -30.f, 0.f));
  } else {
    if (ra) ra->transform().SetLocalEulerAngles(glm::vec3(-swing * 0.6f + 25.f, 0.f, 0.f));
    if (la) la->transform().SetLocalEulerAngles(glm::vec3(swing * 0.6f, 0.f, 0.f));
  }

  auto* memory = go->GetComponent<PoseMemory>();
  if (!memory) return;  // not a soldier the factory built
  PoseMemory& mem = *memory;
  if (!mem.rigFound) {
    mem.rigFound = true;
    engine::GameObject* legs[2] = {ll, rl};
    engine::GameObject* arms[2] = {la, ra};
    const char* side[2] = {"Left", "Right"};
    for (int i = 0; i < 2; ++i) {
      const std::string s = side[i];
      mem.thigh[i] = legs[i] ? legs[i]->FindChild(s + "Thigh") : nullptr;
      mem.shin[i] = mem.thigh[i] ? mem.thigh[i]->FindChild(s + "Shin") : nullptr;
      mem.upperArm[i] = arms[i] ? arms[i]->FindChild(s + "UpperArm") : nullptr;
      mem.forearm[i] = mem.upperArm[i] ? mem.upperArm[i]->FindChild(s + "Forearm") : nullptr;
    }
    mem.gun = ra ? ra->FindChild("Gun") : nullptr;
    mem.body = go->FindChild("Body");
    mem.chest = mem.body ? mem.body->FindChild("Chest") : nullptr;
    mem.head = go->FindChild("Head");
    mem.face = mem.head ? mem.head->FindChild("Face") : nullptr;
    mem.flash = mem.gun ? mem.gun->FindChild("Tip/Flash") : nullptr;
  }
  // Where each limb's drawn upper half has its middle, root frame (for the ragdoll's speed):
  // left leg, right leg, left arm, right arm, head.
  glm::vec3 middle[5] = {glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f), kHeadAt};
  const bool moving = lastMoveFrame_ >= engine::Time::frameCount - 1;
  SoldierDrive drive;
  drive.speed = moving && dt > 0.f ? std::min((gait_ - mem.lastGait) / dt, 8.f) : 0.f;
  mem.lastGait = gait_;
  drive.aiming = pose_ == EnemyPose::Aim;
  drive.fired = firedSincePose_;
  drive.hit = pendingHitZone_ >= 0;
  if (dt > 0.f) {  // a paused game keeps them for when time runs again
    if (drive.hit) mem.zone = pendingHitZone_;
    firedSincePose_ = false;
    pendingHitZone_ = -1;
  }
  StepSoldierBlend(mem.blend, drive, dt);
  const SoldierBlend& b = mem.blend;
  mem.breath = std::fmod(mem.breath + dt * (1.9f + 3.f * b.run), 2.f * kPi);
  mem.look = std::fmod(mem.look + dt * 0.7f, 2.f * kPi);

  const float stride = Ease(b.stride), run = Ease(b.run), aim = Ease(b.aim), kick = Ease(b.kick);
  const float flinch = Ease(b.flinch);
  auto struck = [&](int zone) { return mem.zone == zone ? flinch : 0.f; };
  const float hBody = struck(kZoneBody), hHead = struck(kZoneHead);
  const float hLeftArm = struck(kZoneLeftArm), hRightArm = struck(kZoneRightArm);
  const float hLeftLeg = struck(kZoneLeftLeg), hRightLeg = struck(kZoneRightLeg);
  const float phase = gait_ * 3.2f;
  const float breathe = std::sin(mem.breath) * 0.008f;
  const glm::vec3 X(1.f, 0.f, 0.f), Y(0.f, 1.f, 0.f), Z(0.f, 0.f, 1.f);

  // Legs: a walk swings them gently, a run further, with deeper knees; a hit on a leg buckles
  // that knee most, a hit on the body or head both.
  const float legSwing = (22.f + 18.f * run) * stride;
  const float knee = (28.f + 37.f * run) * stride;
  for (int side = 0; side < 2; ++side) {
    engine::GameObject* leg = side ? rl : ll;
    if (!leg) continue;
    const float s = std::sin(phase + (side ? kPi : 0.f));
    const float c = std::cos(phase + (side ? kPi : 0.f));
    const float buckle = 25.f * (hBody + hHead) + 35.f * (side ? hRightLeg : hLeftLeg) +
                         10.f * (side ? hLeftLeg : hRightLeg);
    const float pitch = legSwing * s + 0.4f * buckle - 4.f * aim * (side ? -1.f : 1.f);
    const glm::quat turn = glm::angleAxis(Rad(pitch), X);
    PlaceSegment(leg, mem.thigh[side], turn, leg->transform().localPosition);
    middle[side] = leg->transform().localPosition + turn * glm::vec3(0.f, -0.5f * kLegLength, 0.f);
    // The knee folds while the leg swings through, and stays a little soft when aiming.
    if (mem.shin[side])
      mem.shin[side]->transform().SetLocalEulerAngles(
          {-knee * std::max(0.f, c) - 6.f * aim - buckle, 0.f, 0.f});
  }

  // The chest (root frame, turning at the waist) leans into the run, squares up behind a raised
  // rifle, twists against the stride and breathes; a hit on the body doubles it over, on the
  // head rocks it back, on an arm turns it, on a leg drops it to that side.
  const glm::vec3 waist = kBodyAt + kWaist;
  const float chestPitch = -(3.f * stride + 9.f * run) * (1.f - aim) - 4.f * aim +
                           0.8f * std::sin(mem.breath) - 9.f * hBody + 5.f * hHead + 2.f * kick;
  const float chestYaw =
      -12.f * aim + 5.f * stride * (1.f - aim) * std::sin(phase) + 7.f * hLeftArm - 7.f * hRightArm;
  const float chestRoll = 5.f * hLeftLeg - 5.f * hRightLeg;
  const glm::quat chestRot = glm::angleAxis(Rad(chestYaw), Y) * glm::angleAxis(Rad(chestPitch), X) *
                             glm::angleAxis(Rad(chestRoll), Z);
  auto onChest = [&](glm::vec3 p) { return waist + chestRot * (p - waist); };
  PlaceSegment(mem.body, mem.chest, chestRot, waist);
  // The head rides on the chest but keeps the eyes near level: it looks about while standing,
  // lowers its cheek to a raised rifle and snaps back from a hit on it.
  const glm::vec3 neck = onChest(kHeadAt + kNeck);
  const float glance = 14.f * std::sin(mem.look) * (1.f - stride);
  const float headYaw = glm::mix(0.4f * chestYaw + glance, 0.f, aim);
  const float headPitch = 0.4f * chestPitch - 6.f * aim + 18.f * hHead;
  const glm::quat headRot = glm::angleAxis(Rad(headYaw), Y) * glm::angleAxis(Rad(headPitch), X);
  PlaceSegment(mem.head, mem.face, headRot, neck);
  middle[4] = neck + headRot * -kNeck;

  // The rifle (root frame): carried low across the chest, higher and steeper on the run, or
  // raised to the shoulder; it bobs with the steps and the breath.
  const glm::quat low = glm::angleAxis(Rad(30.f - 10.f * run), Y) *
                        glm::angleAxis(Rad(-28.f + 14.f * run), X) * glm::angleAxis(Rad(-10.f), Z);
  const glm::quat raised = glm::angleAxis(Rad(2.f), Y);
  glm::vec3 gunAt =
      glm::mix(glm::vec3(0.06f, 1.24f + 0.04f * run, -0.26f), glm::vec3(0.08f, 1.5f, -0.34f), aim);
  glm::quat gunRot = glm::slerp(chestRot * low, raised, aim);
  gunAt = onChest(gunAt);
  gunAt.y += breathe + (0.012f + 0.02f * run) * stride * (1.f - aim) * std::sin(2.f * phase);
  // A shot kicks it back and up; a hit on the head knocks it up, on the body down, on an arm
  // aside, on a leg it dips.
  const float pitchAdd = 7.f * kick + 12.f * hHead - 10.f * hBody - 6.f * (hLeftLeg + hRightLeg);
  const float yawAdd = 10.f * hLeftArm - 10.f * hRightArm;
  gunRot = glm::angleAxis(Rad(yawAdd), Y) * gunRot * glm::angleAxis(Rad(pitchAdd), X);
  gunAt += gunRot *
           glm::vec3(0.f, 0.f,
                     0.05f * kick + 0.05f * hBody + 0.04f * hHead + 0.03f * (hLeftArm + hRightArm));
  gunAt.y += 0.03f * hHead - 0.04f * (hLeftLeg + hRightLeg);
  PlaceSegment(ra, mem.gun, gunRot, gunAt);

  // Both hands hold it: the right on the grip, the left under the receiver; the shoulders come
  // forward to reach when it is raised, and a hit on an arm pushes that shoulder back.
  const glm::vec3 rightShoulder = onChest(kRightShoulder) +
                                  glm::vec3(-0.01f * aim, breathe, -0.03f * aim) +
                                  glm::vec3(0.f, 0.f, 0.02f * kick + 0.05f * hRightArm);
  const glm::vec3 leftShoulder = onChest(kLeftShoulder) +
                                 glm::vec3(0.03f * aim, breathe, -0.08f * aim) +
                                 glm::vec3(0.f, 0.f, 0.05f * hLeftArm);
  struct Arm {
    engine::GameObject* part;
    int side;
    glm::vec3 shoulder, hand, pole;
  } arms[] = {
      {ra, 1, rightShoulder, gunAt + gunRot * glm::vec3(0.f, -0.09f, 0.02f),
       glm::mix(glm::vec3(0.2f, -1.f, 0.3f), glm::vec3(0.7f, -0.8f, 0.1f), aim)},
      {la, 0, leftShoulder, gunAt + gunRot * glm::vec3(0.f, -0.03f, -0.24f),
       glm::vec3(-0.25f, -1.f, 0.1f)},
  };
  for (const Arm& arm : arms) {
    const Reach r = ReachFor(arm.shoulder, arm.hand, arm.pole, kElbowDrop, kHandDrop);
    middle[2 + arm.side] = arm.shoulder + r.upper * glm::vec3(0.f, -0.5f * kArmLength, 0.f);
    if (!arm.part || !mem.upperArm[arm.side]) continue;
    PlaceSegment(arm.part, mem.upperArm[arm.side], r.upper, arm.shoulder);
    if (mem.forearm[arm.side])
      mem.forearm[arm.side]->transform().SetLocalRotation(glm::angleAxis(r.bend, X));
  }

  // How fast each drawn part goes: a ragdoll starts with it.
  if (dt > 0.f) {
    mem.centre.resize(parts.size());
    mem.velocity.resize(parts.size());
    const glm::mat4 toWorld = go->transform().LocalToWorld();
    engine::GameObject* limbs[5] = {ll, rl, la, ra, mem.head};
    for (size_t i = 0; i < parts.size(); ++i) {
      engine::GameObject* o = parts[i]->gameObject();
      glm::vec3 local = o->transform().localPosition;
      for (int k = 0; k < 5; ++k)
        if (o == limbs[k]) local = middle[k];
      const glm::vec3 c =
          o->parent() == go ? glm::vec3(toWorld * glm::vec4(local, 1.f)) : DrawnCentre(o);
      glm::vec3 v = mem.tracked ? (c - mem.centre[i]) / dt : glm::vec3(0.f);
      if (glm::length(v) > 10.f) v = glm::normalize(v) * 10.f;  // a teleport, not a motion
      mem.velocity[i] = v;
      mem.centre[i] = c;
    }
    mem.tracked = true;
  }
}

void Enemy::ApplyDeathPose(float dt) {
  auto* mem = gameObject()->GetComponent<PoseMemory>();
  if (!mem || mem->blend.limp >= 1.f) return;
  SoldierDrive drive;
  drive.dead = true;
  StepSoldierBlend(mem->blend, drive, dt);
  // Elbows and knees ease from where death found them to a loose bend.
  const float w = Ease(mem->blend.limp);
  for (auto& [joint, from] : mem->deathJoints) {
    const bool knee = joint->name().ends_with("Shin");
    const glm::quat loose = glm::angleAxis(Rad(knee ? -8.f : 20.f), glm::vec3(1.f, 0.f, 0.f));
    joint->transform().SetLocalRotation(glm::slerp(from, loose, w));
  }
}

void Enemy::Update() {
  float dt = float(engine::Time::deltaTime);
  if (ragdolled_) {
    ApplyDeathPose(dt);
    return;
  }
  // Nobody moved it last frame: it still falls onto the ground.
  if (lastMoveFrame_ < engine::Time::frameCount - 1 && dt > 0) {
    CharacterController* cc = controller();
    if (cc && !cc->isGrounded()) {
      verticalSpeed_ -= gravity * dt;
      cc->Move(glm::vec3(0.f, verticalSpeed_ * dt, 0.f));
    } else if (cc) {
      verticalSpeed_ = -1.f;
      cc->Move(glm::vec3(0.f, -0.02f, 0.f));
    }
  }
  ApplyPose(dt);
  auto* mem = gameObject()->GetComponent<PoseMemory>();
  if (auto* flash = mem ? mem->flash : nullptr) {
    muzzleTimer_ -= dt;
    bool on = muzzleTimer_ > 0;
    if (flash->activeSelf() != on) flash->SetActive(on);
  }
}

// ---- factory ----

// A soft dark patch on the ground, fading to nothing at its edge; made once.
std::shared_ptr<engine::Texture> BlobTexture() {
  static std::shared_ptr<engine::Texture> blob = [] {
    constexpr int kSize = 64;
    auto t = std::make_shared<engine::Texture>();
    t->name = "fx/blob_shadow";
    t->width = t->height = kSize;
    t->repeat = false;
    t->smooth = true;
    t->rgba.resize(size_t(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        glm::vec2 p = (glm::vec2(float(x), float(y)) + 0.5f) / (kSize * 0.5f) - 1.f;
        float fall = std::max(0.f, 1.f - glm::dot(p, p));
        uint8_t* px = &t->rgba[size_t((y * kSize + x) * 4)];
        px[0] = px[1] = px[2] = 0;
        px[3] = uint8_t(150.f * fall * fall);
      }
    return t;
  }();
  return blob;
}

// The blob under a soldier's feet (the root stands on the ground), lying flat just above it.
engine::GameObject* AddBlobShadow(engine::GameObject* root, float radius) {
  static const std::shared_ptr<engine::Mesh> disc = engine::primitives::Disc(1.f, 20);
  auto* obj = engine::GameObject::Create("BlobShadow", root);
  obj->transform().localPosition = {0.f, 0.03f, 0.f};
  obj->transform().SetLocalEulerAngles({-90.f, 0.f, 0.f});
  obj->transform().localScale = glm::vec3(radius);
  auto* r = obj->AddComponent<engine::Renderer>();
  r->mesh = disc;
  engine::Material m;
  m.unlit = true;
  m.mainTexture = BlobTexture();
  r->materials = {m};
  r->castShadows = false;
  r->onlyWithoutSunShadows = true;
  return obj;
}

Enemy* CreateEnemy(engine::GameObject* parent, glm::vec3 pos, const EnemyOptions& o) {
  const SoldierLook& look = SoldierLookOf(GearFor(parent, o));
  const SoldierMeshes& meshes = MeshesFor(look);
  auto* root = engine::GameObject::Create(o.name, parent);
  root->transform().SetPosition(pos);
  root->transform().SetLocalEulerAngles(glm::vec3(0.f, o.yawDegrees, 0.f));
  auto* cc = root->AddComponent<CharacterController>();
  cc->SetSize(0.35f, 1.8f);
  auto* enemy = root->AddComponent<Enemy>();
  enemy->hitPoints = o.hitPoints;
  enemy->maxHitPoints = o.hitPoints;
  // Soldiers side by side breathe out of step: the phase comes from where they stand.
  root->AddComponent<PoseMemory>()->breath =
      std::fmod(std::abs(pos.x * 0.37f + pos.z * 0.61f), 1.f) * 2.f * kPi;

  auto part = [&](const char* name, glm::vec3 local, float mult, float mass) {
    auto* obj = engine::GameObject::Create(name, root);
    obj->transform().localPosition = local;
    auto* bp = obj->AddComponent<BodyPart>();
    bp->damageMultiplier = mult;
    bp->enemy = enemy;
    bp->ragdollMass = mass;
    enemy->parts.push_back(bp);
    return obj;
  };
  auto collider = [](engine::GameObject* obj) {
    auto* c = obj->AddComponent<Collider>();
    c->layer = layer::kHitbox;
    return c;
  };

  // First child: the torso, with skin (neck), shirt and trousers, then the gear's webbing and
  // plates.
  auto* body = part("Body", kBodyAt, o.torsoMultiplier, 14.f);
  {
    auto* r = body->AddComponent<engine::Renderer>();
    r->mesh = meshes.body;
    r->materials = {Colored(o.skinColor), Colored(o.shirtColor), Colored(o.trousersColor),
                    Colored(look.webbing), Colored(look.plates)};
    collider(body)->SetBox({0.46f, 0.78f, 0.28f}, {0.f, -0.02f, 0.f});
    // The renderer above draws the hips; the chest bends at the waist in the same materials.
    auto* chest = engine::GameObject::Create("Chest", body);
    chest->transform().localPosition = kWaist;
    auto* cr = chest->AddComponent<engine::Renderer>();
    cr->mesh = meshes.chest;
    cr->materials = r->materials;
  }
  // Head, with the headgear as its own renderer.
  // Head, drawn by "Face" which nods at the neck, with the headgear as its own renderer.
  auto* head = part("Head", kHeadAt, o.headMultiplier, 4.f);
  {
    collider(head)->SetSphere(0.15f);
    head->GetComponent<BodyPart>()->headshotSound = KitClip("sfx/headshot");
    auto* face = engine::GameObject::Create("Face", head);
    face->transform().localPosition = kNeck;
    auto* r = face->AddComponent<engine::Renderer>();
    r->mesh = meshes.head;
    r->materials = {Colored(o.skinColor), Colored({0.08f, 0.08f, 0.1f, 1.f}), Colored(look.mask),
                    Colored(look.lens)};
    auto* helmet = engine::GameObject::Create("Helmet", face);
    helmet->transform().localPosition = -kNeck;
    auto* hr = helmet->AddComponent<engine::Renderer>();
    hr->mesh = meshes.helmet;
    hr->materials = {Colored({0.3f, 0.36f, 0.24f, 1.f}), Colored(look.mask), Colored(look.lens)};
    enemy->toukui = hr;
  }
  // Limbs hang from their joints: the object's origin is the shoulder or the hip. Each is two
  // segments: the upper one is the hit part (its capsule covers the whole limb), the lower one
  // hangs from the elbow or knee so the pose can bend it.
  auto limb = [&](const char* name, const char* upperName, const char* lowerName, glm::vec3 joint,
                  float r, float len, float mass, bool arm, std::vector<engine::Material> upperMats,
                  std::vector<engine::Material> lowerMats) {
    auto* obj = part(name, joint, o.limbMultiplier, mass);
    collider(obj)->SetCapsule(r, len, {0.f, -len * 0.5f + r, 0.f});
    auto* upperSeg = engine::GameObject::Create(upperName, obj);
    auto* ur = upperSeg->AddComponent<engine::Renderer>();
    ur->mesh = arm ? meshes.upperArm : meshes.thigh;
    ur->materials = std::move(upperMats);
    auto* lower = engine::GameObject::Create(lowerName, upperSeg);
    lower->transform().localPosition = {0.f, -(arm ? kElbowDrop : kKneeDrop), 0.f};
    auto* lr = lower->AddComponent<engine::Renderer>();
    lr->mesh = arm ? meshes.forearm : meshes.shin;
    lr->materials = std::move(lowerMats);
    return obj;
  };
  const auto sleeve = Colored(o.shirtColor), trousers = Colored(o.trousersColor);
  for (bool left : {true, false})
    limb(left ? "LeftArm" : "RightArm", left ? "LeftUpperArm" : "RightUpperArm",
         left ? "LeftForearm" : "RightForearm", left ? kLeftShoulder : kRightShoulder, 0.065f,
         kArmLength, 3.f, true, {sleeve, Colored(look.plates)}, {sleeve, Colored(look.hands)});
  for (bool left : {true, false})
    limb(left ? "LeftLeg" : "RightLeg", left ? "LeftThigh" : "RightThigh",
         left ? "LeftShin" : "RightShin", left ? kLeftHip : kRightHip, 0.085f, kLegLength, 7.f,
         false, {trousers, Colored(look.webbing)},
         {trousers, Colored(look.boots), Colored(look.plates)});

  // Shots leave from where the plain pose of the arm holds the muzzle; the drawn rifle ("Gun")
  // moves with the hands and carries the flash at its own muzzle.
  engine::GameObject* rightArm = root->FindChild("RightArm");
  auto* line = engine::GameObject::Create("GunLine", rightArm);
  line->transform().localPosition = glm::vec3(0.f, -0.52f, -0.04f);
  line->transform().SetLocalEulerAngles(glm::vec3(-90.f, 0.f, 0.f));
  auto* muzzle = engine::GameObject::Create("Muzzle", line);
  muzzle->transform().localPosition = glm::vec3(0.f, 0.02f, -0.68f);
  auto* gun = engine::GameObject::Create("Gun", rightArm);
  gun->transform().localPosition = line->transform().localPosition;
  gun->transform().SetLocalRotation(line->transform().localRotation());
  enemy->gun = gun;
  auto* gr = gun->AddComponent<engine::Renderer>();
  gr->mesh = meshes.rifle;
  gr->materials = {Colored(look.rifleMetal), Colored(look.rifleFurniture)};
  auto* tip = engine::GameObject::Create("Tip", gun);
  tip->transform().localPosition = glm::vec3(0.f, 0.02f, -0.66f);
  CreateMuzzleFlash("Flash", tip, 0.07f);
  enemy->blobShadow = AddBlobShadow(root, 0.55f);
  return enemy;
}

}  // namespace kit
