// The mission controller of the "Game" scene. The engine calls its lifecycle steps, the
// mission's buttons call its handlers, and the kit's rules call UpdatePlayerHealth,
// UpdateShieldHealth, OnEnemyKilled and ShowLevelFail; it calls Prefs, Ads and SceneManager.
#pragma once
#include <cstdint>
#include <string>

#include "engine/instance.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace mission {

class GameManager : public engine::Component {
 public:
  // The live controller of the loaded "Game" scene; none once that scene is gone.
  static engine::SingleInstance<GameManager> Instance;

  // Scene references, set by the scene builder.
  engine::GameObject* fpsPlayer = nullptr;      // carries the kit's player character
  engine::GameObject* uiCanvas = nullptr;       // HUD layer: hidden by every panel switch
  engine::GameObject* gamePlayPanel = nullptr;  // shown during play, stays under pause
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* levelCompletePanel = nullptr;
  engine::GameObject* levelFailPanel = nullptr;
  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* shopPanel = nullptr;
  engine::Text* enemyKilledText = nullptr;        // "kills/target"
  engine::Text* headShotText = nullptr;           // headshots in this mission
  engine::Text* cashRewardText = nullptr;         // cash paid for this mission
  engine::Text* goldRewardText = nullptr;         // gold paid for this mission
  engine::Text* shieldCountText = nullptr;        // shields in stock
  engine::Image* healthFillImage = nullptr;       // filled image: player health / 100
  engine::Image* shieldHalthFillImage = nullptr;  // filled image: shield points / 100
  engine::Button* doubleRewardButton = nullptr;   // usable until the double reward has paid

  int32_t headShots = 0;     // headshot kills in this mission (raised by the kit's rule)
  int32_t totalEnemies = 0;  // kill target, set by mission setup
  int32_t enemyKilled = 0;   // kills reported in this mission
  bool isShieldOn = false;   // a shield is active; cleared by the kit's damage rule
  bool getTwoShields = false;
  bool isDoubleReward = false;
  engine::GameObject* changeView = nullptr;  // reload overlay, hidden by _ResumeButton2
  bool isShow = true;                        // panel switches request an interstitial while true

  // HUD: kills/target, headshots, and the saved shield stock.
  void UpdateText();
  // Health bar fill = hitPoints / 100 (clamped to 0..1 by the bar).
  void UpdatePlayerHealth(float hitPoints);
  // Shield bar fill = hitPoints / 100.
  void UpdateShieldHealth(float hitPoints);
  // Counts one kill ("KILLS" too); the first kill that reaches the target starts the
  // completion, unless the mission has already failed.
  void OnEnemyKilled();
  // The failure sequence, not started: the caller (the kit's death rule) starts it on its own
  // component. Once started it waits 0.5 s, then counts the death and shows the failure
  // panel; it does nothing if the mission was already completed.
  engine::Sequence ShowLevelFail();

  // Shows the pause panel and stops time.
  void _PauseButton();
  // Time runs again, panel switches stop asking for interstitials, play shows with the HUD.
  void _ResumeButton();
  // Hides changeView.
  void _ResumeButton2();
  // Time runs again and "Game" loads anew, or "MainMenu" loads.
  void _RestartButton();
  void _MainMenuButton();
  // An interstitial, the next-button mark saved, time running, and "MainMenu" loads.
  void _NextButton();
  // Puts a shield on from the stock (100 points) unless one is on; with an empty stock it
  // runs _TenShields. An interstitial either way.
  void _ShieldButton();
  // Opens the shield shop and stops time; Back closes it and time runs again.
  void _PlusButton();
  void _BackButton();
  // After an interstitial, TenShieldsSuccess.
  void _TenShields();
  // Only set their flags (isDoubleReward, getTwoShields); they pay nothing.
  void _DoubleRewardButton();
  void _WatchVideoButton();
  // Not sold in this version: does nothing.
  void _MegaBundle();
  // Pays the mission's reward once more (bound to doubleRewardButton).
  void GiveDoubleReward();
  // Called by GiveDoubleReward: pays, shows twice the reward, makes the button unusable.
  void GiveDoubleRewardSuccess();
  // Called by _TenShields: adds 5 shields to the stock and refreshes the HUD.
  void TenShieldsSuccess();

  // What the mission came to: the first of completion and failure to start decides it.
  enum class Outcome { Undecided, Completed, Failed };
  Outcome outcome() const { return outcome_; }
  // The cash and gold one payment of this mission is worth (headshot bonus included).
  int32_t cashRewardPaid() const { return cashReward; }
  int32_t goldRewardPaid() const { return goldReward; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void MakeSingleton();
  // Hides uiCanvas and every panel but gamePlayPanel, then shows panelToShow.
  void ShowPanel(engine::GameObject* panelToShow);
  // Pays the reward and unlocks at once, waits 2 s, shows the completion panel.
  engine::Sequence ShowLevelComplete();
  // Loads sceneName asynchronously behind the loading panel.
  engine::Sequence ShowLoading(std::string sceneName);
  // Leaves the mission: time back to 1, then the loading sequence.
  void LeaveTo(const char* sceneName);
  // Sets the player character's shield points.
  void SetPlayerShieldPoints(float points);

  int32_t cashReward = 0;  // cash of one payment, headshot bonus included
  int32_t goldReward = 0;  // gold of one payment, headshot bonus included
  Outcome outcome_ = Outcome::Undecided;
  bool leaving_ = false;  // a load out of the mission has started: no panel stops time now
};

}  // namespace mission
