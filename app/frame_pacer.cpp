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

double NextFrameStart(double previousStart, double now, double interval) {
  double due = previousStart + interval;
  return due < now - interval ? now : due;
}

void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  auto now = std::chrono::steady_clock::now();
  if (deadline - now > kSpinTail) std::this_thread::sleep_for(deadline - now - kSpinTail);
  while (std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

void FramePacer::EndFrame(engine::FramePacing pacing, double refreshHz) {
  Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    start_ = windowStart_ = nextStart_ = lastWake_ = now;
    return;
  }
  ++windowFrames_;
  if (double window = Seconds(now - windowStart_); window >= kMeasureSeconds) {
    fps_ = windowFrames_ / window;
    windowFrames_ = 0;
    windowStart_ = now;
  }

  double display = FrameInterval(engine::FrameRate::kDisplay, refreshHz);
  double interval = FrameInterval(engine::FrameRate::cap, refreshHz);
  bool wait = pacing == engine::FramePacing::App;
  if (pacing == engine::FramePacing::Display) {
    // Some drivers accept a swap interval and never wait: trust what the clock shows.
    if (!vsyncIgnored_) {
      bool fast = Seconds(now - lastWake_) < kFastFraction * display;
      fastFrames_ = fast ? fastFrames_ + 1 : 0;
      if (fastFrames_ >= kFastFramesToDistrustVsync) {
        vsyncIgnored_ = true;
        std::fprintf(stderr, "outpost: vsync does not hold; pacing frames to %.0f Hz\n",
                     1.0 / display);
      }
    }
    wait = vsyncIgnored_ || interval > display * 1.01;
  }
  if (!wait) {
    nextStart_ = lastWake_ = now;
    return;
  }
  double next = NextFrameStart(Seconds(nextStart_ - start_), Seconds(now - start_), interval);
  nextStart_ =
      start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next));
  SleepUntil(nextStart_);
  lastWake_ = Clock::now();
}

void AddFrameRate(engine::FrameView& view, double fps, int screenWidth, int screenHeight) {
  if (!engine::FrameRate::show || fps <= 0) return;
  float scale = engine::CanvasScale(screenWidth, screenHeight);
  engine::UIDrawItem back;
  back.kind = engine::UIDrawItem::Kind::Quad;
  back.rect = {0, 0, std::max(60.f, 110.f * scale), std::max(20.f, 34.f * scale)};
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
