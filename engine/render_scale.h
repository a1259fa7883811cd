// The 3D view's resolution from how long frames take: the app feeds it each frame that drew a
// 3D view and hands its scale to the renderer, which draws the view at that share of the window
// per axis and scales it up under a full-resolution UI. Pure: no clock of its own.
#pragma once
#include <vector>

namespace engine {

class RenderScaleGovernor {
 public:
  static constexpr float kMin = 0.5f;
  static constexpr float kMax = 1.f;
  // Scales move in these steps, so the view's target is remade only on a real change.
  static constexpr float kStep = 0.05f;
  // Share of the frame interval a frame's work aims at: the rest is room for its spikes.
  static constexpr double kAimShare = 0.5;
  // Frames judged together.
  static constexpr int kWindow = 30;

  // What a frame's figures can tell.
  enum class Timing {
    Busy,      // busySeconds is the frame's whole cost (it waited for nothing)
    Interval,  // only the time between frames is known (vsync or a browser paces them)
  };

  // Starts at `initial`, within kMin..kMax.
  explicit RenderScaleGovernor(float initial = 0.75f);
  // One frame that drew a 3D view: its cost, or the time since the frame before, against the
  // frame interval the cap asks for.
  void Feed(double seconds, double budgetSeconds, Timing timing);
  // The scale to draw the next frame at, a whole number of steps within kMin..kMax.
  float scale() const { return scale_; }

 private:
  float scale_;
  std::vector<double> window_;  // this window's frames, as shares of their budget
  int quietWindows_ = 0;        // windows in a row with no late frame (Interval timing)
  int blockedWindows_ = 0;      // windows left before trying the step that was just too slow
  float blockedScale_ = 0.f;

  void Judge(Timing timing);
  void StepTo(float scale);
};

}  // namespace engine
