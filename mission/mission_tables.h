// Fixed mission data: the reward and kill-target tables. The mission controller and mission
// setup read them; nothing writes them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "core/save_keys.h"

namespace mission {

// Cash and gold a completed mission pays before the headshot bonus.
struct MissionReward {
  int32_t cash;
  int32_t gold;
};

// Rewards of missions 1..30, entry mission - 1.
extern const std::array<MissionReward, core::kMissionCount> kMissionRewards;
// Bonus per headshot of the mission, on top of the table.
inline constexpr int32_t kHeadshotCash = 25;
inline constexpr int32_t kHeadshotGold = 2;

// Kill targets by position within a mode (1..10), entry position - 1; the same in every mode.
extern const std::array<int32_t, core::kMissionsPerMode> kKillTargets;

// How hard a mission presses the player, on top of its mode's enemies: seconds an enemy aims
// before its very first shot, factors on its accuracy, damage, reaction time and hit points,
// and how many more of the earlier waves may still stand when the next comes (added to the
// map's next_wave_at). Each mode's first two missions teach, the pressure then rises to its
// finale, and each mode's opening and finale cost more than the last mode's.
struct MissionPressure {
  float firstShotDelay;
  float accuracyScale;
  float damageScale = 1.f;
  float reactionScale = 1.f;
  float hitPointsScale = 1.f;
  int extraAlive = 0;
};
// Pressure of missions 1..30, entry mission - 1.
extern const std::array<MissionPressure, core::kMissionCount> kMissionPressure;

// How a mission meets someone who may never have played: its enemies react later, and their
// aim opens weak and comes up to full over the first part of the fight.
struct FirstContact {
  float reactionScale;        // factor on the enemies' reaction time
  float openingAccuracy;      // share of their accuracy as the fight opens
  float accuracyRampSeconds;  // seconds of play until their aim is full
};
// First contact of the opening missions, entry mission - 1; later missions open at full strength.
extern const std::array<FirstContact, 1> kFirstContact;

// The table reward of a mission, or none outside 1..30.
std::optional<MissionReward> RewardFor(int mission);
// The kill target of a mission, or none outside 1..30.
std::optional<int32_t> KillTargetFor(int mission);
// The opening pressure of a mission, or none outside 1..30.
std::optional<MissionPressure> PressureFor(int mission);
// The first contact of a mission, or none for a mission past the opening ones.
std::optional<FirstContact> FirstContactFor(int mission);

}  // namespace mission
