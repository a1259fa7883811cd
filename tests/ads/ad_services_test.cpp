#include <gtest/gtest.h>

#include <optional>

#include "ads/ads_services.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;

class Owner : public engine::Component {};

class AdsTest : public test_support::FreshProcessTest {
 protected:
  // The base reset comes first, since the scenes and the owner are built on the state it leaves.
  // The owner is created after the load, so it joins a scene that is already up.
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::SceneManager::Register("Menu", [](engine::Scene&) { GameObject::Create("Thing"); });
    engine::SceneManager::Register("Other", [](engine::Scene&) { GameObject::Create("Other"); });
    engine::SceneManager::LoadImmediately("Menu");
    owner = GameObject::Create("Owner")->AddComponent<Owner>();
  }
  void TearDown() override { FreshProcessTest::TearDown(); }
  // Steps are a sixtieth of a second, so 60 frames make one second and the counts in the tests
  // read as times.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0);
  }
  // Asks through the bridge, as the menus do.
  void Request() {
    ads::Ads::RequestRewardedVideo(0, owner, [this] { ++rewards; });
  }
  // Gives null when the object or its Button is missing, so a test that presses at once relies on
  // the card being up.
  static engine::Button* Button(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g ? g->GetComponent<engine::Button>() : nullptr;
  }

  // Not owned here: the object belongs to the engine's world, and a test that resets the world
  // must make a new one before asking again.
  Owner* owner = nullptr;
  int rewards = 0;
};

TEST_F(AdsTest, ScriptedRequestsWaitForTheirAnswerInOrder) {
  auto service = ads::MakeScriptedAds();
  ads::ScriptedAds* scripted = ads::ScriptedAdsInstance();
  ASSERT_EQ(scripted, service.get());
  // Install takes ownership by move, so the raw pointer was taken beforehand; it stays good until
  // another service, or null, is installed.
  ads::Ads::Install(std::move(service));
  ads::Ads::ShowInterstitial();
  ads::Ads::ShowInterstitial();
  Request();
  Request();
  Frames(5);
  EXPECT_EQ(rewards, 0);
  // Four requests were made but two wait: interstitials need no answer and are merely counted.
  EXPECT_EQ(scripted->waiting(), 2u);
  // Answers are used up one per request. The refusal pays nothing and the yes pays once, so two
  // answers bring the count to 1.
  EXPECT_TRUE(scripted->Answer(false));
  EXPECT_TRUE(scripted->Answer(true));
  EXPECT_EQ(rewards, 0);  // delivered on the next frame
  Frames(1);
  EXPECT_EQ(rewards, 1);
  // Nothing is left waiting, which Answer reports by returning false.
  EXPECT_FALSE(scripted->Answer(true));
  EXPECT_EQ(scripted->interstitialCount(), 2);
  EXPECT_EQ(scripted->rewardedCount(), 2);
  // Interstitials never stop the game in automation.
  EXPECT_FALSE(engine::Time::paused());
  ads::Ads::Install(nullptr);
  EXPECT_EQ(ads::ScriptedAdsInstance(), nullptr);
}

