// The desktop's platform services. Game code calls them through engine::Platform(); they reach
// SDL (browser, screen saver) and the platform's shared quit and quality state.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/services.h"

namespace platform::sdl {

// State the services share with the SdlPlatform that made them; either may outlive the other.
struct SharedState {
  std::atomic<bool> quit{false};
  std::atomic<int> quality{-1};
  // Set while the platform is open: prepares the renderer for a quality level.
  std::function<void(int)> prepareQuality;
};

class SdlServices : public engine::PlatformServices {
 public:
  explicit SdlServices(std::shared_ptr<SharedState> state) : state_(std::move(state)) {}
  // SDL_OpenURL hands the address to the desktop's opener directly (no shell involved).
  bool OpenURL(const std::string& url) override;
  void SetScreenSaverAllowed(bool allowed) override;
  void Quit() override;
  void ApplyQuality(int level) override;

 private:
  std::shared_ptr<SharedState> state_;
};

}  // namespace platform::sdl
