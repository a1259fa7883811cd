/*
 * Picks a prize slot at random, turns the wheel to it and pays when the prize is collected. A spin
 * button checks and takes its price, then BeginSpin fixes itemNumber before anything moves;
 * SpinWheel plays that result out and _CollectButton looks it up again to pay. The spinning flag
 * refuses further presses during the turn. The free-spin flag and the time of the last one are
 * saved, while freeSpins is held in memory alone.
 */
#include "menus/spin_wheel_manager.h"

#include <cstdio>

#include "ads/ads.h"
#include "core/log_lines.h"
#include "core/save_keys.h"
#include "core/widgets.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/time.h"
#include "menus/main_menu_manager.h"
#include "menus/music_controller.h"

namespace menus {

using engine::Prefs;
namespace keys = core::keys;

engine::SingleInstance<SpinWheelManager> SpinWheelManager::Instance;

namespace {
constexpr long long kFreeSpinWait = 12 * 3600;
constexpr float kSpinSeconds = 5.f;
constexpr int kFullTurns = 1800;
}  // namespace

// With 8 slots each takes 45 degrees, so slot 3 stops at 135 + 1800 = 1935. The division drops
// fractions: 7 slots get 51 degrees each. No slots gives the bare full turns instead of dividing
// by zero.
int SlotStopAngle(int slot, int slots) {
  int perItem = slots > 0 ? 360 / slots : 0;
  return slot * perItem + kFullTurns;
}

// Each field counts down from its own top, so 3661 seconds (1:01:01) reads "10:58:58". The early
// return for a finished wait keeps the hours from going negative.
std::string SpinCountdownText(long long elapsed) {
  if (elapsed < 0) elapsed = 0;  // the clock was set back: never show more than the full wait
  if (elapsed >= kFreeSpinWait) return "00:00:00";
  long long h = elapsed / 3600, m = (elapsed % 3600) / 60, s = elapsed % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", 11 - h, 59 - m, 59 - s);
  return buf;
}

// The pairs of codes must match the switch in SpinWheel, which chooses the picture; otherwise the
// player is shown one prize and paid another.
SpinPrize PrizeOf(int code) {
  switch (code) {
    case 1:
    case 6:
      return {keys::kEnergy, 10};
    case 2:
    case 4:
      return {keys::kGold, 5};
    case 3:
    case 7:
      return {keys::kCash, 200};
    case 5:
    case 8:
      return {keys::kGrenade, 1};
    default:
      return {nullptr, 0};
  }
}

void SpinWheelManager::MakeSingleton() {
  if (!Instance.Register(this)) return;
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void SpinWheelManager::Awake() {
  // Set up when the wheel is first shown rather than a frame later, so the first press of a
  // spin button already finds the free spin.
  MakeSingleton();
  // A refused second copy must not run the first-use step or set itself up.
  if (destroyed()) return;
  core::RunSpinWheelFirstUseIfNeeded();
  anglePerItem = prize.empty() ? 0 : 360 / int(prize.size());
}

void SpinWheelManager::OnEnable() {
  // A free spin that came due while the wheel was hidden is there as soon as it shows.
  if (!destroyed()) RefreshFreeSpin();
}

void SpinWheelManager::OnDestroy() {
  Instance.Unregister(this);
}

void SpinWheelManager::Update() {
  RefreshFreeSpin();
}

void SpinWheelManager::RefreshFreeSpin() {
  std::string text = "00:00:00";
  // The saved time matters only while the flag is 0; once the flag is 1 the text stays at zero and
  // nothing is parsed.
  if (Prefs::GetInt(keys::kFreeSpin) == 0) {
    auto last = engine::Culture::Current().ParseGeneral(Prefs::GetString(keys::kSpinTime));
    long long elapsed = last ? engine::Clock::Now().seconds - last->seconds : kFreeSpinWait;
    // An unreadable time (another culture, or damaged) gives the free spin rather than
    // failing on every frame.
    if (elapsed >= kFreeSpinWait)
      Prefs::SetInt(keys::kFreeSpin, 1);
    else
      text = SpinCountdownText(elapsed);
  }
  if (timeText) timeText->text = text;
}

void SpinWheelManager::OnDisable() {
  // Hiding the wheel ends a spin under way; its prize is lost like an uncollected one.
  spinning = false;
  if (rewardPanel) rewardPanel->SetActive(false);
}

void SpinWheelManager::BeginSpin() {
  // The result is settled here, before the animation, so neither the curve nor the frame rate can
  // change the prize.
  itemNumber = engine::Random::Range(0, int(prize.size()) - 1);
  StartSequence(SpinWheel(kSpinSeconds, float(itemNumber * anglePerItem + kFullTurns)));
}

void SpinWheelManager::_FreeButton() {
  PlayButtonClick();
  if (Prefs::GetInt(keys::kFreeSpin) != 1 || spinning || prize.empty()) return;
  // After a video the count goes 2, 1, 0 and the wait starts on the second press. When the spin
  // came from the wait the count is already 0 or less, so a single press starts the next wait.
  --freeSpins;
  if (freeSpins <= 0) {
    {
      // The time and the flag belong together: a cleared flag with an old time would give the spin
      // straight back. The inner scope closes the transaction before RefreshFreeSpin reads them.
      engine::PrefsTransaction tx;
      Prefs::SetString(keys::kSpinTime,
                       engine::Culture::Current().FormatGeneral(engine::Clock::Now()));
      Prefs::SetInt(keys::kFreeSpin, 0);
    }
    RefreshFreeSpin();  // the countdown shows from the press, not a frame later
  }
  BeginSpin();
}

void SpinWheelManager::_SpinButton() {
  PlayButtonClick();
  if (Prefs::GetInt(keys::kGold) < 5 || spinning || prize.empty()) return;
  // The gold is taken before the wheel moves, and the menu balance is redrawn at once to show it.
  Prefs::AddInt(keys::kGold, -5);
  RefreshMainMenuBalances();
  BeginSpin();
}

engine::Sequence SpinWheelManager::SpinWheel(float time, float maxAngle) {
  spinning = true;
  float timer = 0;
  engine::Transform& t = transform();
  float start = t.localEulerAngles().z;
  // maxAngle is a final angle, not a distance: from 90 to 1935 the wheel turns 1845 degrees and
  // rests at 135, wherever the last spin left it.
  float turn = maxAngle - start;
  while (timer < time) {
    t.SetLocalEulerAngles({0.f, 0.f, start + turn * animationCurve.Evaluate(timer / time)});
    timer += float(engine::Time::deltaTime);
    co_await engine::NextFrame();
  }
  // Sets the exact end, since the last frame falls short of the full time and the curve need not
  // end at 1.
  t.SetLocalEulerAngles({0.f, 0.f, start + turn});
  spinning = false;
  if (rewardPanel) rewardPanel->SetActive(true);
  if (itemNumber < 0 || itemNumber >= int(prize.size())) co_return;
  switch (prize[itemNumber]) {
    case 1:
    case 6:
      ShowPanel(energyPanel);
      break;
    case 2:
    case 4:
      ShowPanel(goldPanel);
      break;
    case 3:
    case 7:
      ShowPanel(cashPanel);
      break;
    case 5:
    case 8:
      ShowPanel(grenadePanel);
      break;
    default:
      break;
  }
}

void SpinWheelManager::ShowPanel(engine::GameObject* panelToShow) {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  core::ShowOnly({grenadePanel, cashPanel, goldPanel, energyPanel}, panelToShow);
}

void SpinWheelManager::_CollectButton() {
  PlayButtonClick();
  if (itemNumber >= 0 && itemNumber < int(prize.size())) {
    SpinPrize p = PrizeOf(prize[itemNumber]);
    // Payment happens here and not when the wheel stops; a code without a key adds nothing, but
    // the panel still closes.
    if (p.key) Prefs::AddInt(p.key, p.amount);
  }
  RefreshMainMenuBalances();
  if (rewardPanel) rewardPanel->SetActive(false);
}

void SpinWheelManager::GiveReward() {
  engine::Log::Write(core::log_lines::kVideoOffer);
  ads::Ads::RequestRewardedVideo(0, this, [this] { GiveRewardSuccess(); });
}

void SpinWheelManager::GiveRewardSuccess() {
  engine::Log::Write(core::log_lines::kWheelVideoWatched);
  // Assigned rather than added, so a second video before any spin leaves two spins, not four.
  freeSpins = 2;
  Prefs::SetInt(keys::kFreeSpin, 1);
  if (timeText) timeText->text = "00:00:00";
}

void SpinWheelManager::_WatchVideoButton() {}

}  // namespace menus
