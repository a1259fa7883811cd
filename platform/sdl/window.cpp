#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/services.h"
#include "engine/time.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/device_messages.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/input.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/services.h"
#include "platform/sdl/startup_trace.h"
#include "platform/sdl/window_size.h"

namespace platform::sdl {

struct SdlPlatform::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlStarted = false;
  bool gles = false;
  bool fullscreen = false;
  // Fullscreen the game made itself (a borderless window over the display) because no window
  // manager granted SDL's request; the window's place before it, to go back to.
  bool ownFullscreen = false;
  uint32_t fullscreenAskedAt = 0;  // SDL ticks of the request still waiting to be granted
  SDL_Rect windowed{};
  bool minimized = false, unfocused = false, background = false;
  bool pausePushed = false;
  bool quit = false;
  bool vsync = false;       // the swap interval took: presenting waits for the display
  bool firstFrame = false;  // clear to firstColor and present before the renderer loads
  glm::vec3 firstColor{0.f};
  std::function<bool(int&, int&)> drawableSource;
  uint64_t lastCounter = 0;
  double lastDelta = 1.0 / 60.0;
  double audioCarry = 0;
  GlRenderer renderer;
  InputTranslator input;
  AudioDevice audio;
  std::shared_ptr<SharedState> state = std::make_shared<SharedState>();

  // Creates the window and a context of one kind, shows the first frame, loads the renderer;
  // false (with `error`) if any of them fails.
  bool TryContext(const Options& o, bool es, std::string& error);
  // Clears the window's framebuffer to firstColor and presents it.
  void PresentFirstFrame();
  // The window's default framebuffer as the renderer sees it.
  GlSurface Surface(bool es);
  void DestroyWindow();
  // Window size (window coordinates) and drawable size (pixels) as they really are.
  void Sizes(int& ww, int& wh, int& pw, int& ph);
  // Lays the UI and the pointer out anew for the current size: sets Screen and the input scale.
  void UpdateScreen();
  float forcedPixelRatio = 0.f;  // OUTPOST_PIXEL_RATIO, 0 when unset
  void UpdatePause();
  // Once a fullscreen request has had time to be granted and was not, fills the display with a
  // borderless window instead.
  void CheckFullscreenGranted();
};

namespace {
// Held for the frame in which the window goes out of sight or loses focus: a mission pauses.
constexpr const char* kSuspend = "Suspend";

const char* KindName(bool es) {
  return es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

// A phone's screen on the desktop, for pictures and layout checks: OUTPOST_WINDOW=2532x1170
// opens the window at that size and OUTPOST_PIXEL_RATIO=3 lays the UI out for 3 pixels per
// CSS pixel. Nothing when unset or not numbers in range.
void PhoneOverrides(engine::BackendOptions& o, float& pixelRatio) {
  if (const char* size = std::getenv("OUTPOST_WINDOW"); size && *size) {
    std::string_view text = size;
    size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x != std::string_view::npos && engine::ParseWholeNumber(text.substr(0, x), w) &&
        engine::ParseWholeNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 &&
        h <= 8192) {
      o.width = int(w);
      o.height = int(h);
    }
  }
  double r = 0;
  if (const char* ratio = std::getenv("OUTPOST_PIXEL_RATIO"); ratio && *ratio)
    if (engine::ParseDecimalNumber(ratio, r) && r >= 0.5 && r <= 8) pixelRatio = float(r);
}

// Pixels per dp: the drawable-to-window ratio where the system scales windows, else the
// display's DPI against the desktop's 96, in quarter steps, 1 to 4.
float PixelRatioOf(SDL_Window* window, int windowWidth, int drawableWidth) {
  float ratio = windowWidth > 0 ? float(drawableWidth) / float(windowWidth) : 1.f;
  if (ratio < 1.05f) {
    float ddpi = 0.f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 &&
        std::isfinite(ddpi) && ddpi > 0.f)
      ratio = std::round(ddpi / 96.f * 4.f) / 4.f;
  }
  return std::clamp(ratio, 1.f, 4.f);
}
}  // namespace

