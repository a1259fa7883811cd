// The advertising services the app can install behind ads::Ads: a simulated one for the
// desktop build, a scripted one the automation driver answers, and none (--no-ads).
#pragma once
#include <deque>
#include <functional>
#include <memory>

#include "ads/ads.h"

namespace ads {

// Full-screen advert cards drawn with the game's own widgets; the game pauses while one shows.
std::unique_ptr<AdService> MakeSimulatedAds();
// Requests wait for the driver's answer; interstitials are only counted.
std::unique_ptr<AdService> MakeScriptedAds();
// Every rewarded video is watched at once (the reward arrives next frame); no interstitials;
// the exit flow quits at once.
std::unique_ptr<AdService> MakeNoAds();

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

 private:
  std::deque<std::function<void()>> waiting_;
  int interstitials_ = 0;
  int rewarded_ = 0;
};

// The scripted service made last and still alive, for the driver; nullptr when none.
ScriptedAds* ScriptedAdsInstance();

}  // namespace ads
