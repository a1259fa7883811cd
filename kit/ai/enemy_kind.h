// Kinds of enemy: what sets a rusher, a heavy or a marksman apart from a rifleman, in how it
// fights and how it looks. Level code picks a kind per spawn (WaveSpawner::kinds); SpawnAiEnemy
// applies the kind's row to the level's difficulty and to the soldier it builds.
#pragma once
#include <array>
#include <optional>

#include "kit/ai/difficulty.h"
#include "kit/enemy.h"

namespace kit::ai {

enum class EnemyKind { Rifleman, Rusher, Heavy, Marksman };
inline constexpr int kEnemyKindCount = 4;

// One kind's row: factors on the level's difficulty and the kind's own habits.
struct EnemyKindRow {
  EnemyKind kind;
  const char* name;                                          // for logs and tests
  float hitPoints, moveSpeed, accuracy, damage, sightRange;  // factors
  int burstRounds;                                           // shots per burst (0: the level's)
  float burstPause;                                          // factor
  float preferredMin, preferredMax;  // the distance it fights from, world units
  int magazine;                      // shots before it stops to reload
  float reloadSeconds;               // the window that gives the player
  float aimTelegraph;  // seconds its laser shows on the player before each burst (0: none)
  std::optional<SoldierGear> gear;  // what it wears whatever the level says (none: the level's)
  glm::vec3 gunScale;               // its weapon's shape: a short gun, a machine gun, a long rifle
};

// hp, speed, accuracy, damage, sight, burst, pause, min, max, magazine, reload, laser, gear, gun
inline constexpr std::array<EnemyKindRow, kEnemyKindCount> kEnemyKinds = {{
    {EnemyKind::Rifleman,
     "rifleman",
     1.f,
     1.f,
     1.f,
     1.f,
     1.f,
     0,
     1.f,
     5.f,
     17.f,
     24,
     2.2f,
     0.f,
     std::nullopt,
     {1.f, 1.f, 1.f}},
    // Fast and close: short bursts from a short gun, little to hit.
    {EnemyKind::Rusher,
     "rusher",
     0.75f,
     1.45f,
     0.85f,
     0.8f,
     0.9f,
     2,
     0.6f,
     1.5f,
     6.f,
     16,
     1.6f,
     0.f,
     SoldierGear::Light,
     {0.9f, 0.9f, 0.62f}},
    // Slow and armoured: long bursts from a machine gun, and a long reload after them.
    {EnemyKind::Heavy,
     "heavy",
     1.9f,
     0.72f,
     0.75f,
     1.f,
     1.f,
     6,
     1.3f,
     7.f,
     14.f,
     30,
     3.2f,
     0.f,
     SoldierGear::Armoured,
     {1.7f, 1.7f, 1.2f}},
    // Far and deliberate: one hard shot at a time after its laser has found the player.
    {EnemyKind::Marksman,
     "marksman",
     0.85f,
     0.9f,
     1.35f,
     2.6f,
     1.6f,
     1,
     1.9f,
     14.f,
     32.f,
     5,
     2.6f,
     1.1f,
     std::nullopt,
     {0.8f, 0.8f, 1.55f}},
}};

// The kind's row (rows are in the order of the enum, checked at compile time).
const EnemyKindRow& KindRow(EnemyKind kind);
// The level's difficulty as this kind fights it.
Difficulty ForKind(const Difficulty& level, EnemyKind kind);

}  // namespace kit::ai
