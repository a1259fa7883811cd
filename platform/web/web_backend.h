// The browser backend: the SDL backend on an HTML canvas, plus what only a page has. The app
// calls it through engine::Backend once per frame from the browser's main loop; it calls the
// page (platform/web/page/page.js) to size the canvas, push the save folder to IndexedDB and
// open links.
#pragma once
#include <memory>
#include <string>

#include "engine/backend.h"
#include "platform/sdl/sdl_platform.h"

namespace platform::web {

// Largest canvas pixel size per CSS pixel, and largest canvas area, so phones with dense
// screens keep their frame rate.
inline constexpr double kMaxPixelRatio = 2.0;
inline constexpr double kMaxCanvasPixels = 1920.0 * 1080.0;

// Canvas pixel size for a CSS size and device pixel ratio under the caps above (at least 1×1).
void CanvasPixels(double cssWidth, double cssHeight, double devicePixelRatio, int& width,
                  int& height);

class WebBackend : public engine::Backend {
 public:
  WebBackend();
  ~WebBackend() override;

  // Opens the SDL window on the page's canvas (WebGL 2) and sizes it to the page.
  bool Open(const engine::BackendOptions& options) override;
  void Close() override;
  // Fits the canvas to the page (resize, rotation, pixel ratio), then pumps SDL events.
  void PollEvents() override;
  double FrameDelta() override;
  bool drawsFrames() const override { return true; }
  engine::RenderDevice& renderer() override;
  // Pushes the frame's save writes to IndexedDB (at most one push at a time, in order).
  void EndFrame(double seconds) override;
  // SDL's services, but links open in a new tab with no way back to the page.
  std::unique_ptr<engine::PlatformServices> MakeServices() override;
  bool quitRequested() const override;
  // The browser calls each frame; nothing may block.
  engine::FramePacing pacing() const override { return engine::FramePacing::Host; }
  double refreshRate() const override { return 0; }

  // The backend that is open, or nullptr (the page's calls into the game go through it).
  static WebBackend* Current();
  // Switches text to the font file at `path` (already in the virtual file system).
  bool UseFont(const std::string& path);
  // Factor from canvas pixels to CSS pixels (1 / the pixel ratio in use).
  double cssPerPixel() const;

 private:
  void FitCanvas();
  sdl::SdlPlatform sdl_;
  bool started_ = false;
};

}  // namespace platform::web
