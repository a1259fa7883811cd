#include "kit/weapon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/random.h"
#include "engine/time.h"
#include "kit/character.h"
#include "kit/enemy.h"
#include "kit/gun_models.h"
#include "kit/hooks.h"
#include "kit/input_names.h"
#include "kit/kit_assets.h"
#include "kit/kit_math.h"
#include "kit/physics.h"
#include "kit/player.h"

namespace kit {

namespace {

// Where an aimed gun's rear sight comes to, nearer the eye than the model's origin at rest
// (model units): just beyond the camera's near plane.
constexpr float kSightPullIn = 0.25f;

const char* ShotClipName(WeaponClass c) {
  switch (c) {
    case WeaponClass::Pistol:
      return "sfx/shot_pistol";
    case WeaponClass::Shotgun:
      return "sfx/shot_shotgun";
    case WeaponClass::SMG:
      return "sfx/shot_smg";
    case WeaponClass::Rifle:
      return "sfx/shot_rifle";
    case WeaponClass::Sniper:
      return "sfx/shot_sniper";
    case WeaponClass::Hands:
      return "sfx/melee";
  }
  return "sfx/shot_rifle";
}

// A direction within a cone of `halfAngleDeg` round `dir`.
glm::vec3 Spread(glm::vec3 dir, float halfAngleDeg) {
  if (halfAngleDeg <= 0.f) return dir;
  glm::vec3 up = std::abs(dir.y) < 0.99f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
  glm::vec3 right = glm::normalize(glm::cross(dir, up));
  glm::vec3 up2 = glm::cross(right, dir);
  float a = engine::Random::RangeFloat(0.f, 2.f * kPi);
  // Square root: even density over the disc.
  float r = std::tan(Rad(halfAngleDeg)) * std::sqrt(engine::Random::Value());
  return glm::normalize(dir + right * (r * std::cos(a)) + up2 * (r * std::sin(a)));
}

engine::Material Mat(glm::vec3 c) {
  engine::Material m;
  m.color = glm::vec4(c, 1.f);
  return m;
}

// The rotation taking +Y to `n`.
glm::quat FromUp(glm::vec3 n) {
  glm::vec3 up(0.f, 1.f, 0.f);
  float d = glm::dot(up, n);
  if (d > 0.9999f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  if (d < -0.9999f) return glm::angleAxis(kPi, glm::vec3(1.f, 0.f, 0.f));
  glm::vec3 axis = glm::normalize(glm::cross(up, n));
  return glm::angleAxis(std::acos(d), axis);
}

// Where impact marks live: a small ring of quads per scene, reused oldest first.
class ImpactMarks : public engine::Component {
 public:
  static constexpr int kCount = 32;
  void Place(glm::vec3 point, glm::vec3 normal) {
    if (marks_.empty()) Build();
    engine::GameObject* m = marks_[next_];
    next_ = (next_ + 1) % kCount;
    m->transform().SetPosition(point + normal * 0.01f);
    glm::quat q = FromUp(glm::normalize(normal));
    m->transform().SetRotation(q);
    if (!m->activeSelf()) m->SetActive(true);
  }

 private:
  void Build() {
    auto mesh = engine::primitives::Plane({0.14f, 0.14f});
    engine::Material mat;
    mat.color = glm::vec4(0.08f, 0.07f, 0.06f, 1.f);
    mat.mainTexture = KitTexture("fx/impact");
    if (mat.mainTexture) mat.color = glm::vec4(1.f);
    for (int i = 0; i < kCount; ++i) {
      auto* o = engine::GameObject::Create("Impact" + std::to_string(i), gameObject());
      auto* r = o->AddComponent<engine::Renderer>();
      r->mesh = mesh;
      r->materials = {mat};
      r->castShadows = false;
      o->SetActive(false);
      marks_.push_back(o);
    }
  }
  std::vector<engine::GameObject*> marks_;
  int next_ = 0;
};

engine::Weak<ImpactMarks>& MarksRef() {
  static engine::Weak<ImpactMarks> w;
  return w;
}

// A physics ray against a convex shape may stop a couple of centimetres short of it (or miss
// it from that close), which leaves a casing floating or lets it sink through. For a box,
// where the segment `from` + t `move` (t in 0..1) first enters it and the face it enters by;
// false when it does not reach the box from outside.
bool ExactBoxHit(const Collider& box, glm::vec3 from, glm::vec3 move, glm::vec3& point,
                 glm::vec3& normal) {
  glm::mat4 toWorld = box.transform().LocalToWorld();
  glm::mat4 toLocal = glm::inverse(toWorld);
  glm::vec3 o = glm::vec3(toLocal * glm::vec4(from, 1.f)) - box.center;
  glm::vec3 d = glm::vec3(toLocal * glm::vec4(move, 0.f));
  glm::vec3 half = box.size * 0.5f;
  float enter = 0.f, leave = 1.f;
  int axis = -1;
  float side = 0.f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (std::abs(o[i]) > half[i]) return false;  // parallel and outside
      continue;
    }
    float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    float s = d[i] > 0.f ? -1.f : 1.f;  // the face met first faces against the motion
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, axis = i, side = s;
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside: let it move out
  point = from + move * enter;
  glm::vec3 n(0.f);
  n[axis] = side;
  normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * n);
  return true;
}

// Bits flying off a shot: sparks and dust where it hits a wall, a puff where it hits a body,
// and the spent casing. Fixed pools per scene (one for the short-lived bits, one for casings),
// reused oldest first. The bits touch nothing; a casing bounces off the level's static boxes
// with one ray a frame while it moves, never a physics body of its own.
class Debris : public engine::Component {
 public:
  static constexpr int kCount = 48;
  static constexpr float kCasingHalf = 0.006f;  // half its thickness: how far it sits above ground
  enum class Kind { Spark, Dust, Puff, Casing };
  // A casing from `at` with `velocity`, thrown by a shooter whose eye is at `eye`; `floorY` is
  // the ground to fall back on where no collider is (below it the casing lands on a plane at
  // that height).
  void EmitCasing(glm::vec3 at, glm::vec3 velocity, glm::vec3 eye, float floorY) {
    if (bits_.empty()) Build();
    Casing& c = casings_[size_t(nextCasing_)];
    nextCasing_ = (nextCasing_ + 1) % kCasingCount;
    c.velocity = velocity + glm::vec3(Jitter(), Jitter(), Jitter()) * 0.3f;
    c.spin = glm::vec3(Jitter() * 300.f, 900.f + 400.f * Unit(), Jitter() * 300.f);
    c.age = 0.f;
    c.restAge = -1.f;
    c.floorY = floorY;
    eye_ = eye;
    c.object->transform().SetPosition(at);
    c.object->transform().localScale = glm::vec3(CasingScale(at));
    auto* r = c.object->GetComponent<engine::Renderer>();
    r->materials = {looks_[int(Kind::Casing)]};
    if (!c.object->activeSelf()) c.object->SetActive(true);
  }
  int activeCasings() const {
    int n = 0;
    for (const Casing& c : casings_) n += c.object->activeSelf() ? 1 : 0;
    return n;
  }
  void Emit(Kind kind, glm::vec3 at, glm::vec3 velocity) {
    if (bits_.empty()) Build();
    Bit& b = bits_[size_t(next_)];
    next_ = (next_ + 1) % kCount;
    b.velocity = velocity;
    b.spin = glm::vec3(Jitter(), Jitter(), Jitter()) * 900.f;
    switch (kind) {
      case Kind::Spark:
        b.life = 0.18f + 0.1f * Unit(), b.gravity = 9.f, b.size = 1.f;
        break;
      case Kind::Dust:
        b.life = 0.7f, b.gravity = -0.4f, b.size = 2.5f;
        break;
      case Kind::Puff:
        b.life = 0.35f, b.gravity = 1.f, b.size = 3.f;
        break;
      case Kind::Casing:
        b.life = 0.8f, b.gravity = 9.8f, b.size = 1.2f;
        break;
    }
    b.age = 0.f;
    b.object->transform().SetPosition(at);
    auto* r = b.object->GetComponent<engine::Renderer>();
    r->mesh = meshes_[int(kind)];
    r->materials = {looks_[int(kind)]};
    b.object->transform().localScale = glm::vec3(b.size);
    if (!b.object->activeSelf()) b.object->SetActive(true);
  }
  int active() const {
    int n = 0;
    for (const Bit& b : bits_) n += b.object->activeSelf() ? 1 : 0;
    return n;
  }

