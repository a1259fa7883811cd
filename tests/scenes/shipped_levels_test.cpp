// The shipped maps against the mission structure: one map per position within a mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/save_keys.h"
#include "menus/level_selection_manager.h"
#include "scenes/level_builder.h"

namespace {

static_assert(scenes::kShippedLevelCount == core::kMissionsPerMode,
              "one shipped map per mission position of a mode");

// The folder and the mission positions are turned into two sets of file names and compared whole,
// so a missing map and a stray one both fail. Only direct entries ending in .map count; other
// files and subfolders are ignored.
TEST(ShippedLevels, TheLevelsFolderHoldsOneMapPerPositionAndNoOther) {
  std::set<std::string> found, want;
  for (const auto& e : std::filesystem::directory_iterator(OUTPOST_SOURCE_DIR "/assets/levels"))
    if (e.path().extension() == ".map") found.insert(e.path().filename().string());
  for (int p = 1; p <= core::kMissionsPerMode; ++p) {
    want.insert(std::filesystem::path(scenes::ShippedLevelPath(p)).filename().string());
    EXPECT_TRUE(std::filesystem::exists(scenes::ShippedLevelPath(p))) << p;
  }
  EXPECT_EQ(found, want);
}

// Position p reads targets[p - 1], so position 1 announces 3 enemies and position 10 announces 25.
// Positions 0 and 11, just outside the range, must give an empty text.
TEST(ShippedLevels, BriefingsAnnounceEachPositionsKillTarget) {
  const int targets[] = {3, 6, 10, 12, 14, 16, 18, 20, 23, 25};
  for (int p = 1; p <= 10; ++p)
    EXPECT_EQ(menus::MissionBriefing(p),
              std::to_string(targets[p - 1]) + "个敌人正在接近你，小心。");
  EXPECT_EQ(menus::MissionBriefing(0), "");
  EXPECT_EQ(menus::MissionBriefing(11), "");
}

}  // namespace
