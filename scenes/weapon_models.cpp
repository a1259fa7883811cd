#include "scenes/weapon_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "engine/primitives.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "weapons/weapon_catalogue.h"

namespace scenes {

namespace {

namespace prim = engine::primitives;
using prim::At;

// Material slots of every weapon mesh.
enum Slot : uint32_t { kMetal = 0, kAccent = 1, kDark = 2, kGlass = 3 };

enum class Stock { None, Fixed, Skeleton, Wood, Thumbhole };
enum class Mag { InGrip, Straight, Curved, Drum, Tube, Box };
enum class Sight { Iron, RedDot, Scope, LongScope };

// The look of one weapon; lengths in metres along the barrel (+X).
struct GunShape {
  std::string_view name;  // the catalogue weapon it shows
  float bodyLen, bodyHeight;
  float barrelLen, barrelRadius;
  float guardLen;  // handguard around the barrel's back part, accent colour; 0 for none
  Stock stock;
  float stockLen;
  Mag mag;
  float magLen;
  Sight sight;
  bool bipod, suppressor, muzzleBrake, carryHandle;
  glm::vec4 metal, accent;
};

constexpr glm::vec4 kBlack{0.12f, 0.12f, 0.13f, 1.f};
constexpr glm::vec4 kGunmetal{0.3f, 0.32f, 0.35f, 1.f};
constexpr glm::vec4 kSteel{0.55f, 0.57f, 0.6f, 1.f};
constexpr glm::vec4 kTan{0.71f, 0.6f, 0.42f, 1.f};
constexpr glm::vec4 kOlive{0.36f, 0.4f, 0.25f, 1.f};
constexpr glm::vec4 kWood{0.5f, 0.3f, 0.15f, 1.f};
constexpr glm::vec4 kDarkWood{0.33f, 0.19f, 0.1f, 1.f};
constexpr glm::vec4 kPolymer{0.2f, 0.21f, 0.22f, 1.f};
constexpr glm::vec4 kRed{0.55f, 0.14f, 0.12f, 1.f};

// One row per weapon, in the catalogue's order (checked below).
constexpr std::array<GunShape, weapons::kWeaponCount> kShapes = {{
    {.name = "M1911",
     .bodyLen = 0.21f,
     .bodyHeight = 0.045f,
     .barrelLen = 0.015f,
     .barrelRadius = 0.007f,
     .guardLen = 0.f,
     .stock = Stock::None,
     .stockLen = 0.f,
     .mag = Mag::InGrip,
     .magLen = 0.f,
     .sight = Sight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = kSteel,
     .accent = kWood},
    {.name = "MP5",
     .bodyLen = 0.34f,
     .bodyHeight = 0.07f,
     .barrelLen = 0.1f,
     .barrelRadius = 0.011f,
     .guardLen = 0.16f,
     .stock = Stock::Skeleton,
     .stockLen = 0.24f,
     .mag = Mag::Curved,
     .magLen = 0.16f,
     .sight = Sight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = kBlack,
     .accent = kPolymer},
    {.name = "AK47",
     .bodyLen = 0.42f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.3f,
     .barrelRadius = 0.012f,
     .guardLen = 0.2f,
     .stock = Stock::Wood,
     .stockLen = 0.3f,
     .mag = Mag::Curved,
     .magLen = 0.22f,
     .sight = Sight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = kGunmetal,
     .accent = kWood},
    {.name = "Shotgun",
     .bodyLen = 0.36f,
     .bodyHeight = 0.07f,
     .barrelLen = 0.5f,
     .barrelRadius = 0.015f,
     .guardLen = 0.2f,
     .stock = Stock::Wood,
     .stockLen = 0.32f,
     .mag = Mag::Tube,
     .magLen = 0.42f,
     .sight = Sight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = kBlack,
     .accent = kDarkWood},
    {.name = "M4",
     .bodyLen = 0.38f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.3f,
     .barrelRadius = 0.011f,
     .guardLen = 0.24f,
     .stock = Stock::Fixed,
     .stockLen = 0.26f,
     .mag = Mag::Straight,
     .magLen = 0.2f,
     .sight = Sight::RedDot,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = true,
     .metal = kBlack,
     .accent = kGunmetal},
    {.name = "C46",
     .bodyLen = 0.46f,
     .bodyHeight = 0.09f,
     .barrelLen = 0.42f,
     .barrelRadius = 0.014f,
     .guardLen = 0.26f,
     .stock = Stock::Fixed,
     .stockLen = 0.3f,
     .mag = Mag::Drum,
     .magLen = 0.1f,
     .sight = Sight::RedDot,
     .bipod = true,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = kOlive,
     .accent = kBlack},
    {.name = "MK16",
     .bodyLen = 0.4f,
     .bodyHeight = 0.08f,
     .barrelLen = 0.3f,
     .barrelRadius = 0.012f,
     .guardLen = 0.26f,
     .stock = Stock::Skeleton,
     .stockLen = 0.26f,
     .mag = Mag::Straight,
     .magLen = 0.2f,
     .sight = Sight::Scope,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = kTan,
     .accent = kBlack},
    {.name = "AS50",
     .bodyLen = 0.55f,
     .bodyHeight = 0.1f,
     .barrelLen = 0.7f,
     .barrelRadius = 0.02f,
     .guardLen = 0.3f,
     .stock = Stock::Fixed,
     .stockLen = 0.36f,
     .mag = Mag::Box,
     .magLen = 0.14f,
     .sight = Sight::LongScope,
     .bipod = true,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = kGunmetal,
     .accent = kBlack},
    {.name = "S32A",
     .bodyLen = 0.42f,
     .bodyHeight = 0.08f,
     .barrelLen = 0.36f,
     .barrelRadius = 0.012f,
     .guardLen = 0.28f,
     .stock = Stock::Thumbhole,
     .stockLen = 0.3f,
     .mag = Mag::Straight,
     .magLen = 0.18f,
     .sight = Sight::Scope,
     .bipod = false,
     .suppressor = true,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = kBlack,
     .accent = kOlive},
    {.name = "KSR29",
     .bodyLen = 0.45f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.6f,
     .barrelRadius = 0.013f,
     .guardLen = 0.f,
     .stock = Stock::Wood,
     .stockLen = 0.38f,
     .mag = Mag::Box,
     .magLen = 0.1f,
     .sight = Sight::LongScope,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = kGunmetal,
     .accent = kWood},
    {.name = "DragonOv",
     .bodyLen = 0.44f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.62f,
     .barrelRadius = 0.012f,
     .guardLen = 0.24f,
     .stock = Stock::Thumbhole,
     .stockLen = 0.36f,
     .mag = Mag::Curved,
     .magLen = 0.15f,
     .sight = Sight::Scope,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = kBlack,
     .accent = kWood},
    {.name = "MSR",
     .bodyLen = 0.5f,
     .bodyHeight = 0.085f,
     .barrelLen = 0.62f,
     .barrelRadius = 0.016f,
     .guardLen = 0.34f,
     .stock = Stock::Fixed,
     .stockLen = 0.36f,
     .mag = Mag::Box,
     .magLen = 0.12f,
     .sight = Sight::LongScope,
     .bipod = true,
     .suppressor = true,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = kTan,
     .accent = kPolymer},
}};
static_assert(weapons::detail::InCatalogueOrder(kShapes, [](const GunShape& s) { return s.name; }),
              "one model shape per catalogue weapon, in its order");

struct Builder {
  std::vector<prim::Part> parts;
  void Box(glm::vec3 pos, glm::vec3 size, Slot slot, float tiltDeg = 0.f) {
    parts.push_back({prim::Box(size), At(pos, {0.f, 0.f, tiltDeg}), slot});
  }
  // A cylinder lying along X.
  void Rod(glm::vec3 from, float length, float radius, Slot slot) {
    parts.push_back({prim::Cylinder(radius, length, 14),
                     At(from + glm::vec3(length / 2, 0.f, 0.f), {0.f, 0.f, 90.f}), slot});
  }
  // A cylinder lying along Z (a drum magazine seen from the side).
  void Drum(glm::vec3 centre, float radius, float width, Slot slot) {
    parts.push_back({prim::Cylinder(radius, width, 20), At(centre, {90.f, 0.f, 0.f}), slot});
  }
};

void AddPistol(Builder& b, const GunShape& s) {
  float h = s.bodyHeight;
  b.Box({s.bodyLen / 2, h * 0.5f, 0.f}, {s.bodyLen, h * 0.8f, 0.032f}, kMetal);  // slide
  b.Box({s.bodyLen * 0.45f, -h * 0.05f, 0.f}, {s.bodyLen * 0.85f, h * 0.35f, 0.03f}, kMetal);
  b.Rod({s.bodyLen, h * 0.55f, 0.f}, 0.012f, 0.008f, kDark);                   // muzzle
  b.Box({0.045f, -0.055f, 0.f}, {0.045f, 0.11f, 0.034f}, kAccent, -12.f);      // grip
  b.Box({0.1f, -0.035f, 0.f}, {0.035f, 0.006f, 0.02f}, kMetal);                // guard
  b.Box({0.086f, -0.025f, 0.f}, {0.006f, 0.022f, 0.008f}, kDark);              // trigger
  b.Box({0.012f, h * 0.95f, 0.f}, {0.012f, 0.012f, 0.022f}, kDark);            // hammer
  b.Box({s.bodyLen - 0.01f, h * 0.95f, 0.f}, {0.006f, 0.01f, 0.006f}, kDark);  // sight
}

void AddLongGun(Builder& b, const GunShape& s) {
  float h = s.bodyHeight, L = s.bodyLen;
  float axis = h * 0.2f;  // height of the barrel line
  // Receiver, with a darker top rail.
  b.Box({L / 2, 0.f, 0.f}, {L, h, 0.05f}, kMetal);
  b.Box({L * 0.55f, h * 0.55f, 0.f}, {L * 0.7f, h * 0.12f, 0.03f}, kDark);
  // Barrel, handguard, muzzle devices.
  b.Rod({L, axis, 0.f}, s.barrelLen, s.barrelRadius, kMetal);
  if (s.guardLen > 0)
    b.Box({L + s.guardLen / 2, axis - 0.004f, 0.f}, {s.guardLen, h * 0.8f, 0.055f}, kAccent);
  float tip = L + s.barrelLen;
  if (s.suppressor) b.Rod({tip, axis, 0.f}, 0.16f, s.barrelRadius * 2.2f, kDark);
  if (s.muzzleBrake) b.Box({tip + 0.025f, axis, 0.f}, {0.05f, s.barrelRadius * 3.f, 0.035f}, kDark);
  // Grip, trigger guard and trigger.
  b.Box({L * 0.32f, -h * 0.5f - 0.045f, 0.f}, {0.04f, 0.1f, 0.036f}, kDark, -16.f);
  b.Box({L * 0.42f, -h * 0.5f - 0.025f, 0.f}, {0.06f, 0.007f, 0.025f}, kMetal);
  b.Box({L * 0.41f, -h * 0.5f - 0.012f, 0.f}, {0.006f, 0.022f, 0.008f}, kDark);
  // Magazine.
  float magX = L * 0.62f, below = -h * 0.5f;
  switch (s.mag) {
    case Mag::Straight:
      b.Box({magX, below - s.magLen / 2, 0.f}, {0.055f, s.magLen, 0.03f}, kDark, 4.f);
      break;
    case Mag::Curved:
      b.Box({magX, below - s.magLen * 0.3f, 0.f}, {0.06f, s.magLen * 0.6f, 0.03f}, kDark, 8.f);
      b.Box({magX + 0.03f, below - s.magLen * 0.75f, 0.f}, {0.058f, s.magLen * 0.45f, 0.03f}, kDark,
            26.f);
      break;
    case Mag::Drum:
      b.Box({magX, below - 0.02f, 0.f}, {0.05f, 0.04f, 0.03f}, kDark);
      b.Drum({magX, below - 0.02f - s.magLen, 0.f}, s.magLen, 0.07f, kDark);
      break;
    case Mag::Box:
      b.Box({magX, below - s.magLen / 2, 0.f}, {0.08f, s.magLen, 0.035f}, kDark);
      break;
    case Mag::Tube:
      b.Rod({L, axis - s.barrelRadius * 2.6f, 0.f}, s.magLen, s.barrelRadius * 1.3f, kMetal);
      // The pump slides on the tube.
      b.Box({L + 0.12f, axis - s.barrelRadius * 2.6f, 0.f}, {0.16f, 0.045f, 0.05f}, kAccent);
      break;
    case Mag::InGrip:
      break;
  }
  // Stock.
  switch (s.stock) {
    case Stock::Fixed:
      b.Box({-s.stockLen / 2, -h * 0.1f, 0.f}, {s.stockLen, h * 0.75f, 0.045f}, kAccent);
      b.Box({-s.stockLen, -h * 0.25f, 0.f}, {0.03f, h * 1.5f, 0.05f}, kDark);
      break;
    case Stock::Skeleton:
      b.Box({-s.stockLen / 2, h * 0.25f, 0.f}, {s.stockLen, 0.015f, 0.02f}, kMetal);
      b.Box({-s.stockLen / 2, -h * 0.35f, 0.f}, {s.stockLen, 0.015f, 0.02f}, kMetal);
      b.Box({-s.stockLen, -h * 0.05f, 0.f}, {0.025f, h * 1.3f, 0.045f}, kDark);
      break;
    case Stock::Wood:
      b.Box({-s.stockLen / 2, -h * 0.3f, 0.f}, {s.stockLen, h * 0.9f, 0.045f}, kAccent, 6.f);
      b.Box({-s.stockLen, -h * 0.55f, 0.f}, {0.03f, h * 1.4f, 0.05f}, kDark, 6.f);
      break;
    case Stock::Thumbhole:
      b.Box({-s.stockLen / 2, h * 0.2f, 0.f}, {s.stockLen, h * 0.35f, 0.045f}, kAccent);
      b.Box({-s.stockLen * 0.65f, -h * 0.55f, 0.f}, {s.stockLen * 0.7f, h * 0.4f, 0.045f}, kAccent,
            8.f);
      b.Box({-s.stockLen, -h * 0.15f, 0.f}, {0.03f, h * 1.3f, 0.05f}, kDark);
      break;
    case Stock::None:
      break;
  }
  // Sights.
  float top = h * 0.62f;
  switch (s.sight) {
    case Sight::Iron:
      b.Box({tip - 0.02f, axis + s.barrelRadius + 0.012f, 0.f}, {0.008f, 0.025f, 0.008f}, kDark);
      b.Box({L * 0.8f, top + 0.01f, 0.f}, {0.02f, 0.02f, 0.02f}, kDark);
      break;
    case Sight::RedDot:
      b.Box({L * 0.65f, top + 0.01f, 0.f}, {0.05f, 0.02f, 0.035f}, kDark);
      b.Rod({L * 0.62f, top + 0.04f, 0.f}, 0.07f, 0.02f, kDark);
      b.Rod({L * 0.62f + 0.068f, top + 0.04f, 0.f}, 0.004f, 0.016f, kGlass);
      break;
    case Sight::Scope:
    case Sight::LongScope: {
      float len = s.sight == Sight::LongScope ? 0.34f : 0.22f;
      float r = s.sight == Sight::LongScope ? 0.028f : 0.022f;
      float x0 = L * 0.55f - len / 2;
      b.Box({x0 + len * 0.25f, top + 0.012f, 0.f}, {0.02f, 0.03f, 0.025f}, kDark);
      b.Box({x0 + len * 0.75f, top + 0.012f, 0.f}, {0.02f, 0.03f, 0.025f}, kDark);
      b.Rod({x0, top + 0.03f + r, 0.f}, len, r, kDark);
      b.Rod({x0 + len, top + 0.03f + r, 0.f}, 0.05f, r * 1.35f, kDark);  // objective bell
      b.Rod({x0 + len + 0.049f, top + 0.03f + r, 0.f}, 0.004f, r * 1.2f, kGlass);
      b.Rod({x0 - 0.004f, top + 0.03f + r, 0.f}, 0.004f, r * 0.9f, kGlass);
      break;
    }
  }
  if (s.carryHandle) b.Box({L * 0.45f, top + 0.025f, 0.f}, {L * 0.4f, 0.03f, 0.02f}, kMetal);
  if (s.bipod) {
    float x = L + s.barrelLen * 0.55f;
    b.Box({x - 0.03f, axis - 0.09f, 0.02f}, {0.01f, 0.18f, 0.01f}, kDark, 20.f);
    b.Box({x + 0.03f, axis - 0.09f, -0.02f}, {0.01f, 0.18f, 0.01f}, kDark, -20.f);
  }
}

}  // namespace

WeaponModel MakeWeaponModel(int index) {
  if (index < 0 || index >= int(kShapes.size())) index = 0;
  const GunShape& s = kShapes[index];
  Builder b;
  if (s.mag == Mag::InGrip)
    AddPistol(b, s);
  else
    AddLongGun(b, s);
  WeaponModel m;
  m.mesh = prim::Merge(b.parts);
  m.materials.resize(4);
  m.materials[kMetal].color = s.metal;
  m.materials[kAccent].color = s.accent;
  m.materials[kDark].color = kPolymer;
  m.materials[kGlass].color = {0.35f, 0.75f, 0.95f, 1.f};
  m.materials[kGlass].emission = 0.6f;
  // A little light of their own keeps the models readable against a dark menu background.
  for (int slot : {kMetal, kAccent, kDark}) m.materials[slot].emission = 0.12f;
  if (index == 0)
    m.materials[kDark].color =
        glm::vec4(glm::vec3(kRed) * 0.6f, 1.f);  // the pistol's hammer and muzzle
  // One material per sub-mesh: a model without glass has no glass sub-mesh.
  m.materials.resize(std::max<size_t>(1, m.mesh->subMeshes.size()));
  return m;
}

WeaponModel MakeModelBackdrop(float radius) {
  WeaponModel m;
  m.mesh = prim::Merge({{prim::Disc(radius, 48), At({0.f, 0.f, 0.f}), 0},
                        {prim::Disc(radius * 1.04f, 48), At({0.f, 0.f, -0.01f}), 1}});
  m.materials.resize(2);
  m.materials[0].color = {0.36f, 0.4f, 0.46f, 1.f};
  m.materials[1].color = {1.f, 0.82f, 0.25f, 1.f};
  for (auto& mat : m.materials) mat.unlit = true;
  return m;
}

WeaponModel MakeModelStand(float length) {
  constexpr float kHeight = 0.03f, kDepth = 0.26f, kTrim = 0.006f;
  WeaponModel m;
  m.mesh = prim::Merge(
      {{prim::Box({length, kHeight, kDepth}), At({0.f, -kHeight / 2 - kTrim, 0.f}), 0},
       {prim::Box({length + 0.01f, kTrim, kDepth + 0.01f}), At({0.f, -kTrim / 2, 0.f}), 1}});
  m.materials.resize(2);
  m.materials[0].color = {0.16f, 0.17f, 0.2f, 1.f};
  m.materials[1].color = {0.75f, 0.6f, 0.2f, 1.f};
  return m;
}

// ---- WeaponTurntable ----

void WeaponTurntable::OnEnable() {
  if (!registered_) engine::EventSystem::AddPointerHandler(this);
  registered_ = true;
  pointer_ = -1;
  Place();
}

void WeaponTurntable::OnDisable() {
  if (registered_) engine::EventSystem::RemovePointerHandler(this);
  registered_ = false;
  pointer_ = -1;
}

void WeaponTurntable::OnDestroy() {
  OnDisable();
}

void WeaponTurntable::Update() {
  // Real time: the models keep turning whatever the game's time scale.
  if (!dragging()) yaw = std::fmod(yaw + spinSpeed * float(engine::Time::unscaledDeltaTime), 360.f);
  Place();
}

bool WeaponTurntable::OnPointerDown(int pointerId, glm::vec2 pos) {
  if (dragging() || pos.x < dragAreaLeft * float(engine::Screen::width)) return false;
  pointer_ = pointerId;
  last_ = pos;
  return true;
}

void WeaponTurntable::OnPointerMove(int pointerId, glm::vec2 pos) {
  if (pointerId != pointer_) return;
  glm::vec2 d = pos - last_;
  last_ = pos;
  yaw = std::fmod(yaw + d.x * dragSpeed, 360.f);
  pitch = std::clamp(pitch + d.y * dragSpeed, -40.f, 40.f);
}

void WeaponTurntable::OnPointerUp(int pointerId, glm::vec2) {
  if (pointerId == pointer_) pointer_ = -1;
}

void WeaponTurntable::Place() {
  if (!camera_) {
    engine::Camera* best = nullptr;
    for (engine::GameObject* root : engine::SceneManager::RootObjects()) {
      std::vector<engine::Camera*> found;
      root->GetComponentsInChildren<engine::Camera>(found);
      for (auto* c : found)
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    }
    camera_ = best;
  }
  engine::Camera* cam = camera_.get();
  if (!cam || !cam->isActiveAndEnabled()) {
    camera_.reset();
    return;
  }
  engine::Transform& ct = cam->transform();
  float aspect = engine::Screen::height > 0
                     ? float(engine::Screen::width) / float(engine::Screen::height)
                     : 16.f / 9.f;
  float halfH = distance * std::tan(glm::radians(cam->fieldOfView) / 2.f);
  float halfW = halfH * aspect;
  glm::vec2 ndc{screenPoint.x * 2.f - 1.f, 1.f - screenPoint.y * 2.f};
  glm::vec3 pos = ct.position() + ct.forward() * distance + ct.right() * (ndc.x * halfW) +
                  ct.up() * (ndc.y * halfH);
  transform().SetPosition(pos);
  glm::quat turn = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)) *
                   glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
  transform().SetRotation(ct.rotation() * turn);
  if (backdrop) {
    // Same screen point, further away: scale the offsets with the distance.
    float k = (distance + backdropGap) / distance;
    backdrop->transform().SetPosition(ct.position() + (pos - ct.position()) * k);
    backdrop->transform().SetRotation(ct.rotation());
  }
}

