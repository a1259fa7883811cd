// Daily reward and spin wheel rules that scripts cannot see directly.
#include <gtest/gtest.h>

#include "core/save_keys.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/world.h"
#include "menus/daily_reward_manager.h"
#include "menus/spin_wheel_manager.h"
#include "tests/support/failing_prefs.h"
#include "tests/support/reset.h"

namespace {

using engine::DateTime;
using engine::Prefs;

TEST(SpinWheel, SlotsStopAtFiveTurnsPlusTheirAngle) {
  EXPECT_EQ(menus::SlotStopAngle(3, 8), 1935);
  EXPECT_EQ(menus::SlotStopAngle(6, 7), 2106);  // 360 / 7 is 51 in whole degrees
  EXPECT_EQ(menus::SlotStopAngle(0, 8), 1800);
}

TEST(SpinWheel, CountdownCountsDownFromElevenFiftyNine) {
  struct Case {
    long long elapsed;
    const char* text;
  };
  for (auto c : std::vector<Case>{{0, "11:59:59"},
                                  {1, "11:59:58"},
                                  {3600 + 61, "10:58:58"},
                                  {12 * 3600 - 1, "00:00:00"},
                                  {12 * 3600, "00:00:00"},
                                  {-5 * 3600, "11:59:59"}})
    EXPECT_EQ(menus::SpinCountdownText(c.elapsed), c.text) << c.elapsed;
}

TEST(SpinWheel, PrizeCodesPayTheirTable) {
  struct Case {
    int code;
    const char* key;
    int amount;
  };
  for (auto c : std::vector<Case>{{1, "ENERGY", 10},
                                  {6, "ENERGY", 10},
                                  {2, "GOLD", 5},
                                  {4, "GOLD", 5},
                                  {3, "CASH", 200},
                                  {7, "CASH", 200},
                                  {5, "GRENADE", 1},
                                  {8, "GRENADE", 1}}) {
    auto p = menus::PrizeOf(c.code);
    ASSERT_NE(p.key, nullptr);
    EXPECT_STREQ(p.key, c.key);
    EXPECT_EQ(p.amount, c.amount);
  }
  EXPECT_EQ(menus::PrizeOf(0).key, nullptr);
  EXPECT_EQ(menus::PrizeOf(9).key, nullptr);
}

class WheelTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::Clock::Inject(DateTime::FromCivil(2026, 3, 1, 9, 0, 0));
    auto* obj = engine::GameObject::Create("wheel");
    wheel = obj->AddComponent<menus::SpinWheelManager>();
    wheel->prize = {1, 3, 2, 5, 6, 7, 4, 8};
    wheel->animationCurve = engine::AnimationCurve::EaseOut(0, 0, 1, 1, 2.f);
    reward = engine::GameObject::Create("rewardPanel", obj);
    reward->SetActive(false);
    wheel->rewardPanel = reward;
    engine::RunFrame(1.0 / 60);
  }
  menus::SpinWheelManager* wheel = nullptr;
  engine::GameObject* reward = nullptr;
};

TEST_F(WheelTest, ASpinEndsExactlyOnItsSlotAndShowsTheReward) {
  EXPECT_EQ(Prefs::GetInt("FREESPIN"), 1);
  EXPECT_EQ(wheel->anglePerItem, 45);
  wheel->_FreeButton();
  EXPECT_TRUE(wheel->spinning);
  EXPECT_EQ(Prefs::GetInt("FREESPIN"), 0);
  for (int i = 0; i < 6 * 60 && wheel->spinning; ++i) engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(wheel->spinning);
  EXPECT_TRUE(reward->activeSelf());
  float want = float((wheel->itemNumber * 45 + 1800) % 360);
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, want, 1e-3);
}

