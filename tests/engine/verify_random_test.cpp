// Seeding repeats a run: the same seed gives the same numbers in the same order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/random.h"

namespace {

using engine::Random;

// Seeds first, so earlier draws cannot affect the result. The three kinds of draw are interleaved
// to cover their common order; 50 rounds give 150 values.
std::vector<float> Draws(uint64_t seed) {
  Random::Seed(seed);
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(float(Random::Range(0, 1000)));
    out.push_back(Random::RangeFloat(-5.f, 5.f));
    out.push_back(Random::Value());
  }
  return out;
}

TEST(RandomSeed, TheSameSeedRepeatsTheSequenceAndAnotherDoesNot) {
  // The second Draws(42) starts after 150 draws have been made, so equality shows that seeding
  // discards the earlier state.
  std::vector<float> a = Draws(42), b = Draws(42), c = Draws(43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Both float draws exclude their upper bound.
  Random::Seed(1);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::RangeFloat(2.f, 3.f), v = Random::Value();
    ASSERT_GE(f, 2.f);
    ASSERT_LT(f, 3.f);
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
  }
  EXPECT_EQ(Random::Range(5, 2), 5) << "a reversed range gives its minimum";
}

}  // namespace
