// Saved-key families and the three first-use initialisations.
#include "core/save_keys.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/prefs.h"
#include "tests/support/reset.h"

namespace {

using engine::Prefs;

// A memory store that records the order of writes and can fail at a chosen write.
class RecordingPrefs : public engine::MemoryPrefs {
 public:
  std::vector<std::string> order;
  // Index of the write that throws, counted from 0 by the size of order. The default -1 never
  // equals a size, so nothing fails.
  int failAt = -1;
  void SetInt(std::string_view key, int32_t value) override {
    // Recording comes first, so a write that throws reaches neither the list nor the store.
    Record(key);
    MemoryPrefs::SetInt(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    Record(key);
    MemoryPrefs::SetString(key, value);
  }

 private:
  void Record(std::string_view key) {
    if (int(order.size()) == failAt) throw std::runtime_error("disk gone");
    order.emplace_back(key);
  }
};

class SaveKeys : public test_support::FreshProcessTest {
 protected:
  // A plain view of the store that Prefs owns after Install, so it must not be deleted here and is
  // good only while that store stays installed.
  RecordingPrefs* store = nullptr;
  void SetUp() override {
    FreshProcessTest::SetUp();
    auto s = std::make_unique<RecordingPrefs>();
    store = s.get();
    // Done after the base class's SetUp, so this store is the one in use when the test body
    // starts.
    Prefs::Install(std::move(s));
  }
};

// Level, mode and weapon numbers get no padding, while days carry a leading 0.
TEST_F(SaveKeys, FamiliesAreBuiltByPlainConcatenation) {
  EXPECT_EQ(core::LevelKey(7), "LEVEL-7");
  EXPECT_EQ(core::LevelKey(31), "LEVEL-31");
  EXPECT_EQ(core::ModeKey(2), "MODE-2");
  EXPECT_EQ(core::EquippedByNumberKey(12), "12Equipped");
  EXPECT_EQ(core::EquippedByNameKey("M1911"), "M1911Equipped");
  EXPECT_EQ(core::StatKey("AK47", core::Stat::Range), "AK47RANGELEVEL");
  EXPECT_EQ(core::DayKey(1), "DAY01");
  EXPECT_EQ(core::DayKey(6), "DAY06");
  // Positions run from 1 to 10 and start over in each mode: mission 10 is still position 10, 14 is
  // 4 and 21 is 1 again.
  for (auto [mission, position] :
       std::vector<std::pair<int, int>>{{1, 1}, {10, 10}, {14, 4}, {21, 1}, {30, 10}})
    EXPECT_EQ(core::PositionInMode(mission), position) << mission;
}

TEST_F(SaveKeys, FirstRunWritesExactlyTheFiftySevenKeysInOrder) {
  ASSERT_TRUE(core::RunFirstRunIfNeeded());
  std::vector<std::string> want = {"FIRSTTIME",      "MUSIC",         "SOUND",
                                   "QUALITY",        "M1911Equipped", "SELECTEDWEAPONFORUPGRADE",
                                   "SELECTEDWEAPON", "1Equipped",     "SHIELDCOUNT"};
  // Nine single keys, then four levels for each of twelve weapons: 9 + 12 * 4 = 57. The weapon is
  // the outer loop, so one weapon's levels stay together in the order of writing.
  for (auto w : {"M1911", "Shotgun", "MP5", "AK47", "M4", "C46", "MK16", "AS50", "S32A", "KSR29",
                 "DragonOv", "MSR"})
    for (auto s : {"DAMAGELEVEL", "BURSTLEVEL", "BULLETSLEVEL", "RANGELEVEL"})
      want.push_back(std::string(w) + s);
  EXPECT_EQ(store->order, want);
  EXPECT_EQ(want.size(), 57u);
  EXPECT_EQ(Prefs::GetString("SELECTEDWEAPONFORUPGRADE"), "M1911");
  EXPECT_EQ(Prefs::GetInt("AS50BURSTLEVEL"), 1);
  EXPECT_EQ(Prefs::GetInt("MP5BURSTLEVEL"), 0);
  EXPECT_EQ(Prefs::GetInt("SHIELDCOUNT"), 1);
  // An absent number reads as 0, so only HasKey can show that CASH was not written.
  EXPECT_EQ(Prefs::GetInt("CASH"), 0);
  EXPECT_FALSE(Prefs::HasKey("CASH"));
  // FIRSTTIME is now set, so a second call reports false and adds no write.
  EXPECT_FALSE(core::RunFirstRunIfNeeded());
  EXPECT_EQ(store->order.size(), 57u);
}

TEST_F(SaveKeys, FirstRunValuesOfAllFiftySevenKeys) {
  ASSERT_TRUE(core::RunFirstRunIfNeeded());
  const std::pair<const char*, int> fixed[] = {
      {"FIRSTTIME", 1},     {"MUSIC", 1},          {"SOUND", 1},     {"QUALITY", 0},
      {"M1911Equipped", 1}, {"SELECTEDWEAPON", 1}, {"1Equipped", 1}, {"SHIELDCOUNT", 1}};
  for (auto [key, value] : fixed) EXPECT_EQ(Prefs::GetInt(key), value) << key;
  EXPECT_EQ(Prefs::GetString("SELECTEDWEAPONFORUPGRADE"), "M1911");
  struct Levels {
    const char* weapon;
    int damage, burst, bullets, range;
  };
  // Damage, bullets and range start at 1 throughout. Burst is what differs: 0 for the first seven
  // weapons and 1 for the last five, from AS50 on.
  const Levels levels[] = {
      {"M1911", 1, 0, 1, 1}, {"Shotgun", 1, 0, 1, 1},  {"MP5", 1, 0, 1, 1},
      {"AK47", 1, 0, 1, 1},  {"M4", 1, 0, 1, 1},       {"C46", 1, 0, 1, 1},
      {"MK16", 1, 0, 1, 1},  {"AS50", 1, 1, 1, 1},     {"S32A", 1, 1, 1, 1},
      {"KSR29", 1, 1, 1, 1}, {"DragonOv", 1, 1, 1, 1}, {"MSR", 1, 1, 1, 1},
  };
  for (const Levels& l : levels) {
    // Adds the weapon's name to any failure below, as the checks themselves do not print it.
    SCOPED_TRACE(l.weapon);
    EXPECT_EQ(Prefs::GetInt(std::string(l.weapon) + "DAMAGELEVEL"), l.damage);
    EXPECT_EQ(Prefs::GetInt(std::string(l.weapon) + "BURSTLEVEL"), l.burst);
    EXPECT_EQ(Prefs::GetInt(std::string(l.weapon) + "BULLETSLEVEL"), l.bullets);
    EXPECT_EQ(Prefs::GetInt(std::string(l.weapon) + "RANGELEVEL"), l.range);
  }
}

TEST_F(SaveKeys, ModesHoldTenMissionsEach) {
  struct Mode {
    int mode, first, last;
    const char* range;
  };
  // Mode m starts at (m - 1) * 10 + 1, so mode 2 covers 11 to 20, and the ends of a mode sit at
  // positions 1 and 10.
  for (Mode m : {Mode{1, 1, 10, "missions 1-10"}, Mode{2, 11, 20, "missions 11-20"},
                 Mode{3, 21, 30, "missions 21-30"}}) {
    EXPECT_EQ(core::FirstMissionOfMode(m.mode), m.first);
    EXPECT_EQ(core::LastMissionOfMode(m.mode), m.last);
    EXPECT_EQ(core::MissionRangeText(m.mode), m.range);
    EXPECT_EQ(core::PositionInMode(m.first), 1);
    EXPECT_EQ(core::PositionInMode(m.last), 10);
  }
  EXPECT_EQ(core::kMissionCount, 30);
}

TEST_F(SaveKeys, OnlyExactlyZeroCountsAsNotDone) {
  // None of the three guards is 1, the value a first run stores in FIRSTTIME, so a test for 1 or
  // for a positive number would start one of them again.
  Prefs::SetInt("FIRSTTIME", 2);
  Prefs::SetInt("FIRSTTIMEREWARD", -1);
  Prefs::SetInt("FIRSTTIMESPIN", 5);
  EXPECT_FALSE(core::RunFirstRunIfNeeded());
  EXPECT_FALSE(core::RunDailyRewardFirstUseIfNeeded());
  EXPECT_FALSE(core::RunSpinWheelFirstUseIfNeeded());
  // The three writes are the test's own.
  EXPECT_EQ(store->order.size(), 3u);
}

TEST_F(SaveKeys, FirstUsesWriteTheirGuardThenTheirFlag) {
  EXPECT_TRUE(core::RunDailyRewardFirstUseIfNeeded());
  EXPECT_TRUE(core::RunSpinWheelFirstUseIfNeeded());
  // The order matters: each guard comes directly before its flag, and the two first uses do not
  // touch each other's keys.
  EXPECT_EQ(store->order,
            (std::vector<std::string>{"FIRSTTIMEREWARD", "DAY01", "FIRSTTIMESPIN", "FREESPIN"}));
  EXPECT_EQ(Prefs::GetInt("DAY01"), 1);
  EXPECT_EQ(Prefs::GetInt("FREESPIN"), 1);
}

TEST_F(SaveKeys, AFailureHalfWayThroughTheFirstRunLeavesNoneOfItWritten) {
  // Twenty writes go through and the twenty-first throws.
  store->failAt = 20;
  EXPECT_THROW(core::RunFirstRunIfNeeded(), std::runtime_error);
  // The twenty must be undone too. FIRSTTIME is the first key written, and if it stayed, the next
  // start would skip the first run and leave the other keys missing for good.
  EXPECT_TRUE(store->All().empty());
  store->failAt = -1;
  // Cleared so that the retry is counted from zero; the list still held the keys of the undone
  // attempt.
  store->order.clear();
  EXPECT_TRUE(core::RunFirstRunIfNeeded());
  EXPECT_EQ(store->order.size(), 57u);
}

}  // namespace
