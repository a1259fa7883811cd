// Animation curves: keyframes with tangents, evaluated by cubic Hermite interpolation.
// Scene content sets them; controllers evaluate them.
#pragma once
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0, value = 0;
  float inTangent = 0, outTangent = 0;  // slope (value per time unit) on each side
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // Fast start, slowing to a stop (spinning wheels).
  static AnimationCurve EaseOut(float t0, float v0, float t1, float v1, float startSlope);
  // Value at `t`; before the first key or after the last, the end values hold.
  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
