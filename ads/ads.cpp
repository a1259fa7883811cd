#include "ads/ads.h"

#include "engine/object.h"
#include "engine/world.h"

namespace ads {
namespace {
std::unique_ptr<AdService>& Installed() {
  static std::unique_ptr<AdService> s;
  return s;
}
}  // namespace

void Ads::Install(std::unique_ptr<AdService> service) {
  Installed() = std::move(service);
}
AdService* Ads::service() {
  return Installed().get();
}

void Ads::ShowInterstitial() {
  if (auto* s = service()) s->ShowInterstitial();
}

void Ads::RequestRewardedVideo(RewardedKind kind, const engine::Component* owner,
                               std::function<void()> onWatched) {
  auto* s = service();
  if (!s) return;
  // The service may answer from any thread; the callback always runs queued on the main
  // thread and only while its owner lives.
  std::weak_ptr<engine::LifeToken> token;
  if (owner) token = owner->lifeToken();
  bool hasOwner = owner != nullptr;
  s->RequestRewarded(kind, [token, hasOwner, fn = std::move(onWatched)]() mutable {
    engine::PostToMainThread(nullptr, [token, hasOwner, fn]() {
      if (hasOwner) {
        auto t = token.lock();
        if (!t || !t->alive) return;
      }
      fn();
    });
  });
}

void Ads::ExitFlow() {
  if (auto* s = service()) s->ExitFlow();
}

}  // namespace ads
