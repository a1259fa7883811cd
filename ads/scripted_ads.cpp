/*
 * Two services that show no adverts: one counts requests and queues rewarded-video callbacks until
 * the driver answers them oldest first, the other runs a reward callback inside the request
 * itself.
 */
#include "ads/ads_services.h"
#include "engine/services.h"

namespace ads {
namespace {
ScriptedAds*& Live() {
  static ScriptedAds* live = nullptr;
  return live;
}
}  // namespace

ScriptedAds::ScriptedAds() {
  Live() = this;
}

ScriptedAds::~ScriptedAds() {
  // Ads::Install puts the new service in place before the old one is destroyed, so an older
  // service must leave a newer one's pointer alone.
  if (Live() == this) Live() = nullptr;
}

void ScriptedAds::ShowInterstitial() {
  ++interstitials_;
}

void ScriptedAds::RequestRewarded(RewardedKind, std::function<void()> onWatched) {
  ++rewarded_;
  waiting_.push_back(std::move(onWatched));
}

void ScriptedAds::ExitFlow() {
  engine::Application::Quit();
}

bool ScriptedAds::Answer(bool watched) {
  if (waiting_.empty()) return false;
  // The callback leaves the queue before it runs, so a request made from inside it simply joins
  // the back.
  std::function<void()> fn = std::move(waiting_.front());
  waiting_.pop_front();
  if (watched && fn) fn();
  return true;
}

std::unique_ptr<AdService> MakeScriptedAds() {
  return std::make_unique<ScriptedAds>();
}

ScriptedAds* ScriptedAdsInstance() {
  return Live();
}

namespace {
// --no-ads: nothing to watch, so every reward is earned at once.
class NoAds : public AdService {
 public:
  void ShowInterstitial() override {}
  void RequestRewarded(RewardedKind, std::function<void()> onWatched) override {
    if (onWatched) onWatched();
  }
  void ExitFlow() override { engine::Application::Quit(); }
};
}  // namespace

std::unique_ptr<AdService> MakeNoAds() {
  return std::make_unique<NoAds>();
}

}  // namespace ads