TEST_F(AdsTest, NoAdsPaysOnTheNextFrameUnlessTheOwnerIsGone) {
  ads::Ads::Install(ads::MakeNoAds());
  ads::Ads::ShowInterstitial();
  Request();
  // Even with no ad to watch, the payment is not made inside the call, so callers never see their
  // callback run before the request returns.
  EXPECT_EQ(rewards, 0);
  Frames(1);
  EXPECT_EQ(rewards, 1);
  Request();
  // The owner goes between the request and the frame that would pay, so the callback is dropped.
  // Three frames are run so that a late payment would show up too.
  GameObject::Destroy(owner->gameObject());
  Frames(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(GameObject::Find("AdCanvas"), nullptr);
  // With no card to confirm on, leaving quits at once.
  ads::Ads::ExitFlow();
  EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(AdsTest, SimulatedInterstitialPausesTheGameAndClosesOnlyAfterTwoSeconds) {
  ads::Ads::Install(ads::MakeSimulatedAds());
  ads::Ads::ShowInterstitial();
  ASSERT_NE(GameObject::Find("adCardPanel"), nullptr);
  EXPECT_TRUE(engine::Time::paused());
  // Game time must stand still while the card counts its own seconds, so the card cannot rely on
  // `Time::time`.
  double before = engine::Time::time;
  Frames(60);  // one second
  EXPECT_EQ(engine::Time::time, before);
  // Only one second has passed, so this press must do nothing.
  Button("adCloseButton")->Press();
  EXPECT_NE(GameObject::Find("adCardPanel"), nullptr);
  // 60 + 65 = 125 frames, about 2.08 seconds, just past the two-second lock.
  Frames(65);
  EXPECT_TRUE(Button("adCloseButton")->interactable);
  Button("adCloseButton")->Press();
  EXPECT_EQ(GameObject::Find("adCardPanel"), nullptr);
  EXPECT_FALSE(engine::Time::paused());
  Frames(1);
  EXPECT_GT(engine::Time::time, before);
}

TEST_F(AdsTest, SimulatedRewardedPaysAtTheEndAndNothingWhenClosedEarly) {
  ads::Ads::Install(ads::MakeSimulatedAds());
  Request();
  Frames(120);
  // At 120 frames, two seconds, closing is allowed but the video has not ended. The 400 frames
  // after it run well past the full length, so a reward that was only delayed would be caught.
  Button("adCloseButton")->Press();  // cancel before the end
  Frames(400);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(engine::Time::paused());

  Request();
  // 290 frames is about 4.83 seconds, just short of the end; 15 more make 305, about 5.08, which
  // pays and removes the card without a press.
  Frames(60 * 5 - 10);
  EXPECT_EQ(rewards, 0);
  EXPECT_NE(GameObject::Find("adCardPanel"), nullptr);
  Frames(15);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(GameObject::Find("adCardPanel"), nullptr);
  EXPECT_FALSE(engine::Time::paused());
}

TEST_F(AdsTest, SimulatedCardTakesThePointerAndSurvivesSceneLoads) {
  engine::Screen::width = 1280;
  engine::Screen::height = 720;
  // A game button under the card.
  auto* canvas = GameObject::Create("GameCanvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* b = GameObject::Create("GameButton", canvas);
  // Stretched over its canvas, this button would be the one hit at (20, 20) if the card did not
  // lie above it.
  b->AddComponent<engine::RectTransform>()->Stretch();
  b->AddComponent<engine::Image>();
  auto* gameButton = b->AddComponent<engine::Button>();
  Frames(1);
  ads::Ads::Install(ads::MakeSimulatedAds());
  ads::Ads::ShowInterstitial();
  Frames(1);
  EXPECT_NE(engine::EventSystem::SelectableAt({20, 20}), gameButton);
  engine::SceneManager::LoadScene("Other");
  // The load is asked for, not done on the spot, so frames must pass before the card's survival
  // means anything.
  Frames(2);
  ASSERT_NE(GameObject::Find("adCardPanel"), nullptr);
  // With the three frames before, 133 have passed, about 2.2 seconds, so the close button works by
  // now.
  Frames(130);
  Button("adCloseButton")->Press();
  EXPECT_FALSE(engine::Time::paused());
}

TEST_F(AdsTest, SimulatedExitCardQuitsOnlyWhenConfirmed) {
  ads::Ads::Install(ads::MakeSimulatedAds());
  ads::Ads::ExitFlow();
  Frames(2);
  EXPECT_EQ(GameObject::Find("adCloseButton"), nullptr);
  Button("adStayButton")->Press();
  EXPECT_FALSE(engine::Application::isQuitting());
  EXPECT_FALSE(engine::Time::paused());
  ads::Ads::ExitFlow();
  // Asked again while it shows (the back key that will close it), and a second request while
  // a card shows: one card, no warning for the first, none stacked.
  engine::Log::Clear();
  ads::Ads::ExitFlow();
  EXPECT_TRUE(engine::Log::Lines().empty());
  ads::Ads::ShowInterstitial();
  EXPECT_NE(Button("adStayButton"), nullptr);
  Button("adQuitButton")->Press();
  EXPECT_TRUE(engine::Application::isQuitting());
  EXPECT_FALSE(engine::Time::paused());
}

TEST_F(AdsTest, AWorldResetWhileACardShowsReleasesThePause) {
  ads::Ads::Install(ads::MakeSimulatedAds());
  Request();
  Frames(2);
  EXPECT_TRUE(engine::Time::paused());
  // The card's objects go with the world while the service stays installed, so the service has to
  // let go of the pause and forget the card, or the next request would find it busy.
  engine::ResetWorld();
  EXPECT_FALSE(engine::Time::paused());
  engine::SceneManager::LoadImmediately("Menu");
  owner = GameObject::Create("Owner")->AddComponent<Owner>();
  Request();  // the card is built again
  EXPECT_NE(GameObject::Find("adCardPanel"), nullptr);
}

TEST(AdPacingTest, InterstitialsShowOnlyOnStoppedPlayAfterTheQuietStartAndTheGap) {
  const ads::InterstitialPacing pacing;  // 120 s quiet start, 180 s gap
  // The rows sit on both sides of each limit, and both limits are inclusive: 379.9 - 200 = 179.9
  // is too soon, 380 - 200 = 180 shows. Without a last card only the quiet start counts.
  struct Case {
    double now;
    std::optional<double> last;
    bool stopped;
    bool shows;
  } cases[] = {
      {500, std::nullopt, false, false},  // in play: never
      {119.9, std::nullopt, true, false}, {120, std::nullopt, true, true},
      {379.9, 200.0, true, false},        {380, 200.0, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ads::MayShowInterstitial(pacing, c.now, c.last, c.stopped), c.shows)
        << "at " << c.now << " s, stopped " << c.stopped;
}

TEST_F(AdsTest, PacedServiceCountsEveryRequestAndForwardsOnlyWhatMayShow) {
  ads::Ads::Install(ads::MakePacedAds(ads::MakeScriptedAds()));
  ads::ScriptedAds* inner = ads::ScriptedAdsInstance();
  auto counts = [] { return ads::Ads::service()->counts(); };
  // The pause panel asks first and stops play afterwards, in the same frame.
  auto pause = [] {
    // Play is still running at the time of this call, so the paced service has to judge the
    // request on the following frame rather than here.
    ads::Ads::ShowInterstitial();
    engine::Time::timeScale = 0;
    Frames(1);
  };
  auto resume = [] {
    engine::Time::timeScale = 1;
    Frames(1);
  };
  pause();
  EXPECT_EQ(counts().interstitialRequests, 1);
  EXPECT_EQ(counts().interstitialsShown, 0) << "none in the first two minutes";
  resume();
  // One long frame carries game time past the 120-second quiet start, leaving running play as the
  // only reason to refuse.
  engine::RunFrame(130.0);
  ads::Ads::ShowInterstitial();  // a shield press in play
  Frames(1);
  EXPECT_EQ(counts().interstitialsShown, 0) << "never during play";
  // Two requests of one stop (the shield refill asks twice) show one card.
  ads::Ads::ShowInterstitial();
  pause();
  // One from the first pause, one in play and two in this stop make 4 requests, of which one
  // reached the inner service.
  EXPECT_EQ(counts().interstitialRequests, 4);
  EXPECT_EQ(counts().interstitialsShown, 1);
  EXPECT_EQ(inner->interstitialCount(), 1);
  resume();
  engine::RunFrame(170.0);
  pause();
  EXPECT_EQ(counts().interstitialsShown, 1) << "the second within three minutes";
  resume();
  // 170 + 15 = 185 seconds since the last card, over the 180-second gap; the pauses between add no
  // game time.
  engine::RunFrame(15.0);
  pause();
  EXPECT_EQ(counts().interstitialsShown, 2);
  // Rewarded videos are the player's choice: straight through.
  Request();
  EXPECT_EQ(counts().rewardedRequests, 1);
  EXPECT_EQ(inner->waiting(), 1u);
}

TEST_F(AdsTest, PacedServiceShowsOneAtASceneChangeButNotAtAnAdditiveLoadInPlay) {
  engine::SceneManager::Register("Extra", [](engine::Scene&) {});
  ads::Ads::Install(ads::MakePacedAds(ads::MakeScriptedAds()));
  auto shown = [] { return ads::Ads::service()->counts().interstitialsShown; };
  engine::Time::timeScale = 1;
  // Next in its first two minutes: the scene changes, but the quiet start holds.
  ads::Ads::ShowInterstitial();
  engine::SceneManager::LoadSceneAsync("Other");
  Frames(3);
  EXPECT_EQ(shown(), 0);
  engine::RunFrame(130.0);
  // A scene added beside the one in play is no break.
  ads::Ads::ShowInterstitial();
  engine::SceneManager::LoadSceneAdditive("Extra");
  Frames(2);
  EXPECT_EQ(shown(), 0) << "never during play";
  // Next after the quiet start: it asks, sets the time scale to 1 and starts the load.
  ads::Ads::ShowInterstitial();
  engine::SceneManager::LoadSceneAsync("Menu");
  Frames(1);
  EXPECT_EQ(shown(), 1);
  Frames(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  // The next scene change within three minutes shows none.
  engine::RunFrame(60.0);
  ads::Ads::ShowInterstitial();
  engine::SceneManager::LoadScene("Other");
  Frames(2);
  EXPECT_EQ(shown(), 1);
}

TEST_F(AdsTest, HeadlessSimulatedInterstitialClosesByItself) {
  ads::Ads::Install(ads::MakeSimulatedAds(/*closesItself=*/true));
  ads::Ads::ShowInterstitial();
  // Still up after four seconds and gone after six, with no button pressed.
  Frames(60 * 4);
  EXPECT_NE(GameObject::Find("adCardPanel"), nullptr);
  Frames(60 * 2);
  EXPECT_EQ(GameObject::Find("adCardPanel"), nullptr);
  EXPECT_FALSE(engine::Time::paused());
}

}  // namespace
