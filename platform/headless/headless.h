// Null devices for running without a window, GPU or sound card. The app installs them;
// the frame step is fixed at 1/60 s.
#pragma once
#include "engine/render.h"

namespace platform::headless {

constexpr double kFrameStep = 1.0 / 60.0;

// Draws nothing; keeps the last frame's view so tests can look at what would be drawn.
class NullRenderDevice : public engine::RenderDevice {
 public:
  void Render(const engine::FrameView& view) override;
  bool Screenshot(const std::string& pngPath) override;
  // The view of the last Render call (empty before the first).
  const engine::FrameView& lastFrame() const { return last_; }
  // Render calls since creation.
  int framesRendered() const { return frames_; }

 private:
  engine::FrameView last_;
  int frames_ = 0;
};

// Consumes a frame's worth of audio so voices end as they would with a device.
void DiscardAudio(double seconds);

}  // namespace platform::headless
