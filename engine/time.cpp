/*
 * Keeps two running clocks from one real frame step: an unscaled one, and a scaled one that
 * multiplies the step by timeScale and stands still while paused.
 */
#include "engine/time.h"

#include <algorithm>

namespace engine {
namespace {
int pauseDepth = 0;
}

double Time::deltaTime = 0;
double Time::unscaledDeltaTime = 0;
double Time::time = 0;
double Time::unscaledTime = 0;
int64_t Time::frameCount = 0;
double Time::timeScale = 1;

void Time::PushPause() {
  ++pauseDepth;
}
void Time::PopPause() {
  // An unmatched pop stays at 0, so the next push still pauses.
  pauseDepth = std::max(0, pauseDepth - 1);
}
bool Time::paused() {
  return pauseDepth > 0;
}

void Time::BeginFrame(double unscaledDt) {
  ++frameCount;
  unscaledDeltaTime = unscaledDt;
  unscaledTime += unscaledDt;
  if (timeScale < 0) timeScale = 0;
  deltaTime = paused() ? 0.0 : unscaledDt * timeScale;
  time += deltaTime;
}

void Time::Reset() {
  deltaTime = unscaledDeltaTime = time = unscaledTime = 0;
  frameCount = 0;
  timeScale = 1;
  pauseDepth = 0;
}

}  // namespace engine
