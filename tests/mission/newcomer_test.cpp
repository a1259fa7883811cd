// A first mission someone who has never played can win: the first mission's enemies react
// later and their aim opens weak; the driver's newcomer bot (a human's reaction time and aim,
// no shield) plays it from a fresh save, through the menus, and wins most first tries.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kit/ai/wave_spawner.h"
#include "scenes/level_builder.h"
#include "shown_spawner.h"
#include "tests/support/reset.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

class FirstContactTest : public test_support::FreshProcessTest {
 protected:
  // The difficulty the shown level's spawner fights mission `mission` of mode 1 with.
  kit::ai::Difficulty DifficultyOf(int mission) {
    kit::ai::WaveSpawner* s = mission_test::ShownSpawner(1, mission);
    return s ? s->difficulty : kit::ai::Difficulty{};
  }
};

TEST_F(FirstContactTest, OnlyTheFirstMissionOpensGently) {
  const kit::ai::Difficulty mode = scenes::DifficultyForMode(1);
  kit::ai::Difficulty first = DifficultyOf(1);
  EXPECT_FLOAT_EQ(first.reactionTime, 2.f * mode.reactionTime);
  EXPECT_FLOAT_EQ(first.openingAccuracy, 0.2f);
  EXPECT_FLOAT_EQ(first.accuracyRampSeconds, 90.f);
  EXPECT_FLOAT_EQ(first.firstShotDelay, 2.4f) << "the opening pressure still applies";

  kit::ai::Difficulty second = DifficultyOf(2);
  EXPECT_FLOAT_EQ(second.reactionTime, mode.reactionTime);
  EXPECT_FLOAT_EQ(second.openingAccuracy, 1.f);
  EXPECT_FLOAT_EQ(second.accuracyRampSeconds, 0.f);
}

// The newcomer's first try at mission 1 on ten seeds: the welcome reward, the pistol every
// player owns, and the controls card, as a new player meets them.
TEST(Newcomer, WinsTheFirstMissionOnAtLeastEightSeedsOfTen) {
  const std::string script =
      "wait 1.5\n"
      "click _CollectFirstTimeRewardButton\n"
      "click _PlayButton\n"
      "click _ModeButton(1)\n"
      "click _LevelButton(1)\n"
      "wait 2\n"
      "click _NextButton\n"
      "click _StartButton\n"
      "wait 2\n"
      "expect-text enemyKilledText 0/3\n"
      "bot newcomer 180\n"
      "expect-shown levelCompletePanel\n";
  int wins = 0;
  std::string runs;
  for (int seed = 1; seed <= 10; ++seed) {
    test_support::TempDir dir("outpost-newcomer");
    std::ofstream(dir.File("first-try.txt")) << script;
    test_support::ProgramOutcome out = test_support::RunProgram(
        {OUTPOST_BINARY, "--headless", "--data-dir", dir.path().string(), "--seed",
         std::to_string(seed), "--script", dir.File("first-try.txt")});
    if (out.status == 0) ++wins;
    size_t at = out.output.find("bot: ");
    runs += "seed " + std::to_string(seed) + ": " +
            (at == std::string::npos ? out.output
                                     : out.output.substr(at, out.output.find('\n', at) - at)) +
            "\n";
  }
  EXPECT_GE(wins, 8) << runs;
}

}  // namespace
