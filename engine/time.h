// Frame time for game code; the engine's frame loop advances it once per frame.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
  // Seconds of the current frame, multiplied by timeScale (0 while paused).
  static double deltaTime;
  // Seconds of the current frame, real time.
  static double unscaledDeltaTime;
  // Scaled seconds since start.
  static double time;
  // Real seconds since start.
  static double unscaledTime;
  // Frames begun since start; the first frame is 1.
  static int64_t frameCount;
  // Process-wide speed of scaled time; survives scene loads. Never negative.
  static double timeScale;

  // Stops scaled time without touching timeScale (window hidden, advert shown). Nested.
  static void PushPause();
  static void PopPause();
  static bool paused();

  // Frame loop only: begins a frame of dt real seconds.
  static void BeginFrame(double unscaledDt);
  // Tests only: back to the state at start.
  static void Reset();
};

}  // namespace engine