TEST_F(WheelTest, HidingTheWheelMidSpinEndsTheSpinWithoutAPrize) {
  Prefs::SetInt("GOLD", 5);
  wheel->_SpinButton();
  EXPECT_EQ(Prefs::GetInt("GOLD"), 0);
  engine::RunFrame(1.0 / 60);
  wheel->gameObject()->SetActive(false);
  EXPECT_FALSE(wheel->spinning);
  wheel->gameObject()->SetActive(true);
  for (int i = 0; i < 6 * 60; ++i) engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(reward->activeSelf());
  wheel->_SpinButton();  // no gold left: nothing starts
  EXPECT_FALSE(wheel->spinning);
}

TEST_F(WheelTest, AnUnreadableSpinTimeGivesTheFreeSpinOnce) {
  Prefs::SetInt("FREESPIN", 0);
  Prefs::SetString("SPINTIME", "31.12.2026 10:00:00");  // another culture's text
  engine::RunFrame(1.0 / 60);
  EXPECT_EQ(Prefs::GetInt("FREESPIN"), 1);
}

using DailyReward = test_support::FreshProcessTest;

TEST_F(DailyReward, WholeDaysTruncateTowardZero) {
  DateTime t0 = DateTime::FromCivil(2026, 1, 1, 12, 0, 0);
  EXPECT_EQ(menus::WholeDaysBetween(t0, DateTime{t0.seconds + 23 * 3600 + 59 * 60}), 0);
  EXPECT_EQ(menus::WholeDaysBetween(t0, DateTime{t0.seconds + 24 * 3600}), 1);
  EXPECT_EQ(menus::WholeDaysBetween(t0, DateTime{t0.seconds + 73 * 3600}), 3);
  EXPECT_LE(menus::WholeDaysBetween(t0, DateTime{t0.seconds - 30 * 3600}), 0);
}

TEST_F(DailyReward, AnUnreadablePlayDateCountsAsMissing) {
  engine::Clock::Inject(DateTime::FromCivil(2026, 3, 1, 9, 0, 0));
  engine::Culture::SetCurrent("en-US");
  Prefs::SetInt("FIRSTTIMEREWARD", 1);
  Prefs::SetInt("NEXTDAY", 2);
  Prefs::SetString("PLAYDATE", "2026/01/01 9:00:00");  // ja-JP text
  engine::GameObject::Create("daily")->AddComponent<menus::DailyRewardManager>();
  engine::WakeNewObjects();
  EXPECT_EQ(Prefs::GetString("PLAYDATE"), "3/1/2026 9:00:00 AM");
  EXPECT_EQ(Prefs::GetInt("DAY02"), 0);
}

// A process stopped between the writes of a daily claim (the day, its pay, the next day) or
// of a free spin (its time and the flag) keeps none of them.
TEST_F(DailyReward, AClaimAndAFreeSpinLandWholeOrNotAtAll) {
  engine::Clock::Inject(DateTime::FromCivil(2026, 3, 1, 9, 0, 0));
  engine::Culture::SetCurrent("en-US");
  auto* daily = engine::GameObject::Create("daily")->AddComponent<menus::DailyRewardManager>();
  auto* wheel = engine::GameObject::Create("wheel")->AddComponent<menus::SpinWheelManager>();
  wheel->prize = {1, 3, 2, 5, 6, 7, 4, 8};
  engine::WakeNewObjects();
  // The controllers keep nothing of the store, so each run may swap it under them.
  std::vector<engine::PrefEntry> start = {{"FIRSTTIMEREWARD", 1},
                                          {"DAY01", 1},
                                          {"PLAYDATE", std::string("3/1/2026 9:00:00 AM")},
                                          {"FIRSTTIMESPIN", 1},
                                          {"FREESPIN", 1}};
  EXPECT_EQ(
      test_support::ExpectAllOrNothing(start, nullptr, [&] { daily->_ReceiveDailyRewardButton(); }),
      3);
  // Hiding the wheel ends the spin of the run before.
  auto stopSpin = [&] {
    wheel->gameObject()->SetActive(false);
    wheel->gameObject()->SetActive(true);
  };
  EXPECT_EQ(test_support::ExpectAllOrNothing(start, stopSpin, [&] { wheel->_FreeButton(); }), 2);
}

}  // namespace
