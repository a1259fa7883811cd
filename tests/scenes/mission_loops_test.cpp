// The mission's looping beds and combat music: each loops without a jump, sounds right up to
// its loop point, and stays clear of full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio.h"
#include "engine/resources.h"
#include "scenes/content/content.h"

namespace {

TEST(MissionLoops, BedsAndCombatMusicLoopSeamlesslyAndStayQuietEnough) {
  content::RegisterGeneratedContent();
  for (const char* name : {"ambience/desert", "ambience/field", "ambience/yard", "music/combat"}) {
    SCOPED_TRACE(name);
    auto clip = engine::Resources::LoadClip(name);
    ASSERT_TRUE(clip);
    const auto& s = clip->samples;
    EXPECT_GE(clip->length(), 6.0) << "long enough not to be heard repeating at once";
    float worstStep = 0, peak = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      ASSERT_TRUE(std::isfinite(s[i]));
      worstStep = std::max(worstStep, std::abs(s[i + 1] - s[i]));
      peak = std::max(peak, std::abs(s[i]));
    }
    EXPECT_LE(std::abs(s.front() - s.back()), worstStep) << "a jump at the loop point";
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.8f);
    float tail = 0;
    for (size_t i = s.size() - 4410; i < s.size(); ++i) tail = std::max(tail, std::abs(s[i]));
    EXPECT_GT(tail, 0.02f) << "no fade to silence before the loop point";
  }
  EXPECT_EQ(content::MakeCombatMusic().samples, content::MakeCombatMusic().samples);
}

}  // namespace
