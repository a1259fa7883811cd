// The advertising bridge: game code calls Ads; the app installs the AdService behind it
// (simulated cards on the desktop, scripted in automation, none under --no-ads).
#pragma once
#include <functional>
#include <memory>

namespace engine {
class Component;
}

namespace ads {

// What a rewarded video asks for: kind 0 or 1, as the service's placements number them.
using RewardedKind = int;

// What a service was asked for and what it showed, since it was made.
struct AdCounts {
  int interstitialRequests = 0;
  int interstitialsShown = 0;
  int rewardedRequests = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // Shows an interstitial if one is available; returns at once.
  virtual void ShowInterstitial() = 0;
  // Shows a rewarded video; `onWatched` runs on the main thread in a later frame, only if the
  // video was watched to the end. Returns at once.
  virtual void RequestRewarded(RewardedKind kind, std::function<void()> onWatched) = 0;
  // Hands quitting over: the service may show its exit card, then quits the application.
  virtual void ExitFlow() = 0;
  // Requests and shown adverts so far; a service that keeps no count reports zeros.
  virtual AdCounts counts() const { return {}; }
};

struct Ads {
  // Installs the service in use; without one, interstitials show nothing and rewarded
  // videos are never watched.
  static void Install(std::unique_ptr<AdService> service);
  // The installed service, or nullptr; owned by Ads until the next Install.
  static AdService* service();
  // The installed service's ShowInterstitial; nothing without a service.
  static void ShowInterstitial();
  // `owner` is the component the callback belongs to: if it is destroyed before the video
  // ends, the callback is dropped.
  static void RequestRewardedVideo(RewardedKind kind, const engine::Component* owner,
                                   std::function<void()> onWatched);
  // The installed service's ExitFlow; nothing without a service.
  static void ExitFlow();
};

}  // namespace ads
