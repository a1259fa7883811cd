/*
 * Turns the shooter kit's combat and setup events into mission state. In play, damage is split
 * between shield and health and pushed to the controller's bars, while deaths become sequences
 * that reach the controller after a delay. At setup, saved preferences shape the weapons and a
 * random draw picks enemy textures. The rules object has no fields: state lives in the kit's
 * objects, the controller and Prefs, and handlers fetch the controller when they need it.
 */
#include "mission/kit_rules.h"

#include <glm/glm.hpp>

#include "core/log_lines.h"
#include "core/save_keys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "kit/enemy.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "mission/game_manager.h"
#include "weapons/weapon_catalogue.h"

namespace mission {

using engine::Prefs;

namespace {

// A stat level the upgrade panel can sell; anything else keeps the configured value.
bool ValidLevel(int level) {
  // Keeps level - 1 within 0..4, so a saved 0 or 6 never indexes an effects table.
  return level >= 1 && level <= 5;
}

// Built on first use and kept until the program ends, so the pointer given to the kit stays valid.
KitRules& Rules() {
  static KitRules rules;
  return rules;
}

}  // namespace

void InstallKitRules() {
  kit::InstallHooks(&Rules());
}

// A shielded hit costs double in shield points and nothing in health, even when it overshoots:
// with 100 points, hits of 30 leave 40, then -20. The flag is cleared only at the next hit, which
// is the first to reach health.
void KitRules::OnPlayerDamageIntake(kit::PlayerCharacter& player, float damage) {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) {
    KitHooks::OnPlayerDamageIntake(player, damage);
    return;
  }
  if (player.shieldPoints <= 0.f) gm->isShieldOn = false;
  if (!player.invulnerable && !gm->isShieldOn) player.hitPoints -= damage;
  if (gm->isShieldOn) {
    player.shieldPoints -= 2.f * damage;
    gm->UpdateShieldHealth(player.shieldPoints);
  }
  gm->UpdatePlayerHealth(player.hitPoints);
}

void KitRules::OnPlayerDeath(kit::PlayerCharacter& player) {
  if (GameManager* gm = GameManager::Instance.get()) player.StartSequence(gm->ShowLevelFail());
}

// The flag is cleared before the wait, so a second report started meanwhile counts nothing. The
// controller is fetched after the wait because its scene may have gone by then.
engine::Sequence KillReport(kit::Enemy* enemy) {
  if (!enemy->reportKill) {
    co_await engine::NextFrame();
    co_return;
  }
  enemy->reportKill = false;
  co_await engine::Wait(0.5);
  if (GameManager* gm = GameManager::Instance.get()) gm->OnEnemyKilled();
}

void KitRules::OnEnemyDeath(kit::Enemy& enemy) {
  enemy.StartSequence(KillReport(&enemy));
}

// The head is marked only once every test has passed, so a rejected hit does not use it up. Going
// from 30 to -5 hit points can count; -5 to -40 cannot.
bool KitRules::OnHeadshotKill(const kit::PartHit& hit) {
  kit::BodyPart* part = hit.part;
  if (!part || !hit.byPlayer || !part->isHead() || part->headshotCounted) return false;
  // Only the hit that takes the enemy from alive to dead: a corpse's head pays nothing.
  if (!(hit.hitPointsBefore > 0.f && hit.hitPointsAfter <= 0.f)) return false;
  if (!(glm::distance(part->transform().position(), hit.attackerPosition) < kHeadshotRange))
    return false;
  if (hit.explosion) return false;
  part->headshotCounted = true;
  if (GameManager* gm = GameManager::Instance.get())
    gm->headShots = engine::SaturatingAdd(gm->headShots, 1);
  return true;
}

void KitRules::OnWeaponListSetUp(kit::WeaponList& list) {
  int s = Prefs::GetInt(core::keys::kSelectedWeapon);
  // A selected weapon whose equip key reads 0 is replaced by weapon 1.
  int first = Prefs::GetInt(core::EquippedByNumberKey(s)) == 0 ? 1 : s;
  for (int n = 1; n <= weapons::kWeaponCount; ++n)
    if (Prefs::GetInt(core::EquippedByNumberKey(n)) == 1) list.carried[n] = true;
  // The range test must come first: the saved number may lie outside the list.
  bool carried = first >= 1 && first <= weapons::kWeaponCount && list.carried[first];
  if (!carried || !list.Draw(first)) list.Draw(0);
}

void KitRules::OnWeaponSetUp(kit::Weapon& weapon, const std::string& objectName) {
  const weapons::WeaponInfo* w = weapons::FindWeapon(objectName);
  if (!w) return;
  const weapons::LevelEffects* t = &w->effects;
  int level = Prefs::GetInt(core::StatKey(objectName, core::Stat::Damage));
  if (ValidLevel(level)) weapon.damage = t->damage[level - 1];
  level = Prefs::GetInt(core::StatKey(objectName, core::Stat::Bullets));
  if (ValidLevel(level)) {
    int m = t->magazine[level - 1];
    // Loaded rounds and reload amount follow the new magazine size, so the weapon starts full.
    weapon.magazineSize = weapon.roundsLoaded = weapon.roundsPerReload = m;
  }
  level = Prefs::GetInt(core::StatKey(objectName, core::Stat::Range));
  if (ValidLevel(level)) weapon.range = t->range[level - 1];
  // The bought burst level gives a three-round burst the player can switch to.
  if (Prefs::GetInt(core::StatKey(objectName, core::Stat::Burst)) == 1) {
    weapon.burstAvailable = true;
    weapon.burstCount = 3;
  }
}

void KitRules::OnEnemyCreation(kit::Enemy& enemy) {
  int n = engine::Random::Range(2, 8);
  engine::Log::Write(std::string(core::log_lines::kOutfitDrawn) + std::to_string(n));
  auto texture = engine::Resources::LoadTexture("tietu/yifu_0" + std::to_string(n));
  if (!texture) return;  // content missing: the enemy keeps its colours
  // Only the first child is repainted, in material slots 1 and 2; slot 0 keeps its texture.
  const auto& kids = enemy.gameObject()->children();
  if (!kids.empty())
    if (auto* r = kids.front()->GetComponent<engine::Renderer>())
      for (size_t i = 1; i <= 2 && i < r->materials.size(); ++i)
        r->materials[i].mainTexture = texture;
  if (enemy.toukui) enemy.toukui->material().mainTexture = texture;
}

void KitRules::OnWeaponReload(kit::Weapon& weapon) {
  // The cast gives null for an empty reference and for a controller of another type.
  auto* gm = dynamic_cast<GameManager*>(weapon.missionController.get());
  if (!gm) return;
  engine::Log::Write(core::log_lines::kReload);
  if (gm->changeView && !gm->changeView->activeSelf()) gm->changeView->SetActive(true);
}

}  // namespace mission
