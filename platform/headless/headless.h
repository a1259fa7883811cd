// Null devices and the headless backend, for running without a window, GPU or sound card.
// The app opens a HeadlessBackend and calls it each frame like any backend; the frame step is
// fixed at 1/60 s and nothing is drawn.
#pragma once
#include "engine/backend.h"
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

// No window: input starts empty each frame, frames take the fixed step, audio is consumed as
// a device would, and quitting comes only from Application::Quit().
class HeadlessBackend : public engine::Backend {
 public:
  bool Open(const engine::BackendOptions& options) override;
  void Close() override {}
  void PollEvents() override;
  double FrameDelta() override { return kFrameStep; }
  bool drawsFrames() const override { return false; }
  engine::RenderDevice& renderer() override { return renderer_; }
  void EndFrame(double seconds) override { DiscardAudio(seconds); }
  std::unique_ptr<engine::PlatformServices> MakeServices() override;
  bool quitRequested() const override;
  engine::FramePacing pacing() const override { return engine::FramePacing::None; }
  double refreshRate() const override { return 0; }

 private:
  NullRenderDevice renderer_;
};

}  // namespace platform::headless
