// Frame pacing for the app's loop: app::Frame asks RedrawGate whether a frame needs drawing,
// then calls FramePacer::EndFrame once per frame, which sleeps until the next frame is due
// when nobody else waits for the display. Nothing here sleeps for a host that paces frames
// itself (a browser).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/backend.h"
#include "engine/render.h"

namespace app {

// Seconds between frames for a cap (engine::FrameRate: 30, 60 or kDisplay) and the display's
// refresh in Hz (0 when unknown, taken as 60). A cap above the refresh gives the refresh.
double FrameInterval(int cap, double refreshHz);

// When the next frame may start, in seconds on one clock: `interval` after the previous start,
// or `now` when the frame ran more than an interval late (no burst of frames to catch up).
double NextFrameStart(double previousStart, double now, double interval);

// Sleeps the thread until `deadline`: most of the gap in the OS sleep, the last ~1 ms spinning,
// since OS sleeps overshoot by a fraction of a millisecond.
void SleepUntil(std::chrono::steady_clock::time_point deadline);

// Where a pacer reads the time and how it waits. The game's is the steady clock with real
// sleeps; a test gives its own, so pacing is checked without depending on a machine's load.
struct PacerClock {
  using TimePoint = std::chrono::steady_clock::time_point;
  std::function<TimePoint()> now;
  // Returns at or after `deadline`; `precise` asks for a wake-up close to it.
  std::function<void(TimePoint deadline, bool precise)> waitUntil;
};
// The steady clock, waiting with SleepUntil when precise and a plain sleep otherwise.
PacerClock SteadyPacerClock();

class FramePacer {
 public:
  // Paces on the steady clock.
  FramePacer() : FramePacer(SteadyPacerClock()) {}
  // Paces on `clock`.
  explicit FramePacer(PacerClock clock) : clock_(std::move(clock)) {}
  // Measures the frame and, unless `pacing` is None or Host, waits until the next frame is
  // due: always for App; for Display when the frame presented nothing, with a cap below the
  // refresh, or once vsync was seen not to hold (frames arriving far faster than the display).
  void EndFrame(engine::FramePacing pacing, double refreshHz);
  // Counts a frame that was drawn and presented (frames the redraw gate skips are not).
  void Presented() {
    ++windowFrames_;
    presentedSinceEnd_ = true;
  }
  // Frames presented per second over the last half second or so; 0 before that.
  double framesPerSecond() const { return fps_; }
  // True once frames said to wait for vsync came far faster than the display.
  bool vsyncIgnored() const { return vsyncIgnored_; }

 private:
  using Clock = std::chrono::steady_clock;
  PacerClock clock_;
  Clock::time_point start_{}, nextStart_{}, windowStart_{}, lastWake_{};
  bool started_ = false;
  int windowFrames_ = 0;
  bool presentedSinceEnd_ = false;
  int fastFrames_ = 0;
  bool vsyncIgnored_ = false;
  double fps_ = 0;
};

// A fingerprint of everything a frame shows except texture scrolling (a backdrop's slow
// drift): the camera and light, every mesh with its place and materials, every UI element.
uint64_t FrameSignature(const engine::FrameView& view, int screenWidth, int screenHeight);

// Lets a screen that is not changing draw less often: a frame showing anything new is drawn at
// once; once nothing but texture scrolling has changed for kSettleSeconds, frames are drawn
// kQuietHz times a second. Automation and screenshots never use it.
class RedrawGate {
 public:
  static constexpr double kSettleSeconds = 2.0;
  static constexpr double kQuietHz = 6.0;
  // Whether the frame with this signature, gathered at `now` (seconds on one clock), is drawn.
  bool ShouldDraw(uint64_t signature, double now);

 private:
  bool drawnOnce_ = false;
  uint64_t last_ = 0;
  double changedAt_ = 0, drawnAt_ = 0;
};

// Adds the frame-rate figure to a gathered frame when engine::FrameRate::show is on (nothing
// before the first measurement), in the bottom-left corner, which no HUD or menu uses.
void AddFrameRate(engine::FrameView& view, double fps, int screenWidth, int screenHeight);

}  // namespace app
