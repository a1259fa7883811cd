#include "mission/game_manager.h"

#include <string>

#include "ads/ads.h"
#include "core/log_lines.h"
#include "core/save_keys.h"
#include "core/scene_loading.h"
#include "core/widgets.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "kit/player.h"
#include "mission/mission_tables.h"

namespace mission {

using core::SetLabelNumber;
using core::SetShown;
using engine::Prefs;
namespace keys = core::keys;

engine::SingleInstance<GameManager> GameManager::Instance;

namespace {

void SetTimeScale(double scale) {
  engine::Time::timeScale = scale;
}

}  // namespace

void GameManager::Awake() {
  engine::Log::Write(core::log_lines::kMissionAwake);
  MakeSingleton();
  // Without this return the refused copy would also reset the time scale and request the additive
  // scene a second time.
  if (Instance.get() != this) return;  // a second copy has destroyed itself
  // A mission starts in play, whatever stopped time before the scene was loaded.
  SetTimeScale(1);
  engine::Log::Write(core::log_lines::kMode1Request);
  engine::SceneManager::LoadSceneAdditive(core::kMode1Scene);
}

void GameManager::MakeSingleton() {
  Instance.Register(this);
}

void GameManager::OnDestroy() {
  Instance.Unregister(this);
}

void GameManager::Start() {
  if (doubleRewardButton) doubleRewardButton->interactable = true;
  SetLabelNumber(shieldCountText, Prefs::GetInt(keys::kShieldCount));
}

void GameManager::ShowPanel(engine::GameObject* panelToShow) {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  // Advertising depends on isShow, so a caller that wants a switch without it must clear the flag
  // first, as _ResumeButton does.
  if (isShow) ads::Ads::ShowInterstitial();
  core::ShowOnly(
      {uiCanvas, pausePanel, levelCompletePanel, levelFailPanel, loadingPanel, shopPanel},
      panelToShow);
}

void GameManager::UpdateText() {
  if (enemyKilledText)
    enemyKilledText->text = std::to_string(enemyKilled) + "/" + std::to_string(totalEnemies);
  SetLabelNumber(headShotText, headShots);
  SetLabelNumber(shieldCountText, Prefs::GetInt(keys::kShieldCount));
}

void GameManager::UpdatePlayerHealth(float hitPoints) {
  // The bar takes a share from 0 to 1 and full health is 100 points, so 50 points fill half of it.
  if (healthFillImage) healthFillImage->SetFillAmount(hitPoints / 100.f);
}

void GameManager::UpdateShieldHealth(float hitPoints) {
  if (shieldHalthFillImage) shieldHalthFillImage->SetFillAmount(hitPoints / 100.f);
}

void GameManager::OnEnemyKilled() {
  enemyKilled = engine::SaturatingAdd(enemyKilled, 1);
  UpdateText();
  // The kill that completes the mission lands with its reward (the sequence's first step runs
  // inside StartSequence).
  engine::PrefsTransaction tx;
  Prefs::AddInt(keys::kKills, 1);
  // One outcome per mission: later kills count, but neither pay again nor undo a failure.
  if (enemyKilled >= totalEnemies && outcome_ == Outcome::Undecided)
    StartSequence(ShowLevelComplete());
}

engine::Sequence GameManager::ShowLevelComplete() {
  outcome_ = Outcome::Completed;
  if (auto reward = RewardFor(Prefs::GetInt(keys::kSelectedLevelIndex))) {
    cashReward = reward->cash;
    goldReward = reward->gold;
  }
  cashReward = engine::SaturatingAdd(cashReward, int64_t{kHeadshotCash} * headShots);
  goldReward = engine::SaturatingAdd(goldReward, int64_t{kHeadshotGold} * headShots);
  {
    // The reward and the unlocks land together: never paid without the next mission open.
    engine::PrefsTransaction tx;
    Prefs::AddInt(keys::kCash, cashReward);
    Prefs::AddInt(keys::kGold, goldReward);
    // Widened so that the largest saved number still names a next mission.
    const int64_t next = int64_t{Prefs::GetInt(keys::kSelectedLevelIndex)} + 1;
    Prefs::SetInt("LEVEL-" + std::to_string(next), 1);
    // A mode opens once its first mission is open, whichever mission was just played.
    for (int mode = 2; mode <= core::kModeCount; ++mode)
      if (Prefs::GetInt(core::LevelKey(core::FirstMissionOfMode(mode))) == 1)
        Prefs::SetInt(core::ModeKey(mode), 1);
  }
  SetLabelNumber(cashRewardText, cashReward);
  SetLabelNumber(goldRewardText, goldReward);

  co_await engine::Wait(2.0);
  Prefs::AddInt(keys::kTotalHeadshots, headShots);
  if (leaving_) co_return;  // time must keep running for the scene being loaded
  ShowPanel(levelCompletePanel);
  SetTimeScale(0);
}

engine::Sequence GameManager::ShowLevelFail() {
  // Runs on the player character's component, so this controller may be gone by the end.
  if (outcome_ != Outcome::Undecided) co_return;  // completed (or already failing)
  outcome_ = Outcome::Failed;
  engine::Weak<GameManager> self(this);
  co_await engine::Wait(0.5);
  if (!self) co_return;
  {
    engine::PrefsTransaction tx;
    Prefs::AddInt(keys::kPlayerDeath, 1);
    Prefs::AddInt(keys::kTotalHeadshots, headShots);
  }
  if (leaving_) co_return;  // time must keep running for the scene being loaded
  ShowPanel(levelFailPanel);
  SetTimeScale(0);
}

void GameManager::GiveDoubleReward() {
  engine::Log::Write(core::log_lines::kVideoOffer);
  GiveDoubleRewardSuccess();
}

void GameManager::GiveDoubleRewardSuccess() {
  {
    engine::PrefsTransaction tx;
    Prefs::AddInt(keys::kCash, cashReward);
    Prefs::AddInt(keys::kGold, goldReward);
  }
  SetLabelNumber(cashRewardText, 2 * int64_t{cashReward});
  SetLabelNumber(goldRewardText, 2 * int64_t{goldReward});
  if (doubleRewardButton) doubleRewardButton->interactable = false;
}

// The name is taken by value because the sequence goes on after its caller has returned. leaving_
// is raised before the first wait, so an outcome sequence waking meanwhile already sees it.
engine::Sequence GameManager::ShowLoading(std::string sceneName) {
  leaving_ = true;
  // The additive "Mode-1" asked for at creation may still be waiting; one load at a time.
  while (engine::SceneManager::LoadPending()) co_await engine::NextFrame();
  auto op = engine::SceneManager::LoadSceneAsync(sceneName);
  ShowPanel(loadingPanel);
  while (!op->isDone) co_await engine::NextFrame();
}

void GameManager::LeaveTo(const char* sceneName) {
  // The time scale is engine-wide and may be 0 from a pause or outcome panel; left so, it would
  // carry over into the next scene.
  SetTimeScale(1);
  StartSequence(ShowLoading(sceneName));
}

void GameManager::_PauseButton() {
  ShowPanel(pausePanel);
  SetTimeScale(0);
}

void GameManager::_ResumeButton() {
  SetTimeScale(1);
  isShow = false;
  ShowPanel(gamePlayPanel);
  // ShowPanel has just hidden uiCanvas, which is in its list, so it has to be shown again
  // afterwards; _BackButton does the same.
  SetShown(uiCanvas, true);
}

void GameManager::_ResumeButton2() {
  SetShown(changeView, false);
}

void GameManager::_PlusButton() {
  ShowPanel(shopPanel);
  SetTimeScale(0);
}

void GameManager::_BackButton() {
  SetTimeScale(1);
  ShowPanel(gamePlayPanel);
  SetShown(uiCanvas, true);
}

void GameManager::_RestartButton() {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  LeaveTo(core::kGameScene);
}

void GameManager::_MainMenuButton() {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  LeaveTo(core::kMainMenuScene);
}

void GameManager::_NextButton() {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  ads::Ads::ShowInterstitial();
  SetTimeScale(1);
  // Saved before the load starts, so the flag is already there when the main menu scene comes up.
  Prefs::SetInt(keys::kNextButtonPressed, 1);
  StartSequence(ShowLoading(core::kMainMenuScene));
}

void GameManager::_ShieldButton() {
  ads::Ads::ShowInterstitial();
  const int32_t stock = Prefs::GetInt(keys::kShieldCount);
  // With a stock of 3 and no shield up, one is used and the label shows 2. With a shield already
  // up the stock is untouched. An empty stock is refilled instead, which does not raise a shield:
  // that takes another press.
  if (!isShieldOn && stock >= 1) {
    isShieldOn = true;
    SetPlayerShieldPoints(100.f);
    if (shieldHalthFillImage) shieldHalthFillImage->SetFillAmount(1.f);
    SetLabelNumber(shieldCountText, Prefs::AddInt(keys::kShieldCount, -1));
  } else if (stock <= 0) {
    _TenShields();
  }
}

void GameManager::_TenShields() {
  engine::Log::Write(core::log_lines::kVideoOffer);
  ads::Ads::ShowInterstitial();
  TenShieldsSuccess();
}

void GameManager::TenShieldsSuccess() {
  // Adds 5 to whatever is held, so an empty stock then reads 5.
  Prefs::AddInt(keys::kShieldCount, 5);
  UpdateText();
}

void GameManager::_DoubleRewardButton() {
  isDoubleReward = true;
}

void GameManager::_WatchVideoButton() {
  getTwoShields = true;
}

void GameManager::_MegaBundle() {}

void GameManager::SetPlayerShieldPoints(float points) {
  // Without a player object, or with one lacking the character component, the points go nowhere
  // and the caller carries on.
  if (auto* player = fpsPlayer ? fpsPlayer->GetComponent<kit::PlayerCharacter>() : nullptr)
    player->shieldPoints = points;
}

}  // namespace mission
