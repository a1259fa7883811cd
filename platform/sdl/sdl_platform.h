// The desktop platform on SDL2: window and GL context, renderer, input, audio and services.
// The app calls it once per frame (PollEvents, FrameDelta, renderer().Render); it feeds the
// engine's input and event system and draws what the engine gathers.
#pragma once
#include <memory>

#include "engine/render.h"
#include "engine/services.h"

union SDL_Event;

namespace platform::sdl {

struct Options {
  int width = 1280, height = 720;  // window size in window coordinates
  bool fullscreen = false;         // start in desktop fullscreen (F11 toggles)
  bool touch = false;              // start in touch mode (on-screen controls)
  bool vsync = true;
  bool preferGles = false;  // try OpenGL ES 3.0 before GL 3.3 core
};

class GlRenderer;
class InputTranslator;
class AudioDevice;

class SdlPlatform {
 public:
  SdlPlatform();
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens SDL video+audio+gamecontroller, the window and GL context, the audio device; false
  // with a clear message on stderr. No sound card only means silence.
  bool Open(const Options& options);
  // Closes everything Open made; paired with Open, safe to call twice.
  void Close();
  // Pumps SDL events: starts the input frame, feeds engine::Input and engine::EventSystem,
  // sets Screen::width/height to the drawable size in pixels.
  void PollEvents();
  // True once the window was closed or engine::Application::Quit() was called.
  bool quitRequested() const;
  // Real seconds since the previous call (or since Open), clamped to 0..0.1.
  double FrameDelta();
  // The GL renderer; Render() draws a FrameView and presents.
  engine::RenderDevice& renderer();
  // Services for engine::InstallPlatformServices: browser, screen saver, quit, quality.
  std::unique_ptr<engine::PlatformServices> MakeServices();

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
