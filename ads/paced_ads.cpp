// The frequency cap in front of every advertising service: the game asks at its fixed points,
// and this decides which of those interstitials a player actually sees.
#include "ads/ads_services.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"

namespace ads {

bool MayShowInterstitial(const InterstitialPacing& pacing, double sessionSeconds,
                         std::optional<double> lastShownAt, bool atBreak) {
  if (!atBreak) return false;
  if (sessionSeconds < pacing.quietStartSeconds) return false;
  return !lastShownAt || sessionSeconds - *lastShownAt >= pacing.minGapSeconds;
}

namespace {

class PacedAds : public AdService {
 public:
  PacedAds(std::unique_ptr<AdService> inner, InterstitialPacing pacing)
      : state_(std::make_shared<State>()) {
    state_->inner = std::move(inner);
    state_->pacing = pacing;
  }

  void ShowInterstitial() override {
    ++state_->counts.interstitialRequests;
    if (state_->pending) return;
    state_->pending = true;
    // The panel that asks stops play only after its request (pause sets the time scale
    // afterwards), so the decision waits for the queued calls of the next frame.
    std::weak_ptr<State> weak = state_;
    engine::PostToMainThread(nullptr, [weak] {
      if (auto s = weak.lock()) s->Decide();
    });
  }

  void RequestRewarded(RewardedKind kind, std::function<void()> onWatched) override {
    ++state_->counts.rewardedRequests;
    if (state_->inner) state_->inner->RequestRewarded(kind, std::move(onWatched));
  }

  void ExitFlow() override {
    if (state_->inner) state_->inner->ExitFlow();
  }

  AdCounts counts() const override { return state_->counts; }

 private:
  struct State {
    std::unique_ptr<AdService> inner;
    InterstitialPacing pacing;
    AdCounts counts;
    std::optional<double> lastShownAt;
    bool pending = false;

    void Decide() {
      pending = false;
      double now = engine::Time::unscaledTime;
      // A panel that stops play, or one that leaves the scene (Next sets the time scale back
      // to 1 before its loading screen): the card then shows over the loading.
      bool atBreak = engine::Time::timeScale == 0 || engine::SceneManager::SceneChangePending();
      if (!MayShowInterstitial(pacing, now, lastShownAt, atBreak)) return;
      lastShownAt = now;
      ++counts.interstitialsShown;
      if (inner) inner->ShowInterstitial();
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<AdService> MakePacedAds(std::unique_ptr<AdService> inner,
                                        InterstitialPacing pacing) {
  return std::make_unique<PacedAds>(std::move(inner), pacing);
}

}  // namespace ads