 protected:
  void Update() override {
    float dt = float(engine::Time::deltaTime);
    if (dt <= 0.f) return;
    for (Bit& b : bits_) {
      if (!b.object->activeSelf()) continue;
      b.age += dt;
      if (b.age >= b.life) {
        b.object->SetActive(false);
        continue;
      }
      b.velocity.y -= b.gravity * dt;
      b.velocity *= 1.f - std::min(1.f, dt * 2.f);  // air drag
      auto& t = b.object->transform();
      t.SetPosition(t.position() + b.velocity * dt);
      t.SetLocalEulerAngles(t.localEulerAngles() + b.spin * dt);
      // Sparks and casings keep their size and go; dust and puffs swell, then shrink away.
      float f = b.age / b.life;
      float grow = b.gravity < 5.f ? (1.f + 1.5f * f) * (1.f - f * f) : 1.f - f * f * f;
      t.localScale = glm::vec3(b.size * grow);
    }
    for (Casing& c : casings_)
      if (c.object->activeSelf()) StepCasing(c, dt);
  }

 private:
  struct Bit {
    engine::GameObject* object = nullptr;
    glm::vec3 velocity{0.f}, spin{0.f};
    float age = 0.f, life = 0.f, gravity = 0.f, size = 1.f;
  };
  // Its own sequence, so that the look of a hit leaves the game's random numbers alone.
  float Unit() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24);
  }
  float Jitter() { return Unit() * 2.f - 1.f; }
  void Build() {
    namespace prim = engine::primitives;
    // Dust and puffs are round (a cube of either reads as a block); sparks are streaks.
    meshes_ = {prim::Box({0.012f, 0.012f, 0.05f}), prim::Sphere(0.022f, 8, 5),
               prim::Sphere(0.028f, 8, 5), prim::Box({0.01f, 0.01f, 0.025f})};
    looks_ = {Mat({1.f, 0.75f, 0.3f}), Mat({0.55f, 0.5f, 0.44f}), Mat({0.45f, 0.06f, 0.05f}),
              Mat({0.8f, 0.6f, 0.2f})};
    looks_[0].unlit = true;  // sparks glow
    for (int i = 0; i < kCount; ++i) {
      Bit b;
      b.object = engine::GameObject::Create("Debris" + std::to_string(i), gameObject());
      auto* r = b.object->AddComponent<engine::Renderer>();
      r->castShadows = false;
      b.object->SetActive(false);
      bits_.push_back(b);
    }
    for (int i = 0; i < kCasingCount; ++i) {
      Casing c;
      c.object = engine::GameObject::Create("Casing" + std::to_string(i), gameObject());
      auto* r = c.object->AddComponent<engine::Renderer>();
      r->mesh = meshes_[int(Kind::Casing)];
      r->castShadows = false;
      c.object->SetActive(false);
      casings_.push_back(c);
    }
  }
  struct Casing {
    engine::GameObject* object = nullptr;
    glm::vec3 velocity{0.f}, spin{0.f};
    float age = 0.f;
    float restAge = -1.f;  // seconds at rest; negative while it still moves
    float floorY = 0.f;
  };
  // The gun in hand is drawn small and close to the eye, so a casing of true size by it would
  // look like a brick: it starts at the gun's scale and grows to its own as it flies off.
  // Nearer the eye than 1.2 m it keeps the size on screen it has there, so one the shooter
  // walks or turns into never fills a corner of the view. The eye is the latest shot's.
  float CasingScale(glm::vec3 at) const {
    return 1.2f * std::clamp(glm::length(at - eye_) / 1.2f, 0.08f, 1.f);
  }
  // Gravity, a little air drag, and a bounce off whatever static box or floor it meets:
  // the speed into the surface comes back by the restitution, some of the speed along it is
  // lost, and once a bounce leaves it too slow to rise it lies down where it is.
  void StepCasing(Casing& c, float dt) {
    auto& t = c.object->transform();
    c.age += dt;
    if (c.restAge >= 0.f) {
      c.restAge += dt;
      float fade = (c.restAge - kCasingRestSeconds) / kCasingFadeSeconds;
      if (fade >= 1.f) {
        c.object->SetActive(false);
      } else if (fade > 0.f) {
        auto& m = c.object->GetComponent<engine::Renderer>()->materials;
        if (!m.empty()) m[0].color.a = 1.f - fade;
      }
      return;
    }
    c.velocity.y -= 9.8f * dt;
    c.velocity *= 1.f - std::min(1.f, dt * 0.3f);
    glm::vec3 from = t.position();
    glm::vec3 move = c.velocity * dt;
    float len = glm::length(move);
    bool hit = false;
    glm::vec3 point{0.f}, normal{0.f, 1.f, 0.f};
    RayHit ray;
    PhysicsWorld* world = PhysicsWorld::Current();
    if (world) {
      // The level's colliders: floors, platforms, walls, cover. The ray starts a little
      // back along the path, where the physics ray still sees a surface the casing touches.
      constexpr float kBack = 0.05f;
      glm::vec3 dir = len > 1e-6f ? move / len : glm::vec3(0.f, -1.f, 0.f);
      glm::vec3 start = from - dir * kBack;
      float reach = len + kBack + kCasingHalf;
      if (world->Raycast(start, dir, reach, ray, layer::kStatic) && ray.collider) {
        if (ray.collider->shape == ShapeKind::Box) {
          hit = ExactBoxHit(*ray.collider, from, dir * (len + kCasingHalf), point, normal);
        } else if (ray.distance >= kBack) {  // triangles are exact; only what lies ahead
          hit = true;
          point = ray.point;
          if (glm::length(ray.normal) > 0.5f) normal = glm::normalize(ray.normal);
        }
      }
    } else if (move.y < 0.f && from.y + move.y < c.floorY + kCasingHalf) {
      // No colliders at all: the ground the shooter stands on, as a plane.
      hit = true;
      float f = std::clamp((from.y - c.floorY - kCasingHalf) / -move.y, 0.f, 1.f);
      point = from + move * f;
      point.y = c.floorY;
    }
    t.localScale = glm::vec3(CasingScale(hit ? point : from + move));
    if (!hit) {
      t.SetPosition(from + move);
      t.SetLocalEulerAngles(t.localEulerAngles() + c.spin * dt);
      if (from.y < c.floorY - 30.f) c.object->SetActive(false);  // fell out of the level
      return;
    }
    float into = glm::dot(c.velocity, normal);
    glm::vec3 along = c.velocity - into * normal;
    c.velocity = along * (1.f - kCasingFriction) - into * kCasingRestitution * normal;
    c.spin *= 0.6f;
    t.SetPosition(point + normal * kCasingHalf);
    // Too slow to leave the ground again (or bouncing for too long): it lies down.
    bool ground = normal.y > 0.7f;
    if (ground && (glm::dot(c.velocity, normal) < 0.5f || c.age > 3.f)) {
      c.restAge = 0.f;
      c.velocity = glm::vec3(0.f);
      float yaw = 360.f * Unit();
      t.SetRotation(FromUp(normal) * glm::angleAxis(Rad(yaw), glm::vec3(0.f, 1.f, 0.f)));
    }
  }
  std::vector<Bit> bits_;
  std::vector<Casing> casings_;
  int nextCasing_ = 0;
  std::array<std::shared_ptr<engine::Mesh>, 4> meshes_;
  std::array<engine::Material, 4> looks_;
  int next_ = 0;
  uint32_t seed_ = 12345u;
  glm::vec3 eye_{0.f};  // the eye of the latest shot that threw a casing
};

