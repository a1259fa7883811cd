// What a mission leaves behind in memory once the game is back at the menu: its loops (the
// ambience bed and the combat music) go with it, and the next mission makes them again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "tests/support/reset.h"

namespace {

namespace fs = std::filesystem;

class MissionMemoryTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    dir = fs::temp_directory_path() / ("outpost-mission-memory-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The scene changes are the test's own: the script only keeps the run going.
    std::ofstream(dir / "hold.txt") << "wait 600\n";
    std::vector<std::string> args = {"outpost",    "--headless", "--data-dir",
                                     dir.string(), "--script",   (dir / "hold.txt").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = 0;
    app = app::Start(int(args.size()), argv.data(), status);
    ASSERT_TRUE(app) << "status " << status;
  }
  void TearDown() override {
    if (app) app::Stop(*app);
    app.reset();
    fs::remove_all(dir);
    FreshProcessTest::TearDown();
  }
  // Loads `scene` replacing the others and runs frames until it is the one showing.
  void Enter(const char* scene) {
    engine::SceneManager::LoadScene(scene);
    for (int i = 0; i < 30 && (engine::SceneManager::ActiveSceneName() != scene ||
                               engine::SceneManager::LoadPending());
         ++i)
      ASSERT_TRUE(app::Frame(*app));
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), scene);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app::Frame(*app));
  }
  fs::path dir;
  app::AppHandle app;
};

TEST_F(MissionMemoryTest, AMissionsLoopsGoWithItAndComeBackWithTheNext) {
  engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
  engine::Prefs::SetInt("SELECTEDLEVELINDEX", 1);
  Enter("MainMenu");
  Enter("Game");
  std::weak_ptr<engine::AudioClip> combat = engine::Resources::LoadClip("music/combat");
  ASSERT_FALSE(combat.expired());
  Enter("Game");  // a restart keeps them: the mission is loaded all along
  EXPECT_EQ(engine::Resources::LoadClip("music/combat"), combat.lock());

  Enter("MainMenu");
  EXPECT_TRUE(combat.expired()) << "the combat music outlived its mission";
  Enter("Game");
  auto again = engine::Resources::LoadClip("music/combat");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->samples.empty());
}

}  // namespace
