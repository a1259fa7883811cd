/*
 * Builds the weapon, backdrop and stand meshes with their materials, and animates the panel that
 * shows them. WeaponTurntable finds a camera, projects a screen point into the world in front of
 * it each frame and puts its object there, turned by time or by one dragging pointer. UIBurst
 * records its children's rectangles and alphas once, then derives every frame from those records,
 * so replays do not drift.
 */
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
#include "kit/gun_models.h"
#include "weapons/weapon_catalogue.h"

namespace scenes {

namespace {

namespace prim = engine::primitives;
using prim::At;

// The pistol's hammer and muzzle stand out in red on the shelf.
constexpr glm::vec4 kRed{0.55f, 0.14f, 0.12f, 1.f};

// MakeWeaponModel picks a shape by catalogue index, so a row out of order would show the wrong
// gun; this stops the build instead.
static_assert(weapons::detail::InCatalogueOrder(kit::kGunShapes,
                                                [](const kit::GunShape& s) { return s.name; }),
              "one model shape per catalogue weapon, in its order");

}  // namespace

WeaponModel MakeWeaponModel(int index) {
  if (index < 0 || index >= int(kit::kGunShapes.size())) index = 0;
  const kit::GunShape& s = kit::kGunShapes[size_t(index)];
  WeaponModel m;
  m.mesh = kit::BuildGunMesh(s);
  // All four slots are filled first so the colours can be set by slot name; the resize at the end
  // drops those the mesh does not use. This relies on glass being the last slot.
  m.materials.resize(4);
  m.materials[kit::kGunMetal].color = s.metal;
  m.materials[kit::kGunAccent].color = s.accent;
  m.materials[kit::kGunDark].color = kit::gun_colors::kPolymer;
  m.materials[kit::kGunGlass].color = {0.35f, 0.75f, 0.95f, 1.f};
  m.materials[kit::kGunGlass].emission = 0.6f;
  // A little light of their own keeps the models readable against a dark menu background.
  for (int slot : {kit::kGunMetal, kit::kGunAccent, kit::kGunDark})
    m.materials[size_t(slot)].emission = 0.12f;
  // Index 0 gets the red at 60 percent on its dark parts: 0.55 becomes 0.33.
  if (index == 0) m.materials[kit::kGunDark].color = glm::vec4(glm::vec3(kRed) * 0.6f, 1.f);
  // One material per sub-mesh: a model without glass has no glass sub-mesh.
  m.materials.resize(std::max<size_t>(1, m.mesh->subMeshes.size()));
  return m;
}

WeaponModel MakeModelBackdrop(float radius) {
  WeaponModel m;
  // The second disc is 4 percent larger and lies 0.01 behind the first, so only a thin ring of it
  // shows: 0.04 wide for a radius of 1.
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
  // The trim fills y from -0.006 to 0 and the body from -0.036 to -0.006, so the two boxes meet
  // without overlapping.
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
  // The flag keeps registration paired: one add per enable and one remove, even when OnDestroy
  // calls OnDisable a second time.
  if (!registered_) engine::EventSystem::AddPointerHandler(this);
  registered_ = true;
  pointer_ = -1;
  // Positions the models straight away instead of waiting for the first Update.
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
  // One pointer at a time: a second finger is refused during a drag. With the default 0.48 on a
  // 1280 pixel wide screen, presses left of x = 614.4 are refused too.
  if (dragging() || pos.x < dragAreaLeft * float(engine::Screen::width)) return false;
  pointer_ = pointerId;
  last_ = pos;
  return true;
}

void WeaponTurntable::OnPointerMove(int pointerId, glm::vec2 pos) {
  if (pointerId != pointer_) return;
  glm::vec2 d = pos - last_;
  last_ = pos;
  // At 0.4 degrees per pixel, a drag of 100 pixels turns the models 40 degrees. Yaw wraps around,
  // while pitch stops at 40 degrees either way.
  yaw = std::fmod(yaw + d.x * dragSpeed, 360.f);
  pitch = std::clamp(pitch + d.y * dragSpeed, -40.f, 40.f);
}

void WeaponTurntable::OnPointerUp(int pointerId, glm::vec2) {
  if (pointerId == pointer_) pointer_ = -1;
}

void WeaponTurntable::Place() {
  // The camera is looked up only when none is held. The highest depth wins, and on a tie the first
  // one found stays.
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
  // A camera that was switched off is dropped so the next call searches again; until then the
  // models stay where they were.
  if (!cam || !cam->isActiveAndEnabled()) {
    camera_.reset();
    return;
  }
  engine::Transform& ct = cam->transform();
  float aspect = engine::Screen::height > 0
                     ? float(engine::Screen::width) / float(engine::Screen::height)
                     : 16.f / 9.f;
  // Half the height of the view at this distance: 2.6 metres with a 60 degree field of view gives
  // about 1.5.
  float halfH = distance * std::tan(glm::radians(cam->fieldOfView) / 2.f);
  float halfW = halfH * aspect;
  // Maps 0..1 from the top left to -1..1 with y up: {0.74, 0.36} becomes {0.48, 0.28}.
  glm::vec2 ndc{screenPoint.x * 2.f - 1.f, 1.f - screenPoint.y * 2.f};
  glm::vec3 pos = ct.position() + ct.forward() * distance + ct.right() * (ndc.x * halfW) +
                  ct.up() * (ndc.y * halfH);
  transform().SetPosition(pos);
  // Yaw is applied first, about the model's own up axis, then pitch about the camera's right axis,
  // so the tilt stays towards the viewer at any yaw.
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
  // Children must exist by now, since later ones are not animated, and they must outlive this
  // component because raw pointers are kept.
  for (engine::GameObject* ch : gameObject()->children()) {
    auto* rt = ch->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    glm::vec2 centre = (rt->offsetMin + rt->offsetMax) * 0.5f;
    float len = glm::length(centre);
    // A child sitting on the centre has no outward direction, so it goes straight up (y grows
    // downwards).
    glm::vec2 dir = len > 0.001f ? centre / len : glm::vec2(0.f, -1.f);
    starts_.push_back({rt, rt->offsetMin, rt->offsetMax, dir});
    std::vector<engine::Graphic*> graphics;
    ch->GetComponentsInChildren<engine::Graphic>(graphics, true);
    for (auto* g : graphics) fades_.push_back({g, g->color.a});
  }
}

void UIBurst::OnEnable() {
  elapsed_ = 0.f;
  // Runs one step at time zero, which returns the children to their start and full alpha before a
  // replay.
  Update();
}

void UIBurst::Update() {
  float t = duration > 0 ? std::min(elapsed_ / duration, 1.f) : 1.f;
  elapsed_ += float(engine::Time::unscaledDeltaTime);
  // Fast at first, then slowing: halfway through the time, three quarters of the way is covered.
  float ease = 1.f - (1.f - t) * (1.f - t);
  for (auto& s : starts_) {
    glm::vec2 shift = s.direction * (travel * ease) + glm::vec2(0.f, -rise * ease);
    s.rt->offsetMin = s.offsetMin + shift;
    s.rt->offsetMax = s.offsetMax + shift;
  }
  // The fade is linear and ends at a fifth of each graphic's own alpha, not at zero.
  for (auto& f : fades_) f.graphic->color.a = f.alpha * (1.f - 0.8f * t);
}

}  // namespace scenes
