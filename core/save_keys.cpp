/*
 * Builds the strings that progress is stored under and seeds the store when the game, the daily
 * reward or the spin wheel is first used. The key builders only join text and hold no state. Each
 * seeding step reads its own marker and returns false unless it is 0; otherwise it writes the
 * marker and the starting values inside one PrefsTransaction. The steps test different markers, so
 * none relies on another having run.
 */
#include "core/save_keys.h"

#include <cstdio>

#include "engine/prefs.h"

namespace core {

using engine::Prefs;

std::string_view StatSuffix(Stat stat) {
  switch (stat) {
    case Stat::Damage:
      return "DAMAGELEVEL";
    case Stat::Burst:
      return "BURSTLEVEL";
    case Stat::Bullets:
      return "BULLETSLEVEL";
    case Stat::Range:
      return "RANGELEVEL";
  }
  // Reached only by a value outside the enum; StatKey then returns the bare weapon name.
  return "";
}

std::string LevelKey(int mission) {
  return "LEVEL-" + std::to_string(mission);
}
std::string ModeKey(int mode) {
  return "MODE-" + std::to_string(mode);
}
std::string EquippedByNameKey(std::string_view weaponName) {
  return std::string(weaponName) + "Equipped";
}
std::string EquippedByNumberKey(int weaponNumber) {
  return std::to_string(weaponNumber) + "Equipped";
}
std::string StatKey(std::string_view weaponName, Stat stat) {
  return std::string(weaponName) + std::string(StatSuffix(stat));
}
std::string DayKey(int day) {
  char buf[16];
  // Pads to two digits, so 1 gives "DAY01"; 16 bytes hold "DAY" and the longest int with its sign.
  std::snprintf(buf, sizeof buf, "DAY%02d", day);
  return buf;
}

bool RunFirstRunIfNeeded() {
  if (Prefs::GetInt(keys::kFirstTime) != 0) return false;
  // One transaction: a crash part-way must not leave a store that never finishes its set-up.
  engine::PrefsTransaction tx;
  Prefs::SetInt(keys::kFirstTime, 1);
  Prefs::SetInt(keys::kMusic, 1);
  Prefs::SetInt(keys::kSound, 1);
  Prefs::SetInt(keys::kQuality, 0);
  // The equipped flag lives in two key families, by name here and by number below, and both are
  // seeded.
  Prefs::SetInt(EquippedByNameKey("M1911"), 1);
  Prefs::SetString(keys::kSelectedWeaponForUpgrade, "M1911");
  Prefs::SetInt(keys::kSelectedWeapon, 1);
  Prefs::SetInt(EquippedByNumberKey(1), 1);
  Prefs::SetInt(keys::kShieldCount, 1);
  for (const auto& w : kFirstRunLevels) {
    Prefs::SetInt(StatKey(w.weapon, Stat::Damage), w.damage);
    Prefs::SetInt(StatKey(w.weapon, Stat::Burst), w.burst);
    Prefs::SetInt(StatKey(w.weapon, Stat::Bullets), w.bullets);
    Prefs::SetInt(StatKey(w.weapon, Stat::Range), w.range);
  }
  return true;
}

bool RunDailyRewardFirstUseIfNeeded() {
  if (Prefs::GetInt(keys::kFirstTimeReward) != 0) return false;
  engine::PrefsTransaction tx;
  Prefs::SetInt(keys::kFirstTimeReward, 1);
  Prefs::SetInt(DayKey(1), 1);
  return true;
}

bool RunSpinWheelFirstUseIfNeeded() {
  if (Prefs::GetInt(keys::kFirstTimeSpin) != 0) return false;
  engine::PrefsTransaction tx;
  Prefs::SetInt(keys::kFirstTimeSpin, 1);
  Prefs::SetInt(keys::kFreeSpin, 1);
  return true;
}

std::string MissionRangeText(int mode) {
  return "missions " + std::to_string(FirstMissionOfMode(mode)) + "-" +
         std::to_string(LastMissionOfMode(mode));
}

int PositionInMode(int mission) {
  // The remainder keeps the sign of its left side, hence the correction below: mission 0 gives -1,
  // then 9, so position 10, while mission 11 gives 0, so position 1.
  int r = (mission - 1) % kMissionsPerMode;
  if (r < 0) r += kMissionsPerMode;
  return r + 1;
}

}  // namespace core
