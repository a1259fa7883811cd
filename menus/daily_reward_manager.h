// The six-day reward panel: the engine creates it with the panel, the receive buttons call
// _ReceiveDailyRewardButton; it calls the main menu's UpdateText and the bonus sound.
#pragma once
#include <array>

#include "engine/clock.h"
#include "engine/object.h"

namespace menus {

// What each day pays, in day order.
struct DailyReward {
  const char* key;  // "CASH" or "GOLD"
  int amount;
};
extern const std::array<DailyReward, 6> kDailyRewards;

// Whole days from `from` to `to`, truncated toward zero (negative when `to` is earlier).
long long WholeDaysBetween(engine::DateTime from, engine::DateTime to);

class DailyRewardManager : public engine::Component {
 public:
  engine::GameObject* day01Received = nullptr;
  engine::GameObject* day02Received = nullptr;
  engine::GameObject* day03Received = nullptr;
  engine::GameObject* day04Received = nullptr;
  engine::GameObject* day05Received = nullptr;
  engine::GameObject* day06Received = nullptr;
  engine::GameObject* day01ReceiveButton = nullptr;
  engine::GameObject* day02ReceiveButton = nullptr;
  engine::GameObject* day03ReceiveButton = nullptr;
  engine::GameObject* day04ReceiveButton = nullptr;
  engine::GameObject* day05ReceiveButton = nullptr;
  engine::GameObject* day06ReceiveButton = nullptr;

  // Unlocks the next day when a whole day has passed since "PLAYDATE".
  void CheckDay();
  // Shows the marks and buttons from the saved day states.
  void ShowDayStates();
  // Claims the first claimable day, whichever button was pressed.
  void _ReceiveDailyRewardButton();

 protected:
  void Awake() override;

 private:
  engine::GameObject* ReceivedMark(int day) const;
  engine::GameObject* ReceiveButton(int day) const;
  static void StoreNow();
};

}  // namespace menus
