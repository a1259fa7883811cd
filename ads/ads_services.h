// The advertising services the app can install behind ads::Ads: a simulated one for the
// desktop build, a scripted one the automation driver answers, and none (--ads none), each
// behind the frequency cap that decides which interstitials are shown.
#pragma once
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "ads/ads.h"

namespace engine {
class GameObject;
}

namespace ads {

// How the simulated cards are drawn; the app hands in the menus' own colours and shapes, so
// the exit card looks like the game's quit panel. The defaults are plain colours.
struct CardLook {
  glm::vec4 shade{0.f, 0.f, 0.f, 0.55f};
  glm::vec4 card{0.16f, 0.19f, 0.24f, 0.95f};
  std::string cardTexture;  // a Resources name, "" for plain colour
  glm::vec4 text{0.96f, 0.96f, 0.94f, 1.f};
  glm::vec4 title{1.f, 0.82f, 0.25f, 1.f};  // an advert's title
  glm::vec4 neutral{0.35f, 0.38f, 0.42f, 1.f};
  glm::vec4 confirm{0.72f, 0.2f, 0.18f, 1.f};  // the exit card's YES
  glm::vec4 stay{0.2f, 0.62f, 0.3f, 1.f};      // the exit card's NO
  std::string buttonTexture;
  // Redraws the textured parts under `root` at their shown size, after the card is built and
  // each time its box is laid out for a kind (the menus' crisp rounded corners); may be empty.
  std::function<void(engine::GameObject* root)> shape;
};

// Full-screen advert cards drawn with the game's own widgets; the game pauses while one shows.
// With `closesItself` (headless runs, nobody to click) an interstitial closes after its time.
// The cards sit over every game canvas and under the menu focus ring, which moves over them.
std::unique_ptr<AdService> MakeSimulatedAds(bool closesItself = false, CardLook look = {});
// Requests wait for the driver's answer; interstitials are only counted.
std::unique_ptr<AdService> MakeScriptedAds();
// Every rewarded video is watched at once (the reward arrives next frame); no interstitials;
// the exit flow quits at once.
std::unique_ptr<AdService> MakeNoAds();

// How often interstitials may show, in real seconds of the session, as advert networks cap it.
struct InterstitialPacing {
  double quietStartSeconds = 120;  // none in the first two minutes
  double minGapSeconds = 180;      // no two within three minutes
};

// Whether an interstitial may show now: at a break in play (a panel has stopped it, or a panel
// is changing the scene; never during play), the quiet start is over and the last one shown
// (if any) is at least the gap ago.
bool MayShowInterstitial(const InterstitialPacing& pacing, double sessionSeconds,
                         std::optional<double> lastShownAt, bool atBreak);

// Puts the frequency cap in front of `inner`: every request is counted, and the interstitials
// requested in a frame are decided once, on the next frame (when the panel that asked has
// stopped play, or started a scene change such as Next, Restart or Main Menu, or neither), and
// forwarded only if MayShowInterstitial allows it. Rewarded videos and the exit flow pass
// straight through.
std::unique_ptr<AdService> MakePacedAds(std::unique_ptr<AdService> inner,
                                        InterstitialPacing pacing = {});

// The scripted service: counts requests and holds rewarded videos until answered.
class ScriptedAds : public AdService {
 public:
  // The newest one is what ScriptedAdsInstance returns, until it is destroyed.
  ScriptedAds();
  ~ScriptedAds() override;
  void ShowInterstitial() override;
  void RequestRewarded(RewardedKind kind, std::function<void()> onWatched) override;
  // Quits at once: automation has no one to confirm.
  void ExitFlow() override;

  // Answers the oldest waiting rewarded video: watched runs its callback (delivered on the
  // next frame), cancelled drops it. False when none is waiting.
  bool Answer(bool watched);
  // Rewarded videos waiting for an answer.
  size_t waiting() const { return waiting_.size(); }
  // Requests since this service was made.
  int interstitialCount() const { return interstitials_; }
  int rewardedCount() const { return rewarded_; }
  // Interstitials reaching this service count as shown: they close at once.
  AdCounts counts() const override { return {interstitials_, interstitials_, rewarded_}; }

 private:
  std::deque<std::function<void()>> waiting_;
  int interstitials_ = 0;
  int rewarded_ = 0;
};

// The scripted service made last and still alive, for the driver; nullptr when none.
ScriptedAds* ScriptedAdsInstance();

}  // namespace ads
