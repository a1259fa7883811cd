/*
 * Holds the shared frame-rate settings, starting at their defaults.
 */
#include "engine/frame_rate.h"

namespace engine {

int FrameRate::cap = FrameRate::kDisplay;
bool FrameRate::show = false;

void FrameRate::Reset() {
  cap = kDisplay;
  show = false;
}

}  // namespace engine
