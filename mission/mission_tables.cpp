#include "mission/mission_tables.h"

#include "core/save_keys.h"

namespace mission {

// The array size is fixed by its type: an extra row fails to compile, but a missing one would
// silently become zeros.
const std::array<MissionReward, core::kMissionCount> kMissionRewards = {{
    {150, 5},  {170, 7},  {150, 10}, {170, 12}, {200, 14},  // 1-5
    {210, 16}, {220, 18}, {230, 20}, {240, 21}, {250, 22},  // 6-10
    {260, 24}, {270, 26}, {280, 28}, {290, 30}, {300, 32},  // 11-15
    {310, 34}, {320, 36}, {330, 38}, {340, 40}, {350, 42},  // 16-20
    {360, 44}, {370, 46}, {380, 48}, {390, 50}, {400, 52},  // 21-25
    {410, 54}, {420, 56}, {430, 58}, {450, 60}, {500, 70},  // 26-30
}};

const std::array<int32_t, core::kMissionsPerMode> kKillTargets = {3,  6,  10, 12, 14,
                                                                  16, 18, 20, 23, 25};

const std::array<MissionPressure, core::kMissionCount> kMissionPressure = {{
    // Set by what the bot meets in bench/curve: the maps differ, so a row may ask less than
    // the one before it where its map is harsher (mission 8 after 7, 24 after 23).
    // first-shot delay s; factors on accuracy, damage, reaction, hit points; more alive
    {2.4f, 0.7f, 1.f, 1.f, 1.f, 0},       // 1
    {2.2f, 0.75f, 1.f, 1.f, 1.f, 0},      // 2
    {0.8f, 0.85f, 1.5f, 0.55f, 1.1f, 0},  // 3
    {0.9f, 0.9f, 1.4f, 0.7f, 1.1f, 0},    // 4
    {0.8f, 1.f, 1.6f, 0.55f, 1.2f, 1},    // 5
    {0.7f, 1.05f, 1.8f, 0.5f, 1.25f, 1},  // 6
    {0.5f, 1.1f, 2.1f, 0.4f, 1.3f, 3},    // 7
    {0.5f, 1.1f, 1.8f, 0.5f, 1.3f, 1},    // 8
    {0.5f, 1.15f, 2.1f, 0.45f, 1.4f, 2},  // 9
    {0.35f, 1.3f, 2.5f, 0.35f, 1.5f, 2},  // 10
    {1.4f, 0.85f, 0.9f, 1.f, 1.f, 0},     // 11
    {1.2f, 0.9f, 1.f, 1.f, 1.f, 0},       // 12
    {0.7f, 1.f, 1.25f, 0.85f, 1.f, 1},    // 13
    {0.8f, 1.05f, 1.1f, 0.85f, 1.f, 0},   // 14
    {0.7f, 1.1f, 1.45f, 0.8f, 1.f, 1},    // 15
    {0.6f, 1.15f, 1.7f, 0.75f, 1.f, 1},   // 16
    {0.5f, 1.2f, 1.75f, 0.7f, 1.f, 1},    // 17
    {0.45f, 1.25f, 1.7f, 0.65f, 1.f, 1},  // 18
    {0.4f, 1.25f, 1.65f, 0.65f, 1.f, 1},  // 19
    {0.35f, 1.3f, 2.f, 0.6f, 1.f, 2},     // 20
    {1.2f, 0.8f, 0.8f, 1.f, 1.f, 0},      // 21
    {1.1f, 0.8f, 0.85f, 1.f, 1.f, 0},     // 22
    {0.7f, 0.95f, 1.05f, 0.85f, 1.f, 0},  // 23
    {0.6f, 1.f, 0.85f, 0.9f, 1.f, 0},     // 24
    {0.5f, 1.05f, 1.15f, 0.8f, 1.f, 1},   // 25
    {0.45f, 1.1f, 1.15f, 0.75f, 1.f, 1},  // 26
    {0.4f, 1.15f, 1.25f, 0.7f, 1.f, 1},   // 27
    {0.35f, 1.2f, 1.3f, 0.65f, 1.f, 1},   // 28
    {0.3f, 1.25f, 1.15f, 0.6f, 1.f, 1},   // 29
    {0.3f, 1.3f, 1.4f, 0.55f, 1.f, 1},    // 30
}};

const std::array<FirstContact, 1> kFirstContact = {{
    {2.f, 0.2f, 90.f},  // mission 1
}};

std::optional<MissionReward> RewardFor(int mission) {
  if (mission < 1 || mission > core::kMissionCount) return std::nullopt;
  return kMissionRewards[mission - 1];
}

// Mission 13 is position 3 in its mode, so it reads entry 2: 10 kills.
std::optional<int32_t> KillTargetFor(int mission) {
  if (mission < 1 || mission > core::kMissionCount) return std::nullopt;
  return kKillTargets[core::PositionInMode(mission) - 1];
}

std::optional<MissionPressure> PressureFor(int mission) {
  if (mission < 1 || mission > core::kMissionCount) return std::nullopt;
  return kMissionPressure[mission - 1];
}

std::optional<FirstContact> FirstContactFor(int mission) {
  if (mission < 1 || size_t(mission) > kFirstContact.size()) return std::nullopt;
  return kFirstContact[size_t(mission - 1)];
}

}  // namespace mission
