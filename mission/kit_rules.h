// The game's rules at the shooter kit's hook points. The kit calls KitRules through
// kit::KitHooks once InstallKitRules has run; the rules read the preference store and call
// into the mission controller (GameManager) through its single instance or a weapon's
// controller reference. With no controller they leave the kit to its own behaviour.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/sequence.h"
#include "kit/hooks.h"

namespace mission {

class KitRules : public kit::KitHooks {
 public:
  // Shield rule, then both bars; without a controller the kit's own intake.
  void OnPlayerDamageIntake(kit::PlayerCharacter& player, float damage) override;
  // Runs the controller's failure sequence on the player character.
  void OnPlayerDeath(kit::PlayerCharacter& player) override;
  // Schedules the kill report (KillReport) on the enemy.
  void OnEnemyDeath(kit::Enemy& enemy) override;
  // The six headshot tests; a counted head adds 1 to the controller's headShots.
  bool OnHeadshotKill(const kit::PartHit& hit) override;
  // Carried flags from the equip keys and the first weapon from "SELECTEDWEAPON".
  void OnWeaponListSetUp(kit::WeaponList& list) override;
  // Upgrade levels into damage, magazine and range (and burst mode).
  void OnWeaponSetUp(kit::Weapon& weapon, const std::string& objectName) override;
  // One of seven outfits, drawn at random.
  void OnEnemyCreation(kit::Enemy& enemy) override;
  // Logs "Reload" and shows the controller's changeView.
  void OnWeaponReload(kit::Weapon& weapon) override;
};

// Installs the game's rules into the kit; the "Game" scene calls it. Safe to repeat.
void InstallKitRules();

// A headshot counts only from closer than this, world units.
inline constexpr float kHeadshotRange = 15.f;

// The kill report of a dead enemy: one frame and nothing if its flag is already clear;
// otherwise clears the flag, waits 0.5 s of scaled time and calls OnEnemyKilled.
engine::Sequence KillReport(kit::Enemy* enemy);

}  // namespace mission
