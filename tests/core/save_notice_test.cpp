// The save notice follows the store's write health, and that of the copy the platform keeps
// (the browser's storage), on every frame, over every scene: shown with what is wrong and where
// while writes fail, gone once they work, one copy only.
#include "core/save_notice.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "scenes/save_notice_canvas.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;

class SaveNoticeTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    SceneManager::Register("Boot", [](Scene&) {
      GameObject::Create("Splash");
      scenes::BuildSaveNoticeCanvas();
    });
    SceneManager::Register("Game", [](Scene&) { GameObject::Create("Level"); });
  }
  static void Frame() { RunFrame(1.0 / 60); }
  static bool Shown() { return GameObject::Find("saveNotice") != nullptr; }
  static std::string Text() {
    auto* t = GameObject::Find("SaveNoticeCanvas/saveNotice/saveNoticeText");
    return t ? t->GetComponent<engine::Text>()->text : "(no label)";
  }
};

TEST_F(SaveNoticeTest, ShowsWhileWritesFailAndGoesOnceTheyWork) {
  SceneManager::LoadImmediately("Boot");
  Frame();
  EXPECT_FALSE(Shown()) << "nothing to tell while saving";

  Prefs::Install(std::make_unique<MemoryPrefs>(std::vector<PrefEntry>{}, "the disk is full",
                                               "/data/prefs.sqlite"));
  Time::timeScale = 0;  // a paused mission still shows it
  Frame();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Text(), "Progress is not being saved: the disk is full.\n/data/prefs.sqlite");

  // Kept over the next scenes; loading the boot scene again makes no second copy.
  SceneManager::LoadImmediately("Game");
  Frame();
  EXPECT_TRUE(Shown());
  SceneManager::LoadImmediately("Boot");
  Frame();
  int copies = 0;
  for (GameObject* root : SceneManager::RootObjects())
    if (root->name() == "SaveNoticeCanvas") ++copies;
  EXPECT_EQ(copies, 1);

  Prefs::Install(std::make_unique<MemoryPrefs>());
  Frame();
  EXPECT_FALSE(Shown());
}

// A store that counts how often it is asked to retry its failed writes.
class RetryCounter : public MemoryPrefs {
 public:
  void RetryFailedWrites() override { ++retries; }
  int retries = 0;
};

TEST_F(SaveNoticeTest, LetsTheStoreRetryOnceASecondOfRealTimeEvenWhilePaused) {
  SceneManager::LoadImmediately("Boot");
  auto owned = std::make_unique<RetryCounter>();
  RetryCounter* store = owned.get();
  Prefs::Install(std::move(owned));
  Time::timeScale = 0;
  for (int i = 0; i < 150; ++i) Frame();  // two and a half seconds
  EXPECT_EQ(store->retries, 2);
}

TEST_F(SaveNoticeTest, TheBackingCopyFailingShowsItUnlessTheStoreSaysWorse) {
  SceneManager::LoadImmediately("Boot");
  Prefs::SetBackingHealth({false, "the game is open in another tab", ""});
  Frame();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Text(), "Progress is not being saved: the game is open in another tab.");

  // The store's own failure is what the player can act on first.
  Prefs::Install(std::make_unique<MemoryPrefs>(std::vector<PrefEntry>{}, "the disk is full",
                                               "/data/prefs.sqlite"));
  Frame();
  EXPECT_EQ(Text(), "Progress is not being saved: the disk is full.\n/data/prefs.sqlite");

  Prefs::Install(std::make_unique<MemoryPrefs>());
  Frame();
  EXPECT_TRUE(Shown()) << "the backing copy still fails";
  Prefs::SetBackingHealth({});
  Frame();
  EXPECT_FALSE(Shown());

  // A test's reset puts the backing copy back to saving.
  Prefs::SetBackingHealth({false, "the browser's storage is full", ""});
  test_support::ResetForTests();
  EXPECT_TRUE(Prefs::Health().saving);
}

}  // namespace