engine::Weak<Debris>& DebrisRef() {
  static engine::Weak<Debris> w;
  return w;
}

Debris& DebrisPool() {
  Debris* d = DebrisRef().get();
  if (!d) {
    auto* root = engine::GameObject::Create("Debris");
    d = root->AddComponent<Debris>();
    DebrisRef() = engine::Weak<Debris>(d);
  }
  return *d;
}

// The shape's frame into the model's: the muzzle along -Z (a quarter turn about Y takes +X to
// -Z and the shape's side, +Z, to +X), Y up, its butt at the plain model's back end and its
// sight line at the plain model's sight height, scaled to the plain model's length (less, for
// a shape much taller than the plain one): so it sits where the plain one sat on screen, at
// the hip and aimed, and stays as far inside the player's capsule.
glm::mat4 ModelFromShape(const GunShape& s, const engine::Mesh& plain, float plainSightHeight) {
  constexpr float kTallest = 1.2f;  // of the plain model's height
  auto own = BuildGunMesh(s);
  glm::vec3 size = own->boundsMax - own->boundsMin;
  glm::vec3 plainSize = plain.boundsMax - plain.boundsMin;
  float k = size.x > 0.f ? plainSize.z / size.x : 1.f;
  if (size.y * k > kTallest * plainSize.y) k = kTallest * plainSize.y / size.y;
  float line = GunSightPoint(s).y * k;
  return glm::translate(glm::mat4(1.f),
                        glm::vec3(0.f, plainSightHeight - line, plain.boundsMax.z)) *
         glm::rotate(glm::mat4(1.f), kPi / 2.f, glm::vec3(0.f, 1.f, 0.f)) *
         glm::scale(glm::mat4(1.f), glm::vec3(k)) *
         glm::translate(glm::mat4(1.f), glm::vec3(-own->boundsMin.x, 0.f, 0.f));
}

