/*
 * Keeps a shared list of pickups and turns a player's approach into reserve ammunition. Awake and
 * OnDestroy keep that list current, and All() filters it for callers. Update spins the box, tests
 * the player's distance and, on a pick-up, tops up the weapons and destroys its own object.
 */
#include "kit/ai/ammo_pickup.h"

#include <algorithm>

#include "engine/primitives.h"
#include "engine/render.h"
#include "engine/time.h"
#include "kit/kit_assets.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"

namespace kit::ai {

namespace {
// The pointers don't own their pickups, so OnDestroy must remove each one or All() would read a
// dead object.
std::vector<AmmoPickup*>& Registry() {
  static std::vector<AmmoPickup*> all;
  return all;
}
}  // namespace

std::vector<AmmoPickup*> AmmoPickup::All() {
  std::vector<AmmoPickup*> out;
  for (AmmoPickup* p : Registry())
    if (!p->taken_ && !p->destroyed() && p->gameObject()->activeInHierarchy()) out.push_back(p);
  return out;
}

void AmmoPickup::Awake() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void AmmoPickup::OnDestroy() {
  std::erase(Registry(), this);
}

void AmmoPickup::Update() {
  const float dt = float(engine::Time::deltaTime);
  if (taken_ || dt <= 0.f) return;
  spin_ += dt * 90.f;
  if (auto* model = gameObject()->FindChild("Box"))
    model->transform().SetLocalEulerAngles({0.f, spin_, 0.f});
  PlayerCharacter* p = PlayerCharacter::Current();
  if (!p || p->dead()) return;
  glm::vec3 d = p->transform().position() - transform().position();
  // Reach is an upright cylinder: a player more than 1.5 units above or below can't take the box.
  if (glm::length(glm::vec2(d.x, d.z)) > radius || std::abs(d.y) > 1.5f) return;
  WeaponList* list = p->weapons();
  if (!list) return;
  // Slot 0 is skipped. With 2 magazines, a 30-round weapon gains 60, and a magazine size of 0
  // counts as 1.
  for (int i = 1; i < WeaponList::kSlotCount; ++i)
    if (Weapon* w = list->slots[i]; w && list->carried[i] && w->weaponClass != WeaponClass::Hands)
      w->reserveAmmo += std::max(w->magazineSize, 1) * magazines;
  p->PlaySound(KitClip("sfx/reload"), 0.7f);
  // Set before Destroy, so a pickup that outlives the call neither pays out twice nor shows in
  // All().
  taken_ = true;
  engine::GameObject::Destroy(gameObject());
}

AmmoPickup* DropAmmo(engine::GameObject* parent, glm::vec3 ground) {
  namespace prim = engine::primitives;
  auto* obj = engine::GameObject::Create("AmmoPickup", parent);
  obj->transform().SetPosition(ground);
  auto* box = engine::GameObject::Create("Box", obj);
  box->transform().localPosition = {0.f, 0.18f, 0.f};
  auto* r = box->AddComponent<engine::Renderer>();
  r->mesh = prim::Merge({
      {prim::Box({0.5f, 0.28f, 0.3f}), prim::At({0.f, 0.f, 0.f}), 0},
      {prim::Box({0.52f, 0.06f, 0.1f}), prim::At({0.f, 0.08f, 0.f}), 1},
  });
  engine::Material body, band;
  body.color = {0.32f, 0.38f, 0.22f, 1.f};
  band.color = {0.95f, 0.78f, 0.2f, 1.f};
  band.emission = 0.4f;
  r->materials = {body, band};
  return obj->AddComponent<AmmoPickup>();
}

}  // namespace kit::ai