bool SdlPlatform::Impl::TryContext(const Options& o, bool es, std::string& error) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The 3D view has its own depth buffer offscreen; the window needs none.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow("outpost", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(1, o.width), std::max(1, o.height), flags);
  if (!window) {
    error = std::string(KindName(es)) + " window: " + SDL_GetError();
    return false;
  }
  StartupMark("window");
  context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string(KindName(es)) + " context: " + SDL_GetError();
    DestroyWindow();
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  StartupMark("GL context");
  if (firstFrame) PresentFirstFrame();
  gles = es;
  std::string loadError;
  if (!renderer.Load(Surface(es), loadError)) {
    error = std::string(KindName(es)) + " renderer: " + loadError;
    renderer.Unload();
    DestroyWindow();
    return false;
  }
  StartupMark("renderer");
  fullscreen = o.fullscreen;
  ownFullscreen = false;
  windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width),
              std::max(1, o.height)};
  fullscreenAskedAt = fullscreen ? std::max<uint32_t>(1, SDL_GetTicks()) : 0;
  return true;
}

void SdlPlatform::Impl::PresentFirstFrame() {
  // Two entry points and a swap: no shader, so the driver has nothing to compile yet.
  using ClearColorFn = void (*)(float, float, float, float);
  using ClearFn = void (*)(unsigned);
  auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
  if (!clearColor || !clear) return;
  constexpr unsigned kColorBufferBit = 0x4000;  // GL_COLOR_BUFFER_BIT
  clearColor(firstColor.r, firstColor.g, firstColor.b, 1.f);
  clear(kColorBufferBit);
  SDL_GL_SwapWindow(window);
  StartupMark("first frame presented");
}

GlSurface SdlPlatform::Impl::Surface(bool es) {
  GlSurface s;
  s.gles = es;
  s.getProcAddress = [](const char* name) { return SDL_GL_GetProcAddress(name); };
  s.drawableSize = [this](int& w, int& h) {
    int ww = 0, wh = 0;
    Sizes(ww, wh, w, h);
  };
  s.present = [this] { SDL_GL_SwapWindow(window); };
  return s;
}

void SdlPlatform::Impl::DestroyWindow() {
  if (context) SDL_GL_DeleteContext(context);
  context = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
}

void SdlPlatform::Impl::Sizes(int& ww, int& wh, int& pw, int& ph) {
  ww = wh = pw = ph = 0;
  if (!window) return;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  int rw = 0, rh = 0;
  if (SystemWindowSize(window, rw, rh) && (rw != ww || rh != wh) && ww > 0 && wh > 0) {
    // Keep the pixel density SDL reports; take the size from the window system.
    pw = int(std::lround(double(pw) * rw / ww));
    ph = int(std::lround(double(ph) * rh / wh));
    ww = rw;
    wh = rh;
  }
  // A host that holds the buffer smaller than SDL reckons (SDL multiplies by the display's
  // whole pixel ratio) knows better: drawing, layout and touches must all use one size.
  int bw = 0, bh = 0;
  if (drawableSource && drawableSource(bw, bh) && bw > 0 && bh > 0) {
    pw = bw;
    ph = bh;
  }
}

void SdlPlatform::Impl::UpdateScreen() {
  if (!window) return;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  Sizes(ww, wh, pw, ph);
  if (pw > 0 && ph > 0) {
    engine::Screen::width = pw;
    engine::Screen::height = ph;
    engine::Screen::pixelRatio =
        forcedPixelRatio > 0.f ? forcedPixelRatio : PixelRatioOf(window, ww, pw);
  }
  input.SetScreen(ww, wh, pw, ph);
}

void SdlPlatform::Impl::CheckFullscreenGranted() {
  constexpr uint32_t kGrantMs = 300;  // a window manager answers well within this
  if (!window || !fullscreen || ownFullscreen || !fullscreenAskedAt) return;
  if (SDL_GetTicks() - fullscreenAskedAt < kGrantMs) return;
  fullscreenAskedAt = 0;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  Sizes(ww, wh, pw, ph);
  if (ww == bounds.w && wh == bounds.h) return;
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
  ownFullscreen = true;
  UpdateScreen();
}