// The plain model's rear sight (or scope axis), above the middle of its receiver.
glm::vec3 PlainSightPoint(const WeaponPreset& p) {
  float top = (p.weaponClass == WeaponClass::Pistol ? 0.05f : 0.07f) * 0.5f;
  return {0.f, top + (p.scope ? 0.035f : 0.02f), 0.f};
}

// How a gun reads in a mission's light: its own metal a shade darker, its wood or polymer,
// blackened small parts, no glow; the glass a tint one sees through.
std::vector<engine::Material> InHandMaterials(const GunShape& s, size_t subMeshes) {
  std::vector<engine::Material> m(4);
  m[kGunMetal].color = glm::vec4(glm::vec3(s.metal) * 0.9f, 1.f);
  m[kGunAccent].color = glm::vec4(glm::vec3(s.accent) * 0.85f, 1.f);
  m[kGunDark].color = {0.06f, 0.06f, 0.065f, 1.f};
  m[kGunGlass].color = {0.2f, 0.3f, 0.35f, 0.35f};
  for (GunSlot slot : {kGunMetal, kGunAccent, kGunDark})
    m[slot].mainTexture = KitTexture(std::string(GunSlotTexture(s, slot)));
  m.resize(std::max<size_t>(1, subMeshes));
  return m;
}

// The plain model of a weapon without a gun shape (nullptr: bare hands, two fists): boxes and
// a barrel from the preset's lengths, pointing along -Z with the grip near the origin.
std::shared_ptr<engine::Mesh> BuildBoxModel(const WeaponPreset* p) {
  namespace prim = engine::primitives;
  using prim::At;
  if (!p) {
    // Bare hands: two fists.
    return prim::Merge({
        {prim::Box({0.09f, 0.08f, 0.1f}), At({-0.3f, 0.f, 0.f}), 0},
        {prim::Box({0.09f, 0.08f, 0.1f}), At({0.02f, 0.f, 0.f}), 0},
        {prim::Box({0.07f, 0.07f, 0.3f}), At({-0.3f, -0.02f, 0.18f}), 1},
        {prim::Box({0.07f, 0.07f, 0.3f}), At({0.02f, -0.02f, 0.18f}), 1},
    });
  }
  float L = p->bodyLength, B = p->barrelLength;
  bool pistol = p->weaponClass == WeaponClass::Pistol;
  float h = pistol ? 0.05f : 0.07f;
  std::vector<prim::Part> parts = {
      // receiver
      {prim::Box({0.05f, h, L}), At({0.f, 0.f, -L * 0.5f + 0.06f}), 0},
      // barrel along -Z
      {prim::Cylinder(pistol ? 0.012f : 0.014f, B),
       At({0.f, h * 0.15f, -L + 0.06f - B * 0.5f}, {90.f, 0.f, 0.f}), 1},
      // grip
      {prim::Box({0.04f, 0.11f, 0.05f}), At({0.f, -h * 0.5f - 0.045f, 0.02f}, {-15.f, 0, 0}), 2},
  };
  if (!pistol) {
    float magLen = p->weaponClass == WeaponClass::Sniper ? 0.07f : 0.14f;
    if (p->drum)
      parts.push_back({prim::Cylinder(0.06f, 0.05f),
                       At({0.f, -h * 0.5f - 0.06f, -L * 0.35f}, {0.f, 0.f, 90.f}), 2});
    else if (p->weaponClass != WeaponClass::Shotgun)
      parts.push_back({prim::Box({0.035f, magLen, 0.06f}),
                       At({0.f, -h * 0.5f - magLen * 0.45f, -L * 0.35f}, {12.f, 0.f, 0.f}), 2});
  }
  if (p->stock) parts.push_back({prim::Box({0.045f, 0.08f, 0.2f}), At({0.f, -0.015f, 0.16f}), 2});
  if (p->scope) {
    parts.push_back({prim::Cylinder(0.022f, 0.2f),
                     At({0.f, h * 0.5f + 0.035f, -L * 0.4f}, {90.f, 0.f, 0.f}), 1});
    parts.push_back({prim::Box({0.015f, 0.03f, 0.05f}), At({0.f, h * 0.5f + 0.01f, -L * 0.4f}), 1});
  }
  if (!p->scope && !pistol) {
    // Iron sights: a notch of two ears at the back, a post near the muzzle end; the post's
    // tip sits in the notch on the eye line when the gun is aimed.
    float top = h * 0.5f;
    parts.push_back({prim::Box({0.007f, 0.022f, 0.014f}), At({-0.011f, top + 0.011f, 0.f}), 1});
    parts.push_back({prim::Box({0.007f, 0.022f, 0.014f}), At({0.011f, top + 0.011f, 0.f}), 1});
    parts.push_back({prim::Box({0.006f, 0.024f, 0.008f}), At({0.f, top + 0.012f, -L + 0.1f}), 1});
  }
  if (p->pellets > 1)  // pump under the barrel
    parts.push_back({prim::Box({0.045f, 0.04f, 0.14f}), At({0.f, -0.03f, -L - 0.02f}), 2});
  if (p->weaponClass == WeaponClass::Sniper)  // bipod legs folded under the barrel
    parts.push_back(
        {prim::Box({0.06f, 0.01f, 0.12f}), At({0.f, -0.02f, -L + 0.06f - B * 0.6f}), 1});
  return prim::Merge(parts);
}

}  // namespace

const std::array<WeaponPreset, kStockWeaponCount>& StockWeapons() {
  return kStockWeapons;
}

const WeaponPreset* FindStockWeapon(std::string_view name) {
  for (const auto& p : kStockWeapons)
    if (name == p.name) return &p;
  return nullptr;
}

void Weapon::Configure(const WeaponPreset& p) {
  weaponClass = p.weaponClass;
  damage = p.damage;
  magazineSize = roundsLoaded = roundsPerReload = p.magazineSize;
  reserveAmmo = p.reserveAmmo;
  range = p.range;
  fireRate = p.fireRate;
  spread = p.spread;
  recoil = p.recoil;
  pellets = p.pellets;
  automatic = p.automatic;
  reloadTime = p.reloadTime;
  zoomFov = p.zoomFov;
  shotClip = KitClip(ShotClipName(p.weaponClass));
}

