// The mission controller: rewards and unlocks, one outcome per mission, pause, shields, the
// double reward, interstitial requests and leaving the mission.
#include <gtest/gtest.h>

#include "ads/ads.h"
#include "mission_fixture.h"
#include "tests/support/failing_prefs.h"

namespace mission_test {
namespace {

class CountingAds : public ads::AdService {
 public:
  void ShowInterstitial() override { ++interstitials; }
  void RequestRewarded(ads::RewardedKind, std::function<void()>) override { ++rewarded; }
  void ExitFlow() override {}
  int interstitials = 0;
  int rewarded = 0;
};

class GameManagerTest : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    auto service = std::make_unique<CountingAds>();
    ads_ = service.get();
    ads::Ads::Install(std::move(service));
  }
  void TearDown() override {
    ads::Ads::Install(nullptr);
    MissionTest::TearDown();
  }
  // Mission `mission` of mode 1 (its own level object when it belongs to mode 1).
  MissionScene& LoadMission(int mission) {
    SetInt("SELECTEDMODEINDEX", 1);
    SetInt("SELECTEDLEVELINDEX", mission);
    return Load();
  }
  static void Kill(GameManager* gm, bool headshot = false) {
    if (headshot) gm->headShots += 1;
    gm->OnEnemyKilled();
  }
  static void Fail(const MissionScene& s) { s.owner->StartSequence(s.gm->ShowLevelFail()); }

  CountingAds* ads_ = nullptr;
};

