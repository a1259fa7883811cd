#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/input.h"
#include "platform/web/page.h"

namespace platform::web {
namespace {

constexpr const char* kCanvas = "#canvas";
WebBackend* gOpen = nullptr;

// A short buzz where the browser can (phones); elsewhere nothing. Phones cannot vary the
// strength, so a stronger rumble buzzes longer.
EM_JS(void, outpost_vibrate, (int ms), {
  try {
    if (navigator.vibrate) navigator.vibrate(ms);
  } catch (e) {
    // refused (no user gesture yet, or turned off): no buzz
  }
});

int VibrationMs(float strength, float seconds) {
  return std::clamp(int(std::lround(double(strength) * seconds * 1000.0)), 10, 400);
}

// SDL's services with links handed to the page, which opens them in a new tab.
class WebServices : public engine::PlatformServices {
 public:
  explicit WebServices(std::unique_ptr<engine::PlatformServices> sdl) : sdl_(std::move(sdl)) {}
  bool OpenURL(const std::string& url) override {
    if (page::OpenLink(url)) return true;
    std::fprintf(stderr, "outpost: could not open %s\n", url.c_str());
    return false;
  }
  void SetScreenSaverAllowed(bool allowed) override { sdl_->SetScreenSaverAllowed(allowed); }
  void Quit() override { sdl_->Quit(); }
  void ApplyQuality(int level) override { sdl_->ApplyQuality(level); }

 private:
  std::unique_ptr<engine::PlatformServices> sdl_;
};

}  // namespace

// The ratio is capped first, then lowered further if the area is still too large. A 400x800 page
// at ratio 3 is held to 2 and gets 800x1600. A 1920x1080 page at ratio 2 would have four times the
// allowed area, so its ratio is multiplied by sqrt(1/4) and it gets 1920x1080.
void CanvasPixels(double cssWidth, double cssHeight, double devicePixelRatio, int& width,
                  int& height) {
  double ratio = std::clamp(devicePixelRatio, 0.25, kMaxPixelRatio);
  if (!std::isfinite(ratio)) ratio = 1;
  double area = cssWidth * cssHeight * ratio * ratio;
  if (area > kMaxCanvasPixels) ratio *= std::sqrt(kMaxCanvasPixels / area);
  width = std::max(1, int(std::lround(cssWidth * ratio)));
  height = std::max(1, int(std::lround(cssHeight * ratio)));
}

WebBackend* WebBackend::Current() {
  return gOpen;
}

WebBackend::WebBackend() = default;

WebBackend::~WebBackend() {
  Close();
}

bool WebBackend::Open(const engine::BackendOptions& options) {
  engine::BackendOptions o = options;
  o.preferGles = true;   // WebGL 2 is OpenGL ES 3.0
  o.fullscreen = false;  // only a tap may ask a page for fullscreen
  // The canvas is what is drawn, laid out and touched: SDL would take the page's size times
  // the whole pixel ratio, which the canvas may be capped below.
  sdl_.SetDrawableSizeSource([](int& w, int& h) {
    return emscripten_get_canvas_element_size(kCanvas, &w, &h) == EMSCRIPTEN_RESULT_SUCCESS;
  });
  if (!sdl_.Open(o)) return false;
  FitCanvas();
  // Shots and hits buzz the phone as they rumble a pad.
  engine::Input::SetRumbleMotor([this](float strength, float seconds) {
    sdl_.input().RumblePads(strength, seconds);
    outpost_vibrate(VibrationMs(strength, seconds));
  });
  started_ = true;
  gOpen = this;
  page::Started();
  return true;
}

void WebBackend::Close() {
  // Makes a repeated Close harmless, which matters because the destructor calls it again after an
  // explicit one.
  if (!started_) return;
  started_ = false;
  // A backend opened later may have taken the slot; it must stay current when this one closes.
  if (gOpen == this) gOpen = nullptr;
  sdl_.Close();
}

void WebBackend::FitCanvas() {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  // An element that is not laid out, such as a hidden one, measures zero; the canvas then keeps
  // its last size.
  if (cssW <= 0 || cssH <= 0) return;
  int want_w = 0, want_h = 0;
  CanvasPixels(cssW, cssH, emscripten_get_device_pixel_ratio(), want_w, want_h);
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  // Setting a canvas's size clears it even when the value is the same, so it is set only on a real
  // change.
  if (w != want_w || h != want_h) emscripten_set_canvas_element_size(kCanvas, want_w, want_h);
}

double WebBackend::cssPerPixel() const {
  double cssW = 0, cssH = 0;
  int w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  // An 800-pixel-wide canvas shown 400 CSS pixels wide gives 0.5.
  return w > 0 ? cssW / w : 1.0;
}

void WebBackend::PollEvents() {
  FitCanvas();
  sdl_.PollEvents();
  engine::Screen::pixelRatio = float(1.0 / std::max(0.01, cssPerPixel()));  // buffer px per CSS px
}

double WebBackend::FrameDelta() {
  return sdl_.FrameDelta();
}

engine::RenderDevice& WebBackend::renderer() {
  return sdl_.renderer();
}

void WebBackend::EndFrame(double seconds) {
  sdl_.EndFrame(seconds);
  page::FrameDone(engine::SceneManager::ActiveSceneName());
}

std::unique_ptr<engine::PlatformServices> WebBackend::MakeServices() {
  return std::make_unique<WebServices>(sdl_.MakeServices());
}

bool WebBackend::quitRequested() const {
  return sdl_.quitRequested();
}

bool WebBackend::UseFont(const std::string& path) {
  return sdl_.glRenderer().UseFontFile(path);
}

}  // namespace platform::web