ViewModelPose ViewModelPoseOf(const ViewModelMotion& m) {
  ViewModelPose pose;
  auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  // Aiming: the model eases onto the eye line and bob, sway and kick nearly stop.
  float aim = m.zoomed ? 1.f : std::clamp(finite(m.aim, 0.f), 0.f, 1.f);
  aim = aim * aim * (3.f - 2.f * aim);
  float steady = 1.f - 0.85f * aim;
  // Bob: a figure of eight, side to side once a stride and up and down twice.
  float walk = std::clamp(finite(m.walkAmount, 0.f), 0.f, 1.f) * steady;
  float phase = finite(m.walkPhase, 0.f);
  pose.position.x += 0.018f * walk * std::sin(phase);
  pose.position.y += -0.012f * walk * std::abs(std::cos(phase));
  pose.eulerDegrees.z += 1.5f * walk * std::sin(phase);
  // Sway: the model trails the look a little.
  glm::vec2 sway(std::clamp(finite(m.sway.x, 0.f), -400.f, 400.f),
                 std::clamp(finite(m.sway.y, 0.f), -400.f, 400.f));
  sway *= steady;
  pose.position.x += -0.00008f * sway.x;
  pose.position.y += -0.00008f * sway.y;
  pose.eulerDegrees.y += -0.01f * sway.x;
  pose.eulerDegrees.z += 0.008f * sway.x;
  // Recoil: back and muzzle up, harder for the heavier classes; recovers as the kick fades.
  float kick = std::clamp(finite(m.kick, 0.f), 0.f, 1.f);
  kick = kick * kick * (3.f - 2.f * kick);
  float climb = 4.f;
  switch (m.weaponClass) {
    case WeaponClass::Pistol:
      climb = 7.f;
      break;
    case WeaponClass::Shotgun:
      climb = 10.f;
      break;
    case WeaponClass::SMG:
      climb = 2.5f;
      break;
    case WeaponClass::Rifle:
      climb = 4.f;
      break;
    case WeaponClass::Sniper:
      climb = 8.f;
      break;
    case WeaponClass::Hands:
      climb = 0.f;
      break;
  }
  kick *= 1.f - 0.6f * aim;
  pose.position.z += 0.05f * kick;
  pose.eulerDegrees.x += climb * kick;
  // Reload: each class its own movement, in and out smoothly.
  float r = finite(m.reload, -1.f);
  if (r >= 0.f && m.weaponClass != WeaponClass::Hands) {
    r = std::min(r, 1.f);
    float in = std::sin(kPi * r);  // 0 at both ends, 1 half way
    switch (m.weaponClass) {
      case WeaponClass::Pistol:  // tipped in, magazine out below, a pull of the slide at the end
        pose.eulerDegrees.z += 28.f * in;
        pose.position.y += -0.08f * in;
        pose.position.z += r > 0.8f ? 0.03f * std::sin(kPi * (r - 0.8f) / 0.2f) : 0.f;
        break;
      case WeaponClass::Shotgun:  // turned up to load, a shell pushed in three times
        pose.eulerDegrees.z += -22.f * in;
        pose.eulerDegrees.x += 12.f * in;
        pose.position.y += -0.06f * in;
        pose.position.z += -0.025f * in * std::max(0.f, std::sin(6.f * kPi * r));
        break;
      case WeaponClass::SMG:
      case WeaponClass::Rifle:  // rolled over, lowered, the magazine knocked home half way
        pose.eulerDegrees.z += 38.f * in;
        pose.eulerDegrees.x += -10.f * in;
        pose.position.y += -0.1f * in + 0.02f * std::max(0.f, std::sin(2.f * kPi * r));
        break;
      case WeaponClass::Sniper:  // the bolt side turned up, the gun brought in
        pose.eulerDegrees.y += 18.f * in;
        pose.eulerDegrees.x += 14.f * in;
        pose.position.x += -0.04f * in;
        pose.position.y += -0.07f * in;
        break;
      case WeaponClass::Hands:
        break;
    }
  }
  pose.position.y += -0.25f * std::clamp(finite(m.lower, 0.f), -1.f, 1.f);
  glm::vec3 sight(finite(m.sightPose.x, 0.f), finite(m.sightPose.y, 0.f),
                  finite(m.sightPose.z, 0.f));
  pose.position += glm::clamp(sight, glm::vec3(-0.3f), glm::vec3(0.3f)) * aim;
  pose.position = glm::clamp(pose.position, glm::vec3(-0.3f), glm::vec3(0.3f));
  pose.eulerDegrees = glm::clamp(pose.eulerDegrees, glm::vec3(-45.f), glm::vec3(45.f));
  return pose;
}

bool Weapon::aimsDownSights() const {
  return weaponClass != WeaponClass::Hands && weaponClass != WeaponClass::Pistol;
}

PlayerCharacter* Weapon::owner() const {
  for (engine::GameObject* o = gameObject(); o; o = o->parent())
    if (auto* p = o->GetComponent<PlayerCharacter>()) return p;
  return nullptr;
}

void Weapon::SetUp() {
  if (!model_) model_ = gameObject()->FindChild("Model");
  if (!flash_) flash_ = gameObject()->FindChild("Model/MuzzleFlash");
  if (setUp_) return;
  setUp_ = true;
  Hooks().OnWeaponSetUp(*this, gameObject()->name());
  // The kit's own set-up: sane values whatever the hook wrote.
  magazineSize = std::max(magazineSize, 0);
  roundsLoaded = std::clamp(roundsLoaded, 0, magazineSize);
  roundsPerReload = std::max(roundsPerReload, 1);
  if (!shotClip) shotClip = KitClip(ShotClipName(weaponClass));
  if (!reloadClip) reloadClip = KitClip("sfx/reload");
  if (!emptyClip) emptyClip = KitClip("sfx/empty");
  if (!meleeClip) meleeClip = KitClip("sfx/melee");
}

