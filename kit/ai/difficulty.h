// How hard enemies fight. Level code fills one per spawn (the kit knows nothing of the
// game's modes) and hands it to SpawnAiEnemy; enemy behaviour only reads it.
#pragma once

namespace kit::ai {

struct Difficulty {
  float hitPoints = 100.f;     // enemy hit points at spawn
  float accuracy = 0.45f;      // chance 0..1 that a shot at close range strikes
  float reactionTime = 0.9f;   // seconds from first sight to the first shot
  float damage = 5.f;          // per shot that strikes
  int burstRounds = 3;         // shots per burst
  float burstPause = 1.4f;     // seconds between bursts
  float sightRange = 32.f;     // world units
  float hearingRange = 28.f;   // world units at which a player's shot is heard
  float moveSpeed = 2.4f;      // walking speed, units per second
  float firstShotDelay = 0.f;  // seconds of aiming at the player before its very first shot
  // Share of `accuracy` its shots have when the fight opens, rising evenly to all of it over
  // accuracyRampSeconds of play (1 and 0: full aim from the start).
  float openingAccuracy = 1.f;
  float accuracyRampSeconds = 0.f;
};

}  // namespace kit::ai