void SdlPlatform::Impl::UpdatePause() {
  bool want = minimized || unfocused || background;
  if (want && !pausePushed) engine::Time::PushPause();
  if (!want && pausePushed) engine::Time::PopPause();
  pausePushed = want;
}

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}

SdlPlatform::~SdlPlatform() {
  Close();
}

bool SdlPlatform::Open(const Options& options) {
  Close();
  Impl& s = *impl_;
  // SDL's and ALSA's own lines go to the engine log; the game says below what it lacks.
  RouteDeviceMessages();
  // Video alone first: what the first frame needs; the rest starts once it shows.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "outpost: SDL video could not start: %s\n", SDL_GetError());
    return false;
  }
  s.sdlStarted = true;
  StartupMark("SDL video");

  Options chosen = options;
  PhoneOverrides(chosen, s.forcedPixelRatio);
  std::string errors;
  bool opened = false;
  for (bool es : {options.preferGles, !options.preferGles}) {
    std::string error;
    if (s.TryContext(chosen, es, error)) {
      opened = true;
      break;
    }
    errors += (errors.empty() ? "" : "; ") + error;
  }
  if (!opened) {
    std::fprintf(stderr, "outpost: no GL window could be opened (%s)\n", errors.c_str());
    Close();
    return false;
  }
  s.vsync = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0 && options.vsync;
  std::vector<std::string> missing;
  if (options.vsync && !s.vsync) {
    engine::Log::Write(std::string("vsync unavailable: ") + SDL_GetError());
    missing.push_back("vsync (the game paces its own frames)");
  }

  SDL_StopTextInput();  // SDL starts it by default; only a focused input field wants it
  s.input.SetApplyToSdl(true);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    engine::Log::Write(std::string("game controllers unavailable: ") + SDL_GetError());
    missing.push_back("game controllers (no pads)");
  }
  s.input.OpenControllers();
  StartupMark("game controllers");
  s.UpdateScreen();
  if (options.touch) engine::Input::SetTouchMode(true);
  // SDL turns the screen saver off on start; follow the game's sleep setting instead.
  if (engine::Screen::sleepTimeout() == engine::Screen::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();

  // Failure means silence; the voices are then advanced by PollEvents.
  if (!s.audio.Open() || s.audio.silent()) {
    engine::Log::Write("no sound device: " + s.audio.failureReason());
    missing.push_back("a sound device (no sound)");
  }
  StartupMark("audio device");
  FlushDeviceMessages();
  if (std::string line = RunsWithoutLine(missing); !line.empty())
    std::fprintf(stderr, "%s\n", line.c_str());

  s.quit = false;
  s.state->quit = false;
  s.state->prepareQuality = [this](int level) { impl_->renderer.PrepareQuality(level); };
  s.lastCounter = SDL_GetPerformanceCounter();
  return true;
}

void SdlPlatform::Close() {
  Impl& s = *impl_;
  s.state->prepareQuality = nullptr;
  if (s.window) {
    s.input.ReleaseAll();
    SDL_SetRelativeMouseMode(SDL_FALSE);
  }
  s.input.CloseControllers();
  s.audio.Close();
  if (s.context) {
    SDL_GL_MakeCurrent(s.window, s.context);
    s.renderer.Unload();
  }
  s.DestroyWindow();
  s.vsync = false;
  s.fullscreen = s.ownFullscreen = false;
  s.fullscreenAskedAt = 0;
  s.minimized = s.unfocused = s.background = false;
  s.UpdatePause();
  if (s.sdlStarted) SDL_Quit();
  s.sdlStarted = false;
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
  Impl& s = *impl_;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      s.quit = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      s.background = true;
      s.input.ReleaseAll();
      engine::Input::FeedButton(kSuspend);
      s.UpdatePause();
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      s.background = false;
      s.UpdatePause();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          s.quit = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          s.minimized = true;
          s.input.ReleaseAll();
          engine::Input::FeedButton(kSuspend);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          s.minimized = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          s.unfocused = true;
          s.input.ReleaseAll();
          engine::Input::FeedButton(kSuspend);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          s.unfocused = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          s.UpdateScreen();
          break;
        default:
          break;
      }
      s.UpdatePause();
      return;
    case SDL_KEYDOWN: {
      SDL_Scancode key = e.key.keysym.scancode;
      bool altEnter = (key == SDL_SCANCODE_RETURN) && (e.key.keysym.mod & KMOD_ALT);
      if (key == SDL_SCANCODE_F11 || altEnter) {
        if (!e.key.repeat) SetFullscreen(!s.fullscreen);
        return;
      }
      break;
    }
    default:
      break;
  }
  s.input.Handle(e);
}