void Weapon::Awake() {
  SetUp();
}

void Weapon::OnDisable() {
  hasLastLook_ = false;
  sway_ = glm::vec2(0.f);
  reloadLeft_ = 0;
  meleeLeft_ = 0;
  burstLeft_ = 0;
  zoomToggle_ = zoomWasHeld_ = false;
  aim_ = 0.f;
  if (zoomed_) {
    zoomed_ = false;
    if (PlayerCharacter* p = owner()) p->SetZoom(0.f);
  }
  if (flash_) flash_->SetActive(false);
}

void Weapon::BeginDraw(bool instant) {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  state_ = instant ? State::Ready : State::Drawing;
  stateTimer_ = instant ? 0.f : drawTime;
  cooldown_ = 0;
}

void Weapon::BeginPutAway() {
  if (state_ == State::Away) return;
  reloadLeft_ = 0;
  meleeLeft_ = 0;
  burstLeft_ = 0;
  state_ = State::PuttingAway;
  stateTimer_ = 0.25f;
  zoomToggle_ = false;
  if (zoomed_) {
    zoomed_ = false;
    if (PlayerCharacter* p = owner()) p->SetZoom(0.f);
  }
}

bool Weapon::Fire() {
  if (weaponClass == WeaponClass::Hands) {
    Melee();  // bare hands swing instead
    return false;
  }
  if (state_ != State::Ready || reloading() || meleeing() || cooldown_ > 0 || burstLeft_ > 0)
    return false;
  PlayerCharacter* p = owner();
  if (p && p->dead()) return false;
  if (roundsLoaded <= 0) {
    if (p) p->PlaySound(emptyClip);
    cooldown_ = 0.25f;
    Reload();
    return false;
  }
  ShootOnce();
  if (burstMode && burstAvailable && burstCount > 1) {
    burstLeft_ = burstCount - 1;
    burstTimer_ = burstInterval;
  }
  return true;
}

bool Weapon::ShootOnce() {
  PlayerCharacter* p = owner();
  --roundsLoaded;
  ++shotsFired_;
  cooldown_ = fireRate > 0 ? 1.f / fireRate : 0.2f;
  flashTimer_ = 0.05f;
  kick_ = 1.f;
  if (flash_) flash_->SetActive(true);
  if (p) p->PlaySound(shotClip);
  if (p) engine::Input::Rumble(0.25f, 0.06f);
  glm::vec3 origin = p ? p->eyePosition() : transform().position();
  glm::vec3 aim = p ? p->aimDirection() : transform().forward();
  PhysicsWorld* world = PhysicsWorld::Current();
  const Collider* self = p ? static_cast<const Collider*>(p->controller()) : nullptr;
  // The sight tightens a single round's cone; a shotgun's pattern stays as wide.
  float cone = zoomed_ && pellets <= 1 ? spread * 0.2f : spread;
  for (int i = 0; i < std::max(pellets, 1); ++i) {
    glm::vec3 dir = Spread(aim, cone);
    RayHit hit;
    if (!world || !world->Raycast(origin, dir, range, hit, layer::kShots, self)) continue;
    if (hit.part) {
      if (Enemy* e = hit.part->owner()) {
        HitInfo info;
        info.byPlayer = p != nullptr;
        info.attackerPosition = origin;
        info.direction = dir;
        info.point = hit.point;
        e->TakeHit(hit.part, float(damage), info);
        DebrisPool().Emit(Debris::Kind::Puff, hit.point, -dir * 0.6f + glm::vec3(0, 0.3f, 0));
      }
    } else if (hit.collider && hit.collider->isDynamic()) {
      hit.collider->ApplyImpulse(dir * 2.f, hit.point);
    }
    if (hit.collider && hit.collider->layer == layer::kStatic) SpawnImpact(hit.point, hit.normal);
  }
  if (p) {
    // The spent casing leaves to the right of the eye, up and a little back, and lands by
    // the player's feet.
    glm::vec3 right = glm::normalize(glm::cross(aim, glm::vec3(0, 1, 0)) + glm::vec3(1e-4f));
    DebrisPool().EmitCasing(origin + aim * 0.3f + right * 0.12f - glm::vec3(0, 0.12f, 0),
                            right * 2.2f + glm::vec3(0, 1.8f, 0) - aim * 0.4f, origin,
                            p->transform().position().y);
  }
  if (p) p->SetLook(p->yaw(), p->pitch() + recoil * (zoomed_ ? 0.5f : 0.25f));
  return true;
}

void Weapon::SpawnImpact(glm::vec3 point, glm::vec3 normal) {
  ImpactMarks* marks = MarksRef().get();
  if (!marks) {
    auto* root = engine::GameObject::Create("ImpactMarks");
    marks = root->AddComponent<ImpactMarks>();
    MarksRef() = engine::Weak<ImpactMarks>(marks);
  }
  marks->Place(point, normal);
  // Sparks fly off the wall, dust hangs in front of it.
  Debris& bits = DebrisPool();
  glm::vec3 n = glm::length(normal) > 0.f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
  glm::vec3 side =
      glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
  glm::vec3 up = glm::cross(side, n);
  for (int i = 0; i < 4; ++i) {
    float a = float(i) * 1.7f + float(shotsFired_);
    bits.Emit(Debris::Kind::Spark, point + n * 0.02f,
              n * 3.f + side * (2.f * std::cos(a)) + up * (2.f * std::sin(a) + 1.f));
  }
  bits.Emit(Debris::Kind::Dust, point + n * 0.05f, n * 0.5f + up * 0.2f);
  bits.Emit(Debris::Kind::Dust, point + n * 0.08f, n * 0.3f - side * 0.2f);
}

int ActiveDebrisCount() {
  Debris* d = DebrisRef().get();
  return d ? d->active() : 0;
}

int ActiveCasingCount() {
  Debris* d = DebrisRef().get();
  return d ? d->activeCasings() : 0;
}