TEST_F(GameManagerTest, CompletionPaysTableAndHeadshotsUnlocksAndShowsPanelAfterTwoSeconds) {
  struct Case {
    int mission, headshots, cash, gold;
  };
  const Case cases[] = {{1, 4, 250, 13},
                        {1, 3, 225, 11},
                        {3, 0, 150, 10},
                        {4, 0, 170, 12},
                        {28, 0, 430, 58},
                        {29, 1, 475, 62},
                        {30, 0, 500, 70},
                        // Outside the table: only the headshot bonus; the next key still unlocks.
                        {0, 2, 50, 4},
                        {31, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mission " + std::to_string(c.mission));
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
    SetInt("CASH", 100);
    SetInt("GOLD", 10);
    MissionScene& s = LoadMission(c.mission);
    s.gm->totalEnemies = 1;
    s.gm->headShots = c.headshots;
    Kill(s.gm);
    // Paid and unlocked at once, before the panel.
    EXPECT_EQ(Int("CASH"), 100 + c.cash);
    EXPECT_EQ(Int("GOLD"), 10 + c.gold);
    EXPECT_EQ(s.gm->cashRewardText->text, std::to_string(c.cash));
    EXPECT_EQ(s.gm->goldRewardText->text, std::to_string(c.gold));
    EXPECT_EQ(Int(("LEVEL-" + std::to_string(c.mission + 1)).c_str()), 1);
    EXPECT_EQ(Int("TOTALHEADSHOTS"), 0);
    Seconds(1.9);
    EXPECT_FALSE(s.gm->levelCompletePanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0);
    Seconds(0.2);
    EXPECT_TRUE(s.gm->levelCompletePanel->activeSelf());
    EXPECT_FALSE(s.gm->uiCanvas->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0);
    EXPECT_EQ(Int("TOTALHEADSHOTS"), c.headshots);
    EXPECT_EQ(Int("KILLS"), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("MODE-2"));
    engine::Time::timeScale = 1;
  }
}

TEST_F(GameManagerTest, ModesUnlockFromTheSavedFlagsAtEveryCompletion) {
  SetInt("LEVEL-11", 1);
  SetInt("LEVEL-21", 1);
  MissionScene& s = LoadMission(1);
  for (int i = 0; i < 3; ++i) Kill(s.gm);
  EXPECT_EQ(Int("MODE-2"), 1);
  EXPECT_EQ(Int("MODE-3"), 1);
}

TEST_F(GameManagerTest, LargestMissionNumberStillNamesTheNextKey) {
  MissionScene& s = LoadMission(2147483647);
  Kill(s.gm);
  EXPECT_EQ(Int("LEVEL-2147483648"), 1);
}

TEST_F(GameManagerTest, BalancesSaturateInsteadOfWrapping) {
  SetInt("CASH", 2147483600);
  MissionScene& s = LoadMission(30);
  s.gm->totalEnemies = 1;
  s.gm->headShots = 2147483647;
  Kill(s.gm);
  EXPECT_EQ(Int("CASH"), 2147483647);
  EXPECT_EQ(s.gm->cashRewardPaid(), 2147483647);
}

TEST_F(GameManagerTest, DoubleRewardPaysOnceThroughItsButton) {
  MissionScene& s = LoadMission(1);
  EXPECT_TRUE(s.gm->doubleRewardButton->interactable);
  for (int i = 0; i < 3; ++i) Kill(s.gm, /*headshot=*/true);
  Seconds(2.1);
  ASSERT_TRUE(s.gm->levelCompletePanel->activeSelf());
  s.gm->doubleRewardButton->AddListener("GiveDoubleReward", [&] { s.gm->GiveDoubleReward(); });
  s.gm->doubleRewardButton->Press();
  EXPECT_EQ(Int("CASH"), 450);
  EXPECT_EQ(Int("GOLD"), 22);
  EXPECT_EQ(s.gm->cashRewardText->text, "450");
  EXPECT_EQ(s.gm->goldRewardText->text, "22");
  EXPECT_FALSE(s.gm->doubleRewardButton->interactable);
  s.gm->doubleRewardButton->Press();
  EXPECT_EQ(Int("CASH"), 450);
  EXPECT_EQ(engine::Log::Count("showShipin"), 1);
  EXPECT_EQ(ads_->rewarded, 0);
}

TEST_F(GameManagerTest, KillsAfterTheTargetCountButPayNothingMore) {
  MissionScene& s = LoadMission(1);
  for (int i = 0; i < 3; ++i) Kill(s.gm);
  Seconds(0.5);
  Kill(s.gm);  // during the 2-second wait
  Seconds(2.0);
  Kill(s.gm);  // on the completion panel
  EXPECT_EQ(Int("CASH"), 150);
  EXPECT_EQ(Int("GOLD"), 5);
  EXPECT_EQ(Int("KILLS"), 5);
  EXPECT_EQ(s.gm->enemyKilledText->text, "5/3");
  EXPECT_EQ(s.gm->outcome(), GameManager::Outcome::Completed);
}

TEST_F(GameManagerTest, DeathDuringTheCompletionWaitLeavesTheCompletion) {
  MissionScene& s = LoadMission(1);
  s.gm->headShots = 1;
  for (int i = 0; i < 3; ++i) Kill(s.gm);
  Seconds(1.0);
  Fail(s);
  Seconds(1.2);
  EXPECT_TRUE(s.gm->levelCompletePanel->activeSelf());
  EXPECT_FALSE(s.gm->levelFailPanel->activeSelf());
  EXPECT_EQ(Int("PLAYERDEATH"), 0);
  EXPECT_EQ(Int("TOTALHEADSHOTS"), 1);
  EXPECT_EQ(Int("CASH"), 175);
}

TEST_F(GameManagerTest, KillReportAfterDeathPaysNothing) {
  MissionScene& s = LoadMission(1);
  s.gm->headShots = 2;
  Kill(s.gm);
  Kill(s.gm);
  Fail(s);
  Fail(s);  // a second start changes nothing
  Kill(s.gm);
  EXPECT_EQ(Int("CASH"), 0);
  EXPECT_FALSE(engine::Prefs::HasKey("LEVEL-2"));
  EXPECT_EQ(Int("KILLS"), 3);
  Seconds(0.4);
  EXPECT_FALSE(s.gm->levelFailPanel->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(s.gm->levelFailPanel->activeSelf());
  EXPECT_FALSE(s.gm->levelCompletePanel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 0.0);
  EXPECT_EQ(Int("PLAYERDEATH"), 1);
  EXPECT_EQ(Int("TOTALHEADSHOTS"), 2);
  EXPECT_EQ(s.gm->outcome(), GameManager::Outcome::Failed);
}

TEST_F(GameManagerTest, PauseHoldsTheCompletionWaitBack) {
  MissionScene& s = LoadMission(1);
  for (int i = 0; i < 3; ++i) Kill(s.gm);
  s.gm->_PauseButton();
  EXPECT_TRUE(s.gm->pausePanel->activeSelf());
  EXPECT_TRUE(s.gm->gamePlayPanel->activeSelf());
  EXPECT_FALSE(s.gm->uiCanvas->activeSelf());
  Seconds(5);
  EXPECT_FALSE(s.gm->levelCompletePanel->activeSelf());
  s.gm->_ResumeButton();
  EXPECT_TRUE(s.gm->uiCanvas->activeSelf());
  EXPECT_FALSE(s.gm->pausePanel->activeSelf());
  Seconds(2.1);
  EXPECT_TRUE(s.gm->levelCompletePanel->activeSelf());
}

TEST_F(GameManagerTest, ShieldsFromStockAndRefill) {
  SetInt("SHIELDCOUNT", 0);
  MissionScene& s = LoadMission(1);
  EXPECT_EQ(s.gm->shieldCountText->text, "0");
  s.gm->_ShieldButton();  // empty stock: refill only
  EXPECT_EQ(Int("SHIELDCOUNT"), 5);
  EXPECT_FALSE(s.gm->isShieldOn);
  EXPECT_EQ(s.gm->shieldCountText->text, "5");
  EXPECT_EQ(ads_->interstitials, 2);  // the shield button and the refill
  s.gm->_ShieldButton();
  EXPECT_TRUE(s.gm->isShieldOn);
  EXPECT_EQ(Int("SHIELDCOUNT"), 4);
  EXPECT_EQ(s.gm->shieldCountText->text, "4");
  EXPECT_EQ(s.gm->shieldHalthFillImage->fillAmount(), 1.f);
  s.gm->_ShieldButton();  // already on: only the advert
  EXPECT_EQ(Int("SHIELDCOUNT"), 4);
  EXPECT_EQ(ads_->interstitials, 4);
  EXPECT_EQ(engine::Log::Count("showShipin"), 1);
}

TEST_F(GameManagerTest, FirstResumeStopsPanelInterstitialsOnly) {
  MissionScene& s = LoadMission(1);
  s.gm->_PauseButton();
  EXPECT_EQ(ads_->interstitials, 1);
  s.gm->_ResumeButton();
  EXPECT_FALSE(s.gm->isShow);
  s.gm->_PauseButton();
  s.gm->_ResumeButton();
  s.gm->_PlusButton();
  EXPECT_EQ(engine::Time::timeScale, 0.0);
  s.gm->_BackButton();
  EXPECT_EQ(engine::Time::timeScale, 1.0);
  EXPECT_EQ(ads_->interstitials, 1);
  s.gm->_TenShields();
  EXPECT_EQ(ads_->interstitials, 2);
  s.gm->_ShieldButton();
  EXPECT_EQ(ads_->interstitials, 3);
  s.gm->_NextButton();
  EXPECT_EQ(ads_->interstitials, 4);
  EXPECT_EQ(Int("NEXTBUTTONPRESSED"), 1);
  Frames(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(GameManagerTest, LeavingWhilePausedRestoresTimeFirst) {
  MissionScene& s = LoadMission(2);
  s.gm->_PauseButton();
  s.gm->_MainMenuButton();
  EXPECT_EQ(engine::Time::timeScale, 1.0);
  EXPECT_TRUE(s.gm->loadingPanel->activeSelf());
  EXPECT_EQ(Int("NEXTBUTTONPRESSED"), 0);
  Frames(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
  EXPECT_FALSE(GameManager::Instance);
}

TEST_F(GameManagerTest, AWaitEndingWhileLeavingStopsNeitherTimeNorTheLoad) {
  // The completion's and the failure's last frame falls between the press and the load.
  for (bool completion : {true, false}) {
    SCOPED_TRACE(completion ? "completion" : "failure");
    engine::Time::timeScale = 1;
    MissionScene& s = LoadMission(1);
    s.gm->headShots = 1;
    if (completion) {
      for (int i = 0; i < 3; ++i) Kill(s.gm);
      Frames(119);  // one frame short of 2 s
    } else {
      Fail(s);
      Frames(29);  // one frame short of 0.5 s
    }
    s.gm->_PauseButton();
    s.gm->_MainMenuButton();
    Frames(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
    EXPECT_EQ(engine::Time::timeScale, 1.0);
    EXPECT_EQ(Int("TOTALHEADSHOTS"), 1);  // the mission's statistics still count
    EXPECT_EQ(Int("PLAYERDEATH"), completion ? 0 : 1);
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
  }
}

TEST_F(GameManagerTest, AMissionStartsInPlayWhateverTimeWasBefore) {
  engine::Time::timeScale = 0;  // a scene loaded straight over a stopped mission
  MissionScene& s = LoadMission(1);
  EXPECT_EQ(engine::Time::timeScale, 1.0);
  for (int i = 0; i < 3; ++i) Kill(s.gm);
  Seconds(2.1);
  EXPECT_TRUE(s.gm->levelCompletePanel->activeSelf());
}

TEST_F(GameManagerTest, RestartReplaysTheSameMission) {
  MissionScene& s = LoadMission(2);
  Kill(s.gm);
  s.gm->_PauseButton();
  s.gm->_RestartButton();  // in the first frames, while "Mode-1" may still be pending
  Frames(4);
  ASSERT_TRUE(GameManager::Instance);
  GameManager* again = GameManager::Instance.get();
  EXPECT_EQ(again->enemyKilled, 0);
  EXPECT_EQ(again->enemyKilledText->text, "0/6");
  EXPECT_EQ(engine::Time::timeScale, 1.0);
  EXPECT_EQ(engine::Log::Count("showChapin"), 3);  // pause, restart, the loading panel
}

TEST_F(GameManagerTest, BarsAndReloadOverlay) {
  MissionScene& s = LoadMission(1);
  s.gm->UpdatePlayerHealth(50.f);
  EXPECT_FLOAT_EQ(s.gm->healthFillImage->fillAmount(), 0.5f);
  s.gm->UpdatePlayerHealth(-20.f);
  EXPECT_FLOAT_EQ(s.gm->healthFillImage->fillAmount(), 0.f);
  s.gm->UpdateShieldHealth(160.f);
  EXPECT_FLOAT_EQ(s.gm->shieldHalthFillImage->fillAmount(), 1.f);
  s.gm->changeView->SetActive(true);
  s.gm->_ResumeButton2();
  EXPECT_FALSE(s.gm->changeView->activeSelf());
  s.gm->_DoubleRewardButton();
  s.gm->_WatchVideoButton();
  s.gm->_MegaBundle();
  EXPECT_TRUE(s.gm->isDoubleReward);
  EXPECT_TRUE(s.gm->getTwoShields);
  EXPECT_EQ(Int("CASH"), 0);
  EXPECT_EQ(Int("SHIELDCOUNT"), 0);
}

}  // namespace
// A process stopped anywhere in the kill that completes a mission (its count, the reward, the
// unlocks of the next mission and of mode 2), or in the double reward, keeps none of it.
TEST_F(GameManagerTest, ACompletionAndTheDoubleRewardLandWholeOrNotAtAll) {
  SetInt("CASH", 100);
  SetInt("LEVEL-11", 1);
  auto start = engine::Prefs::Store().All();
  MissionScene* s = nullptr;
  int writes = test_support::ExpectAllOrNothing(
      start,
      [&] {
        s = &LoadMission(10);
        s->gm->totalEnemies = 1;
      },
      [&] { Kill(s->gm); });
  EXPECT_EQ(writes, 5);  // KILLS, CASH, GOLD, LEVEL-11, MODE-2
  test_support::ExpectAllOrNothing(
      start,
      [&] {
        s = &LoadMission(1);
        s->gm->totalEnemies = 1;
        Kill(s->gm);
      },
      [&] { s->gm->GiveDoubleRewardSuccess(); });
}

}  // namespace mission_test
