/*
 * Checks how the app picks its assets folder: an override alone if given, else `share/outpost`
 * beside the binary's folder, with the source tree as a further candidate for a binary in the
 * build tree. The search tests build small trees on disk and compare the folder found, or the
 * error text when none fits. The last test looks at the candidate list itself.
 */
#include "app/assets_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct TempTree {
  // The process id keeps test processes running at the same time out of each other's tree.
  fs::path root = fs::temp_directory_path() / ("outpost-assets-" + std::to_string(::getpid()));
  TempTree() { fs::create_directories(root); }
  ~TempTree() { fs::remove_all(root); }
  void AddMaps(const fs::path& dir) {
    fs::create_directories(root / dir / "levels");
    // The temporary stream closes at the end of the statement, so the map is on disk before any
    // search.
    std::ofstream(root / dir / "levels" / "level01.map") << "name = x\n";
  }
};

TEST(AssetsDir, AnInstalledTreeReadsShareOutpostBesideItsBin) {
  TempTree t;
  t.AddMaps("usr/share/outpost");
  std::string error;
  // `usr/bin` is never created: the search needs only its path to reach the neighbouring `share`.
  EXPECT_EQ(app::FindAssetsDir("", (t.root / "usr/bin").string(), error),
            (t.root / "usr/share/outpost").string());
}

TEST(AssetsDir, TheOverrideIsTheOnlyFolderTried) {
  TempTree t;
  t.AddMaps("usr/share/outpost");
  t.AddMaps("mine");
  std::string error;
  EXPECT_EQ(app::FindAssetsDir((t.root / "mine").string(), (t.root / "usr/bin").string(), error),
            (t.root / "mine").string());
  // The installed tree does hold maps, yet a bad override gives an empty result instead of falling
  // back to it.
  EXPECT_EQ(app::FindAssetsDir((t.root / "empty").string(), (t.root / "usr/bin").string(), error),
            "");
  EXPECT_NE(error.find((t.root / "empty").string()), std::string::npos) << error;
  EXPECT_EQ(error.find("share/outpost"), std::string::npos) << error;
}

TEST(AssetsDir, NoneFoundNamesEveryFolderTried) {
  TempTree t;
  std::string error;
  EXPECT_EQ(app::FindAssetsDir("", (t.root / "opt/bin").string(), error), "");
  EXPECT_NE(error.find((t.root / "opt/share/outpost").string()), std::string::npos) << error;
  EXPECT_NE(error.find("--assets"), std::string::npos) << error;
}

TEST(AssetsDir, OnlyABinaryInTheBuildTreeFallsBackToTheSourceFolder) {
  // The test binary itself lives in the build tree, so the source folder is its fallback.
  std::string inBuild = app::ExecutableDir(nullptr);
  auto candidates = app::AssetsDirCandidates("", inBuild);
  ASSERT_EQ(candidates.size(), 2u);
  // The source folder comes second, so assets beside the binary win.
  EXPECT_EQ(candidates[1], std::string(OUTPOST_SOURCE_DIR) + "/assets");
  EXPECT_EQ(app::AssetsDirCandidates("", "/usr/bin").size(), 1u);
}

}  // namespace