bool Weapon::Reload() {
  if (state_ != State::Ready && state_ != State::Drawing) return false;
  if (meleeing() || reloading() || weaponClass == WeaponClass::Hands) return false;
  if (roundsLoaded >= magazineSize || reserveAmmo <= 0) return false;
  Hooks().OnWeaponReload(*this);
  reloadLeft_ = std::max(reloadTime, 0.01f);
  burstLeft_ = 0;
  if (zoomed_) {
    zoomed_ = false;
    if (PlayerCharacter* p = owner()) p->SetZoom(0.f);
  }
  if (PlayerCharacter* p = owner()) p->PlaySound(reloadClip);
  return true;
}

float Weapon::reloadProgress() const {
  if (reloadLeft_ <= 0) return 0.f;
  return std::clamp(1.f - reloadLeft_ / std::max(reloadTime, 0.01f), 0.f, 1.f);
}

void Weapon::FinishReload() {
  int take = std::min({roundsPerReload, magazineSize - roundsLoaded, reserveAmmo});
  if (take > 0) {
    roundsLoaded += take;
    reserveAmmo -= take;
  }
}

bool Weapon::Melee() {
  if (state_ != State::Ready || reloading() || meleeing()) return false;
  PlayerCharacter* p = owner();
  if (p && p->dead()) return false;
  meleeLeft_ = meleeTime;
  if (p) p->PlaySound(meleeClip);
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world || !p) return true;
  RayHit hit;
  glm::vec3 origin = p->eyePosition();
  glm::vec3 dir = p->aimDirection();
  if (world->Raycast(origin, dir, meleeRange, hit, layer::kShots, p->controller()) && hit.part) {
    if (Enemy* e = hit.part->owner()) {
      HitInfo info;
      info.byPlayer = true;
      info.attackerPosition = origin;
      info.direction = dir;
      info.point = hit.point;
      e->TakeHit(hit.part, float(meleeDamage), info);
    }
  }
  return true;
}

void Weapon::ToggleBurstMode() {
  if (burstAvailable) burstMode = !burstMode;
}

void Weapon::Update() {
  float dt = float(engine::Time::deltaTime);
  cooldown_ = std::max(0.f, cooldown_ - dt);
  if (flashTimer_ > 0) {
    flashTimer_ -= dt;
    if (flashTimer_ <= 0 && flash_) flash_->SetActive(false);
  }
  kick_ = std::max(0.f, kick_ - dt * 8.f);
  switch (state_) {
    case State::Drawing:
      stateTimer_ -= dt;
      if (stateTimer_ <= 0) state_ = State::Ready;
      break;
    case State::PuttingAway:
      stateTimer_ -= dt;
      if (stateTimer_ <= 0) {
        state_ = State::Away;
        gameObject()->SetActive(false);
        return;
      }
      break;
    default:
      break;
  }
  if (reloadLeft_ > 0) {
    reloadLeft_ -= dt;
    if (reloadLeft_ <= 0) {
      reloadLeft_ = 0;
      FinishReload();
    }
  }
  if (meleeLeft_ > 0) meleeLeft_ = std::max(0.f, meleeLeft_ - dt);
  // Empty: the reload starts once the last shot's cooldown and any burst are over.
  if (autoReload && roundsLoaded <= 0 && reserveAmmo > 0 && state_ == State::Ready &&
      !reloading() && !meleeing() && burstLeft_ <= 0 && cooldown_ <= 0 && dt > 0.f)
    if (PlayerCharacter* holder = owner(); holder && !holder->dead()) Reload();
  if (burstLeft_ > 0) {
    burstTimer_ -= dt;
    if (burstTimer_ <= 0) {
      if (roundsLoaded > 0 && state_ == State::Ready && !reloading()) {
        ShootOnce();
        --burstLeft_;
        burstTimer_ = burstInterval;
      } else {
        burstLeft_ = 0;
      }
      if (burstLeft_ == 0) cooldown_ = std::max(cooldown_, 0.25f);
    }
  }

  // Model motion: lowered while drawing or putting away, a reload movement of its class,
  // bob with the walk, sway with the look, kicked back by a shot; a melee swing thrusts.
  float lower = 0.f;
  if (state_ == State::Drawing) lower = drawTime > 0 ? stateTimer_ / drawTime : 0.f;
  if (state_ == State::PuttingAway) lower = 1.f - stateTimer_ / 0.25f;
  if (meleeLeft_ > 0 && meleeTime > 0)
    lower = -0.3f * std::sin(kPi * (1.f - meleeLeft_ / meleeTime));
  if (model_) {
    ViewModelMotion motion;
    motion.weaponClass = weaponClass;
    motion.kick = kick_;
    motion.lower = lower;
    if (aimsDownSights()) {
      aim_ =
          zoomed_ ? std::min(1.f, aim_ + dt / kAimSeconds) : std::max(0.f, aim_ - dt / kAimSeconds);
      motion.aim = aim_;
      // The sight onto the eye line: undo the object's place in the holder, less the
      // sight's own place on the model; and drawn in to the cheek, the rear sight as near
      // the eye whatever the gun, so the stock passes the near plane as it would pass the eye.
      const auto& rest = transform();
      float scale = std::max(rest.localScale.x, 0.01f);
      motion.sightPose =
          glm::vec3(-rest.localPosition.x / scale - sightPoint.x,
                    -rest.localPosition.y / scale - sightPoint.y, kSightPullIn - sightPoint.z);
    } else {
      motion.zoomed = zoomed_;
    }
    if (reloadLeft_ > 0) motion.reload = 1.f - reloadLeft_ / std::max(reloadTime, 0.01f);
    if (PlayerCharacter* holder = owner(); holder && dt > 0.f) {
      glm::vec3 v = holder->velocity();
      float speed = glm::length(glm::vec2(v.x, v.z));
      bobPhase_ = std::fmod(bobPhase_ + speed * dt * 2.4f, 2.f * kPi);
      motion.walkAmount = speed / std::max(holder->sprintSpeed, 0.1f);
      glm::vec2 look(holder->yaw(), holder->pitch());
      glm::vec2 rate(0.f);
      if (hasLastLook_) {
        float dyaw = std::remainder(look.x - lastLook_.x, 360.f);
        rate = glm::vec2(dyaw, look.y - lastLook_.y) / dt;
      }
      lastLook_ = look;
      hasLastLook_ = true;
      sway_ += (rate - sway_) * std::min(1.f, dt * 10.f);
    }
    motion.walkPhase = bobPhase_;
    motion.sway = sway_;
    ViewModelPose pose = ViewModelPoseOf(motion);
    if (meleeLeft_ > 0) pose.position.z += -0.2f * (1.f + lower);
    model_->transform().localPosition = pose.position;
    model_->transform().SetLocalEulerAngles(pose.eulerDegrees);
    // Through a scope the view is the scope's: the gun itself would only block it.
    if (auto* r = model_->GetComponent<engine::Renderer>()) {
      bool show = !(zoomFov > 0.f && aim_ >= kScopeShowsAt);
      if (r->enabled() != show) r->SetEnabled(show);
    }
  }

  // Player input for the weapon in hand.
  PlayerCharacter* p = owner();
  if (p && p->dead() && zoomed_) {  // a fallen player's view goes back to normal
    zoomed_ = zoomToggle_ = false;
    p->SetZoom(0.f);
  }
  if (!p || p->dead() || state_ == State::Away || state_ == State::PuttingAway) return;
  if (dt <= 0.f) return;  // paused: presses on a panel are not shots
  if (weaponClass == WeaponClass::Hands) {
    if (engine::Input::GetButtonDown(input::kFire) || engine::Input::GetButtonDown(input::kMelee))
      Melee();
    return;
  }
  bool trigger = automatic && !burstMode ? engine::Input::GetButton(input::kFire)
                                         : engine::Input::GetButtonDown(input::kFire);
  if (trigger) Fire();
  if (engine::Input::GetButtonDown(input::kReload)) Reload();
  if (engine::Input::GetButtonDown(input::kMelee)) Melee();
  if (engine::Input::GetButtonDown(input::kBurst)) ToggleBurstMode();
  if (zoomFov > 0.f || aimsDownSights()) {
    // "Zoom": a tap toggles the aim, a longer press aims only while held. "Fire2": held.
    bool held = engine::Input::GetButton(input::kZoom);
    if (engine::Input::GetButtonDown(input::kZoom)) {
      pressTurnedAimOn_ = !zoomToggle_;
      zoomToggle_ = !zoomToggle_;
      zoomHeldFor_ = 0.f;
    }
    if (held)
      zoomHeldFor_ += dt;
    else if (zoomWasHeld_ && pressTurnedAimOn_ && zoomHeldFor_ >= kAimHoldSeconds)
      zoomToggle_ = false;
    zoomWasHeld_ = held;
    bool want = (zoomToggle_ || engine::Input::GetButton(input::kAim)) && !reloading() &&
                state_ == State::Ready && !p->sprinting();
    if (want != zoomed_) {
      zoomed_ = want;
      float sights = p->baseFieldOfView() * kSightFovShare;
      p->SetZoom(want ? (zoomFov > 0.f ? zoomFov : sights) : 0.f);
    }
  }
}

