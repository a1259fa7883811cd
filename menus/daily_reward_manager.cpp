/*
 * Runs a round of six rewards whose progress lives in the saved preferences: a state for each day
 * (0 waiting, 1 claimable, -1 received), the next day's number and the date the wait counts from.
 * Creating the panel may unlock one day, then draws marks and buttons from those states. A claim
 * pays, moves the next day on and redraws.
 */
#include "menus/daily_reward_manager.h"

#include "core/save_keys.h"
#include "engine/prefs.h"
#include "menus/main_menu_manager.h"
#include "menus/music_controller.h"

namespace menus {

using engine::Prefs;
namespace keys = core::keys;

const std::array<DailyReward, 6> kDailyRewards = {{
    {keys::kCash, 200},
    {keys::kCash, 300},
    {keys::kCash, 500},
    {keys::kGold, 50},
    {keys::kGold, 700},
    {keys::kGold, 1000},
}};

// 86399 seconds give 0, 90000 give 1 and -90000 give -1.
long long WholeDaysBetween(engine::DateTime from, engine::DateTime to) {
  return (to.seconds - from.seconds) / 86400;  // integer division truncates toward zero
}

void DailyRewardManager::Awake() {
  core::RunDailyRewardFirstUseIfNeeded();
  CheckDay();
  ShowDayStates();
}

void DailyRewardManager::StoreNow() {
  Prefs::SetString(keys::kPlayDate, engine::Culture::Current().FormatGeneral(engine::Clock::Now()));
}

// Opens one day however long the player was away: after five days only the next day unlocks, and
// the wait starts again. With no saved date it only stores one. A clock set back gives less than
// 1, so nothing changes.
void DailyRewardManager::CheckDay() {
  if (!Prefs::HasKey(keys::kPlayDate)) {
    StoreNow();
    return;
  }
  auto last = engine::Culture::Current().ParseGeneral(Prefs::GetString(keys::kPlayDate));
  if (!last) {
    // Written under another culture (or damaged): start the wait again from now.
    StoreNow();
    return;
  }
  if (WholeDaysBetween(*last, engine::Clock::Now()) < 1) return;
  int next = Prefs::GetInt(keys::kNextDay);
  engine::PrefsTransaction tx;
  if (next >= 1 && next <= 6) Prefs::SetInt(core::DayKey(next), 1);
  StoreNow();
}

// The day must be 1 to 6, since it indexes the array unchecked; the result may be null.
engine::GameObject* DailyRewardManager::ReceivedMark(int day) const {
  engine::GameObject* const marks[] = {day01Received, day02Received, day03Received,
                                       day04Received, day05Received, day06Received};
  return marks[day - 1];
}

engine::GameObject* DailyRewardManager::ReceiveButton(int day) const {
  engine::GameObject* const buttons[] = {day01ReceiveButton, day02ReceiveButton,
                                         day03ReceiveButton, day04ReceiveButton,
                                         day05ReceiveButton, day06ReceiveButton};
  return buttons[day - 1];
}

void DailyRewardManager::ShowDayStates() {
  for (int day = 1; day <= 6; ++day) {
    engine::GameObject* mark = ReceivedMark(day);
    engine::GameObject* button = ReceiveButton(day);
    switch (Prefs::GetInt(core::DayKey(day))) {
      case -1:
        if (mark) mark->SetActive(true);
        break;
      case 1:
        if (button) button->SetActive(true);
        break;
      case 0:
        if (mark) mark->SetActive(false);
        if (button) button->SetActive(false);
        break;
      default:
        break;
    }
  }
}

void DailyRewardManager::_ReceiveDailyRewardButton() {
  if (auto* music = MusicController::Instance.get()) music->PlayBonusSound();
  for (int day = 1; day <= 6; ++day) {
    if (Prefs::GetInt(core::DayKey(day)) != 1) continue;
    // The claim and its payment land together.
    engine::PrefsTransaction tx;
    const DailyReward& reward = kDailyRewards[day - 1];
    Prefs::SetInt(core::DayKey(day), -1);
    Prefs::AddInt(reward.key, reward.amount);
    if (day < 6) {
      // The saved date is left alone, so the wait for this day counts from the last unlock, not
      // from the claim.
      Prefs::SetInt(keys::kNextDay, day + 1);
    } else {
      // Also clears the -1 just written for day 6; the next round starts again from day 1.
      for (int d = 1; d <= 6; ++d) Prefs::SetInt(core::DayKey(d), 0);
      Prefs::SetInt(keys::kNextDay, 1);
    }
    break;
  }
  ShowDayStates();
  RefreshMainMenuBalances();
}

}  // namespace menus
