/*
 * Every draw comes from one shared generator, seeded from std::random_device until Seed is called,
 * so each draw shifts what later callers get.
 */
#include "engine/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}
}  // namespace

void Random::Seed(uint64_t seed) {
  Engine().seed(seed);
}

int Random::Range(int minInclusive, int maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxInclusive);
  return d(Engine());
}

float Random::RangeFloat(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  float v = d(Engine());
  // Float rounding can yield max itself; turning it into min keeps the range half-open.
  return v >= max ? min : v;
}

float Random::Value() {
  return RangeFloat(0.f, 1.f);
}

}  // namespace engine