Weapon* CreateWeapon(engine::GameObject* holder, const WeaponPreset* preset) {
  auto* obj = engine::GameObject::Create(preset ? preset->name : "Hands", holder);
  // Lower right of the view, far enough that the whole gun stays in sight.
  obj->transform().localPosition =
      preset ? glm::vec3(0.17f, -0.17f, -0.5f) : glm::vec3(0.15f, -0.28f, -0.45f);
  obj->transform().localScale = glm::vec3(preset ? 0.85f : 1.f);
  auto* w = obj->AddComponent<Weapon>();
  if (preset) {
    w->Configure(*preset);
  } else {
    w->weaponClass = WeaponClass::Hands;
    w->damage = 40;
    w->magazineSize = w->roundsLoaded = w->roundsPerReload = 0;
    w->reserveAmmo = 0;
    w->range = w->meleeRange;
    w->shotClip = KitClip("sfx/melee");
    w->meleeDamage = 40;
  }
  auto* model = engine::GameObject::Create("Model", obj);
  auto* r = model->AddComponent<engine::Renderer>();
  r->castShadows = false;
  const GunShape* shape = preset ? FindGunShape(preset->name) : nullptr;
  glm::vec3 muzzle(0.f);
  if (shape) {
    glm::mat4 frame = ModelFromShape(*shape, *BuildBoxModel(preset), PlainSightPoint(*preset).y);
    r->mesh = BuildGunMesh(*shape, frame);
    r->materials = InHandMaterials(*shape, r->mesh->subMeshes.size());
    w->sightPoint = glm::vec3(frame * glm::vec4(GunSightPoint(*shape), 1.f));
    muzzle = glm::vec3(frame * glm::vec4(GunMuzzlePoint(*shape), 1.f));
  } else if (preset) {
    r->mesh = BuildBoxModel(preset);
    r->materials = {Mat(preset->color), Mat({0.06f, 0.06f, 0.07f}),
                    Mat(preset->color * 0.6f + glm::vec3(0.05f))};
    w->sightPoint = PlainSightPoint(*preset);
    muzzle = glm::vec3(0.f, 0.01f, -preset->bodyLength + 0.04f - preset->barrelLength);
  } else {
    r->mesh = BuildBoxModel(nullptr);
    r->materials = {Mat({0.85f, 0.68f, 0.55f}), Mat({0.2f, 0.25f, 0.2f})};
  }
  if (preset) {
    // The flash's ball sits just beyond the muzzle.
    auto* flash = CreateMuzzleFlash("MuzzleFlash", model, 0.045f);
    flash->transform().localPosition = muzzle + glm::vec3(0.f, 0.f, -0.03f);
  }
  obj->SetActive(false);
  return w;
}

}  // namespace kit
