// The daily reward's six days and the wheel's prizes, claimed and drawn as a player does,
// against the figures of the design typed out here, and their waits tried just under and at
// their limits.
#include <gtest/gtest.h>

#include "core/save_keys.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/daily_reward_manager.h"
#include "menus/spin_wheel_manager.h"
#include "tests/support/reset.h"

namespace {

using engine::Clock;
using engine::DateTime;
using engine::Prefs;

constexpr int64_t kDay = 24 * 3600;
const DateTime kStart = DateTime::FromCivil(2026, 3, 1, 9, 0, 0);

class RewardTables : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    Clock::Inject(kStart);
  }
  static void At(int64_t secondsFromStart) {
    Clock::Inject(DateTime{kStart.seconds + secondsFromStart});
  }
  // The daily panel as each load of the main menu creates it anew.
  static menus::DailyRewardManager* OpenDaily() {
    auto* d = engine::GameObject::Create("daily")->AddComponent<menus::DailyRewardManager>();
    engine::WakeNewObjects();
    return d;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60);
  }
};

TEST_F(RewardTables, SixDaysPayTheirRewardsEachUnlockingAWholeDayAfterTheLast) {
  struct Day {
    const char* key;
    int amount;
    int nextDay;
  };
  const Day days[6] = {{"CASH", 200, 2}, {"CASH", 300, 3}, {"CASH", 500, 4},
                       {"GOLD", 50, 5},  {"GOLD", 700, 6}, {"GOLD", 1000, 1}};
  menus::DailyRewardManager* daily = OpenDaily();
  int64_t unlockedAt = 0;
  for (int day = 1; day <= 6; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    const std::string key = core::DayKey(day);
    if (day > 1) {
      At(unlockedAt + kDay - 1);
      OpenDaily();
      EXPECT_EQ(Prefs::GetInt(key), 0) << "a second short of a day";
      At(unlockedAt + kDay);
      daily = OpenDaily();
      EXPECT_EQ(Prefs::GetInt(key), 1) << "a whole day";
      unlockedAt += kDay;
    }
    const int cash = Prefs::GetInt("CASH"), gold = Prefs::GetInt("GOLD");
    daily->_ReceiveDailyRewardButton();
    const Day& d = days[day - 1];
    EXPECT_EQ(Prefs::GetInt("CASH"), cash + (std::string(d.key) == "CASH" ? d.amount : 0));
    EXPECT_EQ(Prefs::GetInt("GOLD"), gold + (std::string(d.key) == "GOLD" ? d.amount : 0));
    EXPECT_EQ(Prefs::GetInt("NEXTDAY"), d.nextDay);
  }
  for (int day = 1; day <= 6; ++day) EXPECT_EQ(Prefs::GetInt(core::DayKey(day)), 0);
}

class WheelTables : public RewardTables {
 protected:
  void SetUp() override {
    RewardTables::SetUp();
    auto* obj = engine::GameObject::Create("wheel");
    timeText = engine::GameObject::Create("timeText", obj)->AddComponent<engine::Text>();
    reward = engine::GameObject::Create("rewardPanel", obj);
    reward->SetActive(false);
    wheel = obj->AddComponent<menus::SpinWheelManager>();
    wheel->rewardPanel = reward;
    wheel->timeText = timeText;
    wheel->animationCurve = engine::AnimationCurve::EaseOut(0, 0, 1, 1, 2.f);
    wheel->prize = {0};
    Frames(1);
  }
  // One free spin, played out until the reward panel shows.
  void FreeSpin() {
    Prefs::SetInt("FREESPIN", 1);
    wheel->_FreeButton();
    ASSERT_TRUE(wheel->spinning);
    for (int i = 0; i < 6 * 60 && wheel->spinning; ++i) Frames(1);
    ASSERT_TRUE(reward->activeSelf());
  }
  menus::SpinWheelManager* wheel = nullptr;
  engine::GameObject* reward = nullptr;
  engine::Text* timeText = nullptr;
};

TEST_F(WheelTables, EveryPrizeCodePaysItsPrizeOnCollect) {
  struct Prize {
    int code;
    int energy, gold, cash, grenade;
  };
  const Prize prizes[] = {{1, 10, 0, 0, 0}, {2, 0, 5, 0, 0},  {3, 0, 0, 200, 0}, {4, 0, 5, 0, 0},
                          {5, 0, 0, 0, 1},  {6, 10, 0, 0, 0}, {7, 0, 0, 200, 0}, {8, 0, 0, 0, 1},
                          {0, 0, 0, 0, 0},  {9, 0, 0, 0, 0}};
  for (const Prize& p : prizes) {
    SCOPED_TRACE("code " + std::to_string(p.code));
    wheel->prize = {p.code};  // one slot: every spin draws it
    const int energy = Prefs::GetInt("ENERGY"), gold = Prefs::GetInt("GOLD"),
              cash = Prefs::GetInt("CASH"), grenade = Prefs::GetInt("GRENADE");
    FreeSpin();
    wheel->_CollectButton();
    EXPECT_EQ(Prefs::GetInt("ENERGY"), energy + p.energy);
    EXPECT_EQ(Prefs::GetInt("GOLD"), gold + p.gold);
    EXPECT_EQ(Prefs::GetInt("CASH"), cash + p.cash);
    EXPECT_EQ(Prefs::GetInt("GRENADE"), grenade + p.grenade);
    EXPECT_FALSE(reward->activeSelf());
  }
}

TEST_F(WheelTables, TheFreeSpinComesBackTwelveHoursAfterItWasUsed) {
  FreeSpin();
  wheel->_CollectButton();
  ASSERT_EQ(Prefs::GetInt("FREESPIN"), 0);
  Frames(1);
  EXPECT_EQ(timeText->text, "11:59:54") << "the spin took five seconds and change";
  At(12 * 3600 - 1);
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("FREESPIN"), 0) << "a second short of twelve hours";
  EXPECT_EQ(timeText->text, "00:00:00");
  At(12 * 3600);
  Frames(1);
  EXPECT_EQ(Prefs::GetInt("FREESPIN"), 1);
}

}  // namespace
