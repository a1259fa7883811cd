#include "app/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/frame_rate.h"
#include "engine/ui.h"

namespace app {
namespace {

constexpr double kUnknownRefreshHz = 60.0;
// Frames this much shorter than the display's, this many in a row, mean vsync does not hold.
constexpr double kFastFraction = 0.75;
constexpr int kFastFramesToDistrustVsync = 30;
constexpr double kMeasureSeconds = 0.5;
const auto kSpinTail = std::chrono::microseconds(1000);

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

double FrameInterval(int cap, double refreshHz) {
  double display = refreshHz > 0 ? refreshHz : kUnknownRefreshHz;
  double hz = cap > 0 ? std::min(double(cap), display) : display;
  return 1.0 / hz;
}

// With a previous start of 1.000 and an interval of 0.010, a `now` of 1.015 still gives 1.010: no
// wait, and the schedule is kept. At 1.030 the frame is too late and the schedule restarts from
// there.
double NextFrameStart(double previousStart, double now, double interval) {
  double due = previousStart + interval;
  return due < now - interval ? now : due;
}

void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  auto now = std::chrono::steady_clock::now();
  if (deadline - now > kSpinTail) std::this_thread::sleep_for(deadline - now - kSpinTail);
  while (std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

PacerClock SteadyPacerClock() {
  PacerClock c;
  c.now = [] { return std::chrono::steady_clock::now(); };
  c.waitUntil = [](PacerClock::TimePoint deadline, bool precise) {
    if (precise)
      SleepUntil(deadline);
    else
      std::this_thread::sleep_until(deadline);
  };
  return c;
}

void FramePacer::EndFrame(engine::FramePacing pacing, double refreshHz) {
  Clock::time_point now = clock_.now();
  if (!started_) {
    started_ = true;
    start_ = windowStart_ = nextStart_ = lastWake_ = now;
    presentedSinceEnd_ = false;
    return;
  }
  if (double window = Seconds(now - windowStart_); window >= kMeasureSeconds) {
    fps_ = windowFrames_ / window;
    windowFrames_ = 0;
    windowStart_ = now;
  }

  const bool presented = presentedSinceEnd_;
  presentedSinceEnd_ = false;
  double display = FrameInterval(engine::FrameRate::kDisplay, refreshHz);
  double interval = FrameInterval(engine::FrameRate::cap, refreshHz);
  bool wait = pacing == engine::FramePacing::App;
  if (pacing == engine::FramePacing::Display) {
    // Some drivers accept a swap interval and never wait: trust what the clock shows.
    if (presented && !vsyncIgnored_) {
      bool fast = Seconds(now - lastWake_) < kFastFraction * display;
      fastFrames_ = fast ? fastFrames_ + 1 : 0;
      if (fastFrames_ >= kFastFramesToDistrustVsync) {
        vsyncIgnored_ = true;
        std::fprintf(stderr, "outpost: vsync does not hold; pacing frames to %.0f Hz\n",
                     1.0 / display);
      }
    }
    // A frame that presented nothing did not wait for the display either.
    wait = vsyncIgnored_ || interval > display * 1.01 || !presented;
  }
  if (!wait) {
    nextStart_ = lastWake_ = now;
    return;
  }
  double next = NextFrameStart(Seconds(nextStart_ - start_), Seconds(now - start_), interval);
  nextStart_ =
      start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next));
  // A frame that presented nothing needs no precise wake-up: spare the spin.
  clock_.waitUntil(nextStart_, presented);
  lastWake_ = clock_.now();
}

namespace {

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  // Without this overload the template would hash the string object's own bytes instead of its
  // text. The length goes first, so "ab" then "c" differs from "a" then "bc".
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
};

}  // namespace

// Anything new that a frame shows must be added here, or a change to it will not trigger a redraw
// at once. Meshes and textures add their version, which tells apart changed contents behind the
// same pointer.
uint64_t FrameSignature(const engine::FrameView& view, int screenWidth, int screenHeight) {
  Hasher h;
  h.Add(screenWidth);
  h.Add(screenHeight);
  h.Add(view.hasCamera);
  h.Add(view.view);
  h.Add(view.fieldOfView);
  h.Add(view.nearClip);
  h.Add(view.farClip);
  h.Add(view.clearColor);
  h.Add(view.lightDirection);
  h.Add(view.lightColor);
  h.Add(view.ambient);
  h.Add(view.fog);
  h.Add(view.fogColor);
  h.Add(view.fogStart);
  h.Add(view.fogEnd);
  h.Add(view.quality);
  h.Add(view.items.size());
  for (const engine::DrawItem& item : view.items) {
    h.Add(item.mesh);
    if (item.mesh) {
      h.Add(item.mesh->id);
      h.Add(item.mesh->version);
    }
    h.Add(item.model);
    h.Add(item.materialCount);
    for (size_t i = 0; item.materials && i < item.materialCount; ++i) {
      const engine::Material& m = item.materials[i];
      h.Add(m.color);
      h.Add(m.mainTexture.get());
      if (m.mainTexture) h.Add(m.mainTexture->version);
      h.Add(m.mainTextureScale);
      h.Add(m.unlit);
      h.Add(m.emission);
    }
  }
  h.Add(view.ui.size());
  for (const engine::UIDrawItem& u : view.ui) {
    h.Add(u.kind);
    h.Add(u.rect);
    h.Add(u.clip);
    h.Add(u.color);
    h.Add(u.texture);
    if (u.texture) h.Add(u.texture->version);
    h.Add(u.fillAmount);
    h.Add(u.rotationDeg);
    h.Add(u.circle);
    h.Add(u.text);
    h.Add(u.fontSize);
    h.Add(u.align);
    h.Add(u.caretIndex);
  }
  return h.h;
}

bool RedrawGate::ShouldDraw(uint64_t signature, double now) {
  if (!drawnOnce_ || signature != last_) {
    drawnOnce_ = true;
    last_ = signature;
    changedAt_ = drawnAt_ = now;
    return true;
  }
  // After a change at 10 s, each frame is drawn until 12 s; from then on a frame is drawn once 1/6
  // s has passed since the last drawn one.
  if (now - changedAt_ < kSettleSeconds || now - drawnAt_ >= 1.0 / kQuietHz) {
    drawnAt_ = now;
    return true;
  }
  return false;
}

void AddFrameRate(engine::FrameView& view, double fps, int screenWidth, int screenHeight) {
  if (!engine::FrameRate::show || fps <= 0) return;
  float scale = engine::CanvasScale(screenWidth, screenHeight);
  engine::UIDrawItem back;
  back.kind = engine::UIDrawItem::Kind::Quad;
  // Below the move stick's reach, clear of the bars and labels along the top.
  const float w = std::max(60.f, 110.f * scale), h = std::max(20.f, 34.f * scale);
  const float margin = 4.f * scale;
  back.rect = {margin, float(screenHeight) - h - margin, w, h};
  back.clip = {0, 0, float(screenWidth), float(screenHeight)};
  back.color = {0.f, 0.f, 0.f, 0.55f};
  engine::UIDrawItem text = back;
  text.kind = engine::UIDrawItem::Kind::Text;
  text.color = {1.f, 1.f, 1.f, 1.f};
  text.fontSize = std::max(14.f, 22.f * scale);
  text.align = engine::TextAlign::Center;
  text.text = std::to_string(int(std::lround(fps))) + " fps";
  view.ui.push_back(back);
  view.ui.push_back(text);
}

}  // namespace app
