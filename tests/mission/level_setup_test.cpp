// Mission setup: which level object is shown, where the player starts, the kill target.
#include <gtest/gtest.h>

#include "mission_fixture.h"

namespace mission_test {
namespace {

class LevelSetupTest : public MissionTest {
 protected:
  MissionScene& LoadWith(int mode, int mission) {
    SetInt("SELECTEDMODEINDEX", mode);
    SetInt("SELECTEDLEVELINDEX", mission);
    return Load();
  }
  // Indices of the level objects shown after setup.
  static std::vector<int> Shown(const MissionScene& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.levels.size(); ++i)
      if (s.levels[i]->activeSelf()) out.push_back(int(i));
    return out;
  }
};

const int kTargets[10] = {3, 6, 10, 12, 14, 16, 18, 20, 23, 25};

TEST_F(LevelSetupTest, EveryModeAndMissionShowsItsOwnLevelAndTarget) {
  levelCount = 12;  // entries past the ten are hidden and never chosen
  for (int mode = 1; mode <= 3; ++mode) {
    for (int position = 1; position <= 10; ++position) {
      const int mission = 10 * (mode - 1) + position;
      SCOPED_TRACE("mode " + std::to_string(mode) + " mission " + std::to_string(mission));
      MissionScene& s = LoadWith(mode, mission);
      EXPECT_EQ(Shown(s), std::vector<int>{position - 1});
      EXPECT_EQ(s.gm->totalEnemies, kTargets[position - 1]);
      EXPECT_EQ(s.gm->enemyKilledText->text, "0/" + std::to_string(kTargets[position - 1]));
      // The player stands on the start point of the level shown, rotation untouched.
      EXPECT_EQ(s.player->transform().position(), glm::vec3(float(position - 1), 0.f, 0.f));
    }
  }
}

TEST_F(LevelSetupTest, InconsistentSelectionShowsNoLevelButStillSetsTheTarget) {
  struct Case {
    int mode, mission, target;
  };
  // Mode 0 (nothing chosen), a mission of another mode, and a mission past the last mode.
  const Case cases[] = {{0, 5, 14}, {4, 5, 14}, {2, 5, 14}, {1, 30, 25}, {3, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " mission " + std::to_string(c.mission));
    engine::Log::Clear();
    MissionScene& s = LoadWith(c.mode, c.mission);
    EXPECT_TRUE(Shown(s).empty());
    EXPECT_EQ(s.gm->totalEnemies, c.target);
    EXPECT_EQ(s.gm->enemyKilledText->text, "0/" + std::to_string(c.target));
    // No start point is active: the player stays where the scene put it, with a warning.
    EXPECT_EQ(s.player->transform().position(), glm::vec3(-50.f, 0.f, -50.f));
    EXPECT_EQ(engine::Log::Count(
                  "warning: no active StartingPoint: the player stays where the scene put it"),
              1);
  }
}

TEST_F(LevelSetupTest, MissionOutsideTheTableLeavesTheTarget) {
  for (int mission : {0, 31, -1, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(mission);
    MissionScene& s = LoadWith(1, mission);
    EXPECT_TRUE(Shown(s).empty());
    EXPECT_EQ(s.gm->totalEnemies, 0);
    EXPECT_EQ(s.gm->enemyKilledText->text, "0/0");
  }
}

TEST_F(LevelSetupTest, SetupRunsAfterTheControllerRegisteredAndRequestsModeScene) {
  MissionScene& s = LoadWith(1, 1);
  EXPECT_EQ(GameManager::Instance.get(), s.gm);
  const auto& lines = engine::Log::Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Awake");
  EXPECT_EQ(lines[1], "加载");
  Frames(1);
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Mode-1"));
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Game"));
}

TEST_F(LevelSetupTest, ReloadRegistersTheNewController) {
  LoadWith(2, 14);
  MissionScene& again = Load();
  EXPECT_EQ(GameManager::Instance.get(), again.gm);
  EXPECT_EQ(again.gm->totalEnemies, 12);
  EXPECT_EQ(Shown(again), std::vector<int>{3});
}

}  // namespace
}  // namespace mission_test
