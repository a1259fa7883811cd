// The kit's hook points: the kit calls these at eight moments of its work, and the game
// implements them (in its own folder) and installs them with InstallHooks. Calls go from the
// kit into the hooks only; the kit never names the game.
#pragma once
#include <glm/glm.hpp>
#include <string>

namespace kit {

class PlayerCharacter;
class Enemy;
class BodyPart;
class Weapon;
class WeaponList;

// What the kit knows about one hit it has just applied to an enemy's body part.
struct PartHit {
  BodyPart* part = nullptr;         // the part that was struck
  Enemy* enemy = nullptr;           // the part's enemy
  bool byPlayer = false;            // the player character made the hit
  bool explosion = false;           // the hit came from an explosion
  glm::vec3 attackerPosition{0.f};  // where the attacker stood (world)
  float damage = 0.f;               // damage that reached the enemy (after the part multiplier)
  float hitPointsBefore = 0.f;      // enemy hit points before the hit
  float hitPointsAfter = 0.f;       // enemy hit points after the hit
};

// The eight hook points, in the order the kit's work meets them in a mission. Each default
// is the kit's own behaviour without a game; an override replaces it entirely.
class KitHooks {
 public:
  virtual ~KitHooks() = default;

  // Damage intake: `damage` reaches the living player, after the kit's own reductions and
  // before its hit feedback. The default takes it off the hit points unless invulnerable.
  virtual void OnPlayerDamageIntake(PlayerCharacter& player, float damage);
  // Player death: once, when the hit points fall below 1, after the kit ended slow motion,
  // played the death sound and stopped movement. Default: nothing.
  virtual void OnPlayerDeath(PlayerCharacter& player);
  // Enemy death: the enemy's hit points reached 0 and it fell as a ragdoll (after the kit's
  // own death handling). Default: nothing.
  virtual void OnEnemyDeath(Enemy& enemy);
  // Headshot kill: after every hit the kit applied to a body part. Returns true when the hit
  // counts as a headshot kill; the kit then plays the part's headshot sound and slows time.
  // Default: a head, by the player, not an explosion, the killing hit, not counted before.
  virtual bool OnHeadshotKill(const PartHit& hit);
  // Weapon list set-up: once per mission scene, before any weapon is drawn. Afterwards the
  // kit draws the first carried slot if the hook drew none. Default: nothing.
  virtual void OnWeaponListSetUp(WeaponList& list);
  // Weapon set-up: once for each weapon, before its first use; `objectName` is the name of
  // the weapon's scene object. Default: nothing (the weapon keeps its configured values).
  virtual void OnWeaponSetUp(Weapon& weapon, const std::string& objectName);
  // Enemy creation: once for each enemy when it is set up, before the kit's own set-up of
  // it (the body objects already exist). Default: nothing.
  virtual void OnEnemyCreation(Enemy& enemy);
  // Weapon reload: at the start of each reload the kit goes on with (not in a melee swing,
  // not put away), before any of its own reload steps. Default: nothing.
  virtual void OnWeaponReload(Weapon& weapon);
};

// Installs the hooks the kit calls from now on; nullptr goes back to the kit's defaults.
// The kit does not own them: they must outlive every call (install static objects).
void InstallHooks(KitHooks* hooks);
// The hooks now installed (the defaults when none are).
KitHooks& Hooks();

}  // namespace kit
