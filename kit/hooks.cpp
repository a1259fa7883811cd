/*
 * Keeps one process-wide pointer to the installed hooks and falls back to a shared default object
 * while it is null.
 */
#include "kit/hooks.h"

#include "kit/enemy.h"
#include "kit/player.h"

namespace kit {

namespace {
KitHooks& Defaults() {
  static KitHooks d;
  return d;
}
KitHooks*& Installed() {
  static KitHooks* h = nullptr;
  return h;
}
}  // namespace

void KitHooks::OnPlayerDamageIntake(PlayerCharacter& player, float damage) {
  if (!player.invulnerable) player.hitPoints -= damage;
}

void KitHooks::OnPlayerDeath(PlayerCharacter&) {}
void KitHooks::OnEnemyDeath(Enemy&) {}

bool KitHooks::OnHeadshotKill(const PartHit& hit) {
  if (!hit.part || !hit.byPlayer || hit.explosion || !hit.part->isHead()) return false;
  if (hit.part->headshotCounted) return false;
  // Just the hit that crosses zero counts: 20 to -5 does, -5 to -30 does not.
  if (!(hit.hitPointsBefore > 0.f && hit.hitPointsAfter <= 0.f)) return false;
  // Asking changes state: a repeat call for this part returns false.
  hit.part->headshotCounted = true;
  return true;
}

void KitHooks::OnWeaponListSetUp(WeaponList&) {}
void KitHooks::OnWeaponSetUp(Weapon&, const std::string&) {}
void KitHooks::OnEnemyCreation(Enemy&) {}
void KitHooks::OnWeaponReload(Weapon&) {}

void InstallHooks(KitHooks* hooks) {
  Installed() = hooks;
}

// Looks the pointer up afresh, so a reference kept by a caller misses a later install.
KitHooks& Hooks() {
  return Installed() ? *Installed() : Defaults();
}

}  // namespace kit