// ---- UIBurst ----

void UIBurst::Awake() {
  for (engine::GameObject* ch : gameObject()->children()) {
    auto* rt = ch->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    glm::vec2 centre = (rt->offsetMin + rt->offsetMax) * 0.5f;
    float len = glm::length(centre);
    glm::vec2 dir = len > 0.001f ? centre / len : glm::vec2(0.f, -1.f);
    starts_.push_back({rt, rt->offsetMin, rt->offsetMax, dir});
    std::vector<engine::Graphic*> graphics;
    ch->GetComponentsInChildren<engine::Graphic>(graphics, true);
    for (auto* g : graphics) fades_.push_back({g, g->color.a});
  }
}

void UIBurst::OnEnable() {
  elapsed_ = 0.f;
  Update();
}

void UIBurst::Update() {
  float t = duration > 0 ? std::min(elapsed_ / duration, 1.f) : 1.f;
  elapsed_ += float(engine::Time::unscaledDeltaTime);
  float ease = 1.f - (1.f - t) * (1.f - t);
  for (auto& s : starts_) {
    glm::vec2 shift = s.direction * (travel * ease) + glm::vec2(0.f, -rise * ease);
    s.rt->offsetMin = s.offsetMin + shift;
    s.rt->offsetMax = s.offsetMax + shift;
  }
  for (auto& f : fades_) f.graphic->color.a = f.alpha * (1.f - 0.8f * t);
}

}  // namespace scenes
