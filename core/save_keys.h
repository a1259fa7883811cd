// The saved keys of the game: names, families and the three first-use initialisations.
// Every controller builds its keys here and reads/writes them through engine::Prefs.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace core {

// Fixed keys.
namespace keys {
inline constexpr const char* kCash = "CASH";
inline constexpr const char* kGold = "GOLD";
inline constexpr const char* kEnergy = "ENERGY";
inline constexpr const char* kShieldCount = "SHIELDCOUNT";
inline constexpr const char* kGrenade = "GRENADE";
inline constexpr const char* kHealthKit = "HEALTHKIT";
inline constexpr const char* kSelectedModeIndex = "SELECTEDMODEINDEX";
inline constexpr const char* kSelectedLevelIndex = "SELECTEDLEVELINDEX";
inline constexpr const char* kNextButtonPressed = "NEXTBUTTONPRESSED";
inline constexpr const char* kSelectedWeapon = "SELECTEDWEAPON";
inline constexpr const char* kSelectedWeaponForUpgrade = "SELECTEDWEAPONFORUPGRADE";
inline constexpr const char* kKills = "KILLS";
inline constexpr const char* kPlayerDeath = "PLAYERDEATH";
inline constexpr const char* kTotalHeadshots = "TOTALHEADSHOTS";
inline constexpr const char* kGunsBought = "GUNSBOUGHT";
inline constexpr const char* kPlayerName = "PLAYERNAME";
inline constexpr const char* kMusic = "MUSIC";
inline constexpr const char* kSound = "SOUND";
inline constexpr const char* kQuality = "QUALITY";
inline constexpr const char* kFirstTimeReward = "FIRSTTIMEREWARD";
inline constexpr const char* kNextDay = "NEXTDAY";
inline constexpr const char* kPlayDate = "PLAYDATE";
inline constexpr const char* kFirstTimeSpin = "FIRSTTIMESPIN";
inline constexpr const char* kFreeSpin = "FREESPIN";
inline constexpr const char* kSpinTime = "SPINTIME";
inline constexpr const char* kFirstTime = "FIRSTTIME";
// Set when the welcome reward was collected, so a run closed before Collect shows it again.
inline constexpr const char* kWelcomeCollected = "WELCOMECOLLECTED";
}  // namespace keys

// The four upgradable stats, in the order the first run writes them.
enum class Stat { Damage, Burst, Bullets, Range };
inline constexpr std::array<Stat, 4> kStats = {Stat::Damage, Stat::Burst, Stat::Bullets,
                                               Stat::Range};
// "DAMAGELEVEL", "BURSTLEVEL", "BULLETSLEVEL", "RANGELEVEL".
std::string_view StatSuffix(Stat stat);

// "LEVEL-" + mission number, e.g. "LEVEL-7".
std::string LevelKey(int mission);
// "MODE-" + mode number.
std::string ModeKey(int mode);
// Weapon name + "Equipped", e.g. "M1911Equipped".
std::string EquippedByNameKey(std::string_view weaponName);
// Weapon number + "Equipped", e.g. "12Equipped".
std::string EquippedByNumberKey(int weaponNumber);
// Weapon name + stat suffix, e.g. "AK47RANGELEVEL".
std::string StatKey(std::string_view weaponName, Stat stat);
// "DAY01" .. "DAY06".
std::string DayKey(int day);

// The first-run stat levels, weapon by weapon in the order the first run writes them (not
// the weapon panel's order); the weapon catalogue checks the names against its own.
struct FirstRunLevels {
  std::string_view weapon;
  int damage, burst, bullets, range;
};
inline constexpr std::array<FirstRunLevels, 12> kFirstRunLevels = {{
    {.weapon = "M1911", .damage = 1, .burst = 0, .bullets = 1, .range = 1},
    {.weapon = "Shotgun", .damage = 1, .burst = 0, .bullets = 1, .range = 1},
    {.weapon = "MP5", .damage = 1, .burst = 0, .bullets = 1, .range = 1},
    {.weapon = "AK47", .damage = 1, .burst = 0, .bullets = 1, .range = 1},
    {.weapon = "M4", .damage = 1, .burst = 0, .bullets = 1, .range = 1},
    {.weapon = "C46", .damage = 1, .burst = 0, .bullets = 1, .range = 1},
    {.weapon = "MK16", .damage = 1, .burst = 0, .bullets = 1, .range = 1},
    {.weapon = "AS50", .damage = 1, .burst = 1, .bullets = 1, .range = 1},
    {.weapon = "S32A", .damage = 1, .burst = 1, .bullets = 1, .range = 1},
    {.weapon = "KSR29", .damage = 1, .burst = 1, .bullets = 1, .range = 1},
    {.weapon = "DragonOv", .damage = 1, .burst = 1, .bullets = 1, .range = 1},
    {.weapon = "MSR", .damage = 1, .burst = 1, .bullets = 1, .range = 1},
}};

// Writes the 57 first-run keys, in order, as one transaction; only if "FIRSTTIME" reads
// exactly 0. Returns true if it wrote them.
bool RunFirstRunIfNeeded();
// Daily reward first use: "FIRSTTIMEREWARD" = 1 then "DAY01" = 1, together, only if
// "FIRSTTIMEREWARD" reads exactly 0. Returns true if it wrote them.
bool RunDailyRewardFirstUseIfNeeded();
// Spin wheel first use: "FIRSTTIMESPIN" = 1 then "FREESPIN" = 1, together, only if
// "FIRSTTIMESPIN" reads exactly 0. Returns true if it wrote them.
bool RunSpinWheelFirstUseIfNeeded();

// Missions: 1..30 in three modes of ten; mode m holds 10(m-1)+1 .. 10m. Every other count
// and first mission is derived from these.
inline constexpr int kModeCount = 3;
inline constexpr int kMissionsPerMode = 10;
inline constexpr int kMissionCount = kModeCount * kMissionsPerMode;
// The number of the first mission of mode `mode` (1..3): 1, 11, 21.
constexpr int FirstMissionOfMode(int mode) {
  return (mode - 1) * kMissionsPerMode + 1;
}
// The number of the last mission of mode `mode` (1..3): 10, 20, 30.
constexpr int LastMissionOfMode(int mode) {
  return mode * kMissionsPerMode;
}
// "missions 1-10" for mode 1, and so on: the range a mode card names.
std::string MissionRangeText(int mode);
// Position of a mission within its mode, 1..10 (for numbers outside 1..30 too).
int PositionInMode(int mission);

}  // namespace core
