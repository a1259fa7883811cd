// Frame-rate settings: the app sets them from the settings file at start, a settings screen
// may change them at any time, and the app's frame loop reads them every frame.
#pragma once

namespace engine {

struct FrameRate {
  // Most frames per second: 30, 60, or kDisplay (the display's refresh, 60 Hz where unknown).
  static int cap;
  static constexpr int kDisplay = 0;
  // Draws the measured frames per second in the screen's top-left corner.
  static bool show;
  // The 3D view's share of the window per axis, 0.5 to 1; 0 lets it follow the frame time.
  static float renderScale;
  // Tests only: back to the defaults (display rate, figure hidden, scale following the frame time).
  static void Reset();
};

}  // namespace engine
