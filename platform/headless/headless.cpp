/*
 * Stands in for window, graphics and sound: frames are recorded instead of drawn, and audio is
 * taken from the mixer and dropped.
 */
#include "platform/headless/headless.h"

#include <cmath>
#include <cstdio>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/services.h"

namespace platform::headless {

void NullRenderDevice::Render(const engine::FrameView& view) {
  last_.items.clear();
  last_ = view;
  ++frames_;
}

bool NullRenderDevice::Screenshot(const std::string& pngPath) {
  std::fprintf(stderr, "screenshot %s: no window in headless mode (use the SDL offscreen driver)\n",
               pngPath.c_str());
  return false;
}

// The fraction of a frame left over is carried to the next call, so rounding never accumulates. At
// 44100 Hz, three calls of 0.01001 s (441.441 frames) discard 441, 441 and 442.
void DiscardAudio(double seconds) {
  static double carry = 0;
  double frames = seconds * engine::kAudioRate + carry;
  int whole = int(std::floor(frames));
  carry = frames - whole;
  engine::Audio::Mixer().Discard(whole);
}

bool HeadlessBackend::Open(const engine::BackendOptions& options) {
  if (options.touch) engine::Input::SetTouchMode(true);
  return true;
}

void HeadlessBackend::PollEvents() {
  engine::Input::BeginFrame();
}

// The caller owns the returned services.
std::unique_ptr<engine::PlatformServices> HeadlessBackend::MakeServices() {
  return std::make_unique<engine::NullPlatformServices>();
}

bool HeadlessBackend::quitRequested() const {
  return engine::Application::isQuitting();
}

}  // namespace platform::headless
