// The desktop backend on SDL2: window and GL context, renderer, input, audio and services.
// The app calls it through engine::Backend once per frame (PollEvents, FrameDelta,
// renderer().Render); it feeds the engine's input and event system and draws what the engine
// gathers.
#pragma once
#include <functional>
#include <memory>

#include "engine/backend.h"
#include "engine/render.h"
#include "engine/services.h"

union SDL_Event;

namespace platform::sdl {

using Options = engine::BackendOptions;

class GlRenderer;
class InputTranslator;
class AudioDevice;

class SdlPlatform : public engine::Backend {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens SDL video, the window and GL context, then (the first frame shown where a colour was
  // set) the renderer, the game controllers and the audio device; false with a clear message
  // on stderr. No sound card only means silence, no controller support only no pads.
  bool Open(const Options& options) override;
  // Closes everything Open made; paired with Open, safe to call twice.
  void Close() override;
  // Pumps SDL events: starts the input frame, feeds engine::Input and engine::EventSystem,
  // sets Screen::width/height to the drawable size in pixels.
  void PollEvents() override;
  // True once the window was closed or engine::Application::Quit() was called.
  bool quitRequested() const override;
  // Real seconds since the previous call (or since Open), clamped to 0..0.1.
  double FrameDelta() override;
  // Always true: the window shows every frame.
  bool drawsFrames() const override { return true; }
  // The GL renderer; Render() draws a FrameView and presents.
  engine::RenderDevice& renderer() override;
  // Nothing to do: PollEvents already advances the voices when there is no audio device.
  void EndFrame(double) override {}
  // Services for engine::InstallPlatformServices: browser, screen saver, quit, quality.
  std::unique_ptr<engine::PlatformServices> MakeServices() override;
  // Display while vsync took, App otherwise (Xvfb and some drivers refuse it).
  engine::FramePacing pacing() const override;
  // The refresh rate of the window's display mode; 0 when SDL does not know it.
  double refreshRate() const override;

  // Shows the window cleared to `rgb` (0..1) as soon as its GL context exists, before the
  // renderer compiles anything: the app sets the boot screen's backdrop, so the first frame is
  // the boot screen's own colour. Takes effect at the next Open; without it the first frame
  // is the renderer's.
  void SetFirstFrameColor(glm::vec3 rgb);
  // Where the host keeps the drawing buffer at a size of its own (a page's canvas under a pixel
  // cap), `source` reports it in pixels (false: SDL's own size); the picture, the UI's layout
  // and the pointer's mapping all take that size. Empty: SDL's drawable size.
  void SetDrawableSizeSource(std::function<bool(int& width, int& height)> source);

  // ---- for tests, benchmarks and tools ----
  // Handles one event as PollEvents does (window events here, the rest to the input).
  void HandleEvent(const SDL_Event& e);
  GlRenderer& glRenderer();
  InputTranslator& input();
  AudioDevice& audio();
  bool isOpen() const;
  // True when the context is OpenGL ES (false: GL 3.3 core).
  bool gles() const;
  bool fullscreen() const;
  void SetFullscreen(bool on);
  // True while the platform holds the game's time paused (window minimised or unfocused).
  bool holdsPause() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sdl