void SdlPlatform::PollEvents() {
  Impl& s = *impl_;
  engine::Input::BeginFrame();
  FlushDeviceMessages();                           // what SDL's threads said since the last frame
  if (s.minimized || s.background) SDL_Delay(15);  // nothing to show: spare the CPU
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  s.CheckFullscreenGranted();
  s.UpdateScreen();
  s.input.FeedFrame(s.lastDelta);
  if (!s.audio.open()) {
    // No device pulls the mixer: advance the voices with real time instead.
    double frames = s.lastDelta * engine::kAudioRate + s.audioCarry;
    int whole = int(frames);
    s.audioCarry = frames - whole;
    engine::Audio::Mixer().Discard(whole);
  }
}

bool SdlPlatform::quitRequested() const {
  return impl_->quit || impl_->state->quit || engine::Application::isQuitting();
}

double SdlPlatform::FrameDelta() {
  Impl& s = *impl_;
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = s.lastCounter ? double(now - s.lastCounter) / double(SDL_GetPerformanceFrequency())
                            : 1.0 / 60.0;
  s.lastCounter = now;
  s.lastDelta = std::clamp(dt, 0.0, 0.1);
  return s.lastDelta;
}

engine::FramePacing SdlPlatform::pacing() const {
  return impl_->vsync ? engine::FramePacing::Display : engine::FramePacing::App;
}

double SdlPlatform::refreshRate() const {
  if (!impl_->window) return 0;
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? double(mode.refresh_rate) : 0;
}

void SdlPlatform::SetFirstFrameColor(glm::vec3 rgb) {
  impl_->firstFrame = true;
  impl_->firstColor = rgb;
}

void SdlPlatform::SetDrawableSizeSource(std::function<bool(int&, int&)> source) {
  impl_->drawableSource = std::move(source);
  impl_->UpdateScreen();
}

engine::RenderDevice& SdlPlatform::renderer() {
  return impl_->renderer;
}

std::unique_ptr<engine::PlatformServices> SdlPlatform::MakeServices() {
  return std::make_unique<SdlServices>(impl_->state);
}

GlRenderer& SdlPlatform::glRenderer() {
  return impl_->renderer;
}
InputTranslator& SdlPlatform::input() {
  return impl_->input;
}
AudioDevice& SdlPlatform::audio() {
  return impl_->audio;
}
bool SdlPlatform::isOpen() const {
  return impl_->window != nullptr;
}
bool SdlPlatform::gles() const {
  return impl_->gles;
}
bool SdlPlatform::fullscreen() const {
  return impl_->fullscreen;
}
bool SdlPlatform::holdsPause() const {
  return impl_->pausePushed;
}

void SdlPlatform::SetFullscreen(bool on) {
  Impl& s = *impl_;
  if (!s.window || on == s.fullscreen) return;
  if (!on && s.ownFullscreen) {
    SDL_SetWindowBordered(s.window, SDL_TRUE);
    SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
    SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    s.ownFullscreen = false;
    s.fullscreen = false;
    s.UpdateScreen();
    return;
  }
  if (on) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    s.Sizes(ww, wh, pw, ph);
    SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
    s.windowed.w = ww;
    s.windowed.h = wh;
  }
  if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, "outpost: fullscreen switch failed: %s\n", SDL_GetError());
    return;
  }
  s.fullscreen = on;
  s.fullscreenAskedAt = on ? std::max<uint32_t>(1, SDL_GetTicks()) : 0;
  s.UpdateScreen();
}

}  // namespace platform::sdl
