// What a platform backend gives the app. The app calls the backend (open once, then each frame
// poll events, frame time, render, end of frame; close once); the backend calls nothing of the
// app and only feeds the engine's Input, EventSystem and Screen size.
#pragma once
#include <memory>

#include "engine/render.h"
#include "engine/services.h"

namespace engine {

// What the app asks for when opening a backend; a backend ignores what it has no use for.
struct BackendOptions {
  int width = 1280, height = 720;  // window size in window coordinates
  bool fullscreen = false;         // start in desktop fullscreen (F11 toggles)
  bool touch = false;              // start in touch mode (on-screen controls)
  bool vsync = true;               // ask for vsync; pacing() says whether it took
  bool preferGles = false;         // try OpenGL ES 3.0 before GL 3.3 core
};

// Who waits between two frames.
enum class FramePacing {
  None,     // nobody: frames run back to back (headless, automation)
  Display,  // presenting waits for the display's refresh (vsync in effect)
  Host,     // the host calls each frame at its own pace (a browser's main loop); never block
  App,      // nothing waits: the app sleeps to the refresh rate or the frame-rate cap itself
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the window, context and devices; false with a clear message on stderr.
  virtual bool Open(const BackendOptions& options) = 0;
  // Closes everything Open made; paired with Open, safe to call twice.
  virtual void Close() = 0;

  // Starts the input frame and feeds Input, EventSystem and Screen::width/height (pixels).
  virtual void PollEvents() = 0;
  // Real seconds since the previous call, clamped to 0..0.1 (headless: the fixed step).
  virtual double FrameDelta() = 0;
  // False when nothing is shown: the app then skips gathering and rendering a FrameView.
  virtual bool drawsFrames() const = 0;
  // The device that draws and presents a FrameView; lives as long as the backend.
  virtual RenderDevice& renderer() = 0;
  // Called once per frame after the render step with the frame's real seconds.
  virtual void EndFrame(double seconds) = 0;

  // Services for InstallPlatformServices: browser, screen saver, quit, quality. They may
  // outlive Close and then do nothing.
  virtual std::unique_ptr<PlatformServices> MakeServices() = 0;
  // True once the window was closed or Application::Quit() was called.
  virtual bool quitRequested() const = 0;

  // Who paces frames, as known after Open.
  virtual FramePacing pacing() const = 0;
  // Refresh rate of the display showing the window, in Hz; 0 when unknown.
  virtual double refreshRate() const = 0;
};

}  // namespace engine
