#include "engine/frame_rate.h"

namespace engine {

int FrameRate::cap = FrameRate::kDisplay;
bool FrameRate::show = false;
float FrameRate::renderScale = 0.f;

void FrameRate::Reset() {
  cap = kDisplay;
  show = false;
  renderScale = 0.f;
}

}  // namespace engine
