#include "engine/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A busy window's share is its 80th percentile: the slow frames count, one hitch does not.
constexpr double kPercentile = 0.8;
// Busy timing: above this load the scale drops, below the lower one it climbs a step.
constexpr double kTooSlow = 1.1;
constexpr double kRoomToGrow = 0.7;
// Interval timing: a frame this much over its interval was late; this many late frames in a
// window drop a step; this many quiet windows in a row try the next step up.
constexpr double kLate = 1.25;
constexpr int kLateFrames = 3;
constexpr int kQuietWindowsToGrow = 6;
// A gap this long is a pause (a hidden tab, a loading screen), not a slow frame.
constexpr double kPause = 4.0;
// Windows a step that proved too slow is left alone.
constexpr int kBlockBusy = 10;
constexpr int kBlockInterval = 40;

float Quantized(float scale) {
  float steps = std::round(scale / RenderScaleGovernor::kStep);
  return std::clamp(steps * RenderScaleGovernor::kStep, RenderScaleGovernor::kMin,
                    RenderScaleGovernor::kMax);
}

}  // namespace

RenderScaleGovernor::RenderScaleGovernor(float initial) : scale_(Quantized(initial)) {
  window_.reserve(kWindow);
}

void RenderScaleGovernor::Feed(double seconds, double budgetSeconds, Timing timing) {
  if (!(budgetSeconds > 0) || !(seconds >= 0)) return;
  double share = seconds / budgetSeconds;
  if (share > kPause) return;
  window_.push_back(share);
  if (int(window_.size()) < kWindow) return;
  Judge(timing);
  window_.clear();
}

void RenderScaleGovernor::StepTo(float scale) {
  scale = Quantized(scale);
  if (scale < scale_) {
    blockedScale_ = scale_;
  }
  scale_ = scale;
}

void RenderScaleGovernor::Judge(Timing timing) {
  if (blockedWindows_ > 0) --blockedWindows_;
  auto mayGrowTo = [&](float next) {
    return next <= kMax + 1e-4f && (blockedWindows_ == 0 || next < blockedScale_ - 1e-4f);
  };
  if (timing == Timing::Busy) {
    std::sort(window_.begin(), window_.end());
    double share = window_[size_t(kPercentile * double(window_.size() - 1))];
    double load = share / kAimShare;
    if (load > kTooSlow) {
      // The view's cost goes with its area: the scale that would have met the aim, a step
      // lower at least.
      float wanted = scale_ * float(std::sqrt(1.0 / load));
      float lower = std::min(Quantized(wanted - kStep * 0.49f), scale_ - kStep);
      if (lower < kMin) lower = kMin;
      if (lower < scale_) {
        StepTo(lower);
        blockedWindows_ = kBlockBusy;
      }
    } else if (load < kRoomToGrow && mayGrowTo(scale_ + kStep)) {
      StepTo(scale_ + kStep);
    }
    return;
  }
  int late = int(std::count_if(window_.begin(), window_.end(), [](double s) { return s > kLate; }));
  if (late >= kLateFrames) {
    quietWindows_ = 0;
    if (scale_ > kMin) {
      StepTo(scale_ - kStep);
      blockedWindows_ = kBlockInterval;
    }
    return;
  }
  if (++quietWindows_ >= kQuietWindowsToGrow && mayGrowTo(scale_ + kStep)) {
    quietWindows_ = 0;
    StepTo(scale_ + kStep);
  }
}

}  // namespace engine
