// The prize wheel: the engine runs its steps while the wheel is shown; its buttons call the
// handlers below; it calls the main menu's UpdateText, the button sound and the ads bridge.
#pragma once
#include <string>
#include <vector>

#include "engine/curve.h"
#include "engine/instance.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace menus {

// Where slot `slot` of a wheel of `slots` slots stops: five turns plus its angle (degrees).
int SlotStopAngle(int slot, int slots);
// The countdown text for `elapsedSeconds` since the last free spin ("11:59:59" just after).
std::string SpinCountdownText(long long elapsedSeconds);

// One prize code's payment: key and amount, or no payment (key nullptr).
struct SpinPrize {
  const char* key;
  int amount;
};
// The payment of a prize code (1..8); other codes pay nothing.
SpinPrize PrizeOf(int code);

class SpinWheelManager : public engine::Component {
 public:
  static engine::SingleInstance<SpinWheelManager> Instance;
  engine::GameObject* rewardPanel = nullptr;
  engine::GameObject* grenadePanel = nullptr;
  engine::GameObject* cashPanel = nullptr;
  engine::GameObject* goldPanel = nullptr;
  engine::GameObject* energyPanel = nullptr;
  engine::Text* timeText = nullptr;
  std::vector<int> prize;  // prize code of each slot, in slot order
  engine::AnimationCurve animationCurve;
  bool spinning = false;
  int anglePerItem = 0;
  int itemNumber = 0;
  int freeSpins = 0;

  // Registers the single instance, or destroys this copy's object.
  void MakeSingleton();
  // Spins for free while a free spin is ready; the last one starts the twelve-hour wait.
  void _FreeButton();
  // Spins for 5 gold when the balance holds it (equal is enough).
  void _SpinButton();
  // Asks for a rewarded video that grants two free spins.
  void GiveReward();
  // The video was watched: two free spins, ready now.
  void GiveRewardSuccess();
  // The video button's second binding; it does nothing (GiveReward asks for the video).
  void _WatchVideoButton();
  // Pays the prize the wheel stopped on and closes the reward panel.
  void _CollectButton();
  // The spin: turns the wheel to `maxAngle` degrees over `time` seconds along the curve.
  engine::Sequence SpinWheel(float time, float maxAngle);
  // Shows one prize picture.
  void ShowPanel(engine::GameObject* panelToShow);

 protected:
  // The first-frame set-up, run at the wheel's first showing: single instance, first use.
  void Awake() override;
  // Shows the free-spin state at once on every showing.
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BeginSpin();
  // Gives the free spin back after twelve hours and shows the countdown.
  void RefreshFreeSpin();
};

}  // namespace menus
