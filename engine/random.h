// Seedable random numbers. Game and kit code draw them; the app seeds them once at start-up
// (--seed) so automation runs repeat. Integer ranges include both ends.
#pragma once
#include <cstdint>

namespace engine {

struct Random {
  // Restarts the sequence: the same seed gives the same numbers in the same order.
  static void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxInclusive]; returns min when max < min.
  static int Range(int minInclusive, int maxInclusive);
  // Uniform float in [min, max).
  static float RangeFloat(float min, float max);
  // Uniform float in [0, 1).
  static float Value();
};

}  // namespace engine
