/*
 * Checks that the shared sound controller plays the right clip, reads the sound setting at each
 * play and stays a single instance across scene loads. The tests reach it through Instance, which
 * is usable once the object is awake, and judge it by the mixer's play log.
 */
#include "menus/music_controller.h"

#include "menu_fixture.h"

namespace menus_test {
namespace {

class MusicControllerTest : public MenuTest {};

TEST_F(MusicControllerTest, FollowsTheSoundSettingOnEveryPlay) {
  AddMusicController();
  Frames(1);
  struct Case {
    int sound;
    bool audible;
  };
  // Any value but 0 counts as on, negative ones included. The final 0 after audible rows shows
  // that the setting is not remembered from an earlier play.
  const Case cases[] = {{0, false}, {1, true}, {7, true}, {-1, true}, {0, false}};
  for (const Case& c : cases) {
    Prefs::SetInt("SOUND", c.sound);
    menus::MusicController::Instance->PlayButtonSound();
    menus::MusicController::Instance->PlayBonusSound();
    menus::MusicController::Instance->PlayPowerUpSound();
    menus::MusicController::Instance->PlayHeadShotSound();
    auto log = engine::Audio::Mixer().TakePlayLog();
    // Silent plays are logged too, so four entries are expected even with sound off. Asserting the
    // size protects the indexing below.
    ASSERT_EQ(log.size(), 4u);
    const char* names[] = {"test/click", "test/bonus", "test/powerup", "test/headshot"};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(log[i].clip, names[i]);
      EXPECT_EQ(log[i].audible, c.audible) << "SOUND = " << c.sound;
    }
  }
}

TEST_F(MusicControllerTest, ASoundBeforeTheFirstFrameStillPlays) {
  Prefs::SetInt("SOUND", 1);
  AddMusicController();
  engine::WakeNewObjects();  // awake, not yet started
  menus::MusicController::Instance->PlayButtonSound();
  EXPECT_EQ(TakePlays("test/click").audible, 1);
}

TEST_F(MusicControllerTest, TheFirstControllerSurvivesLoadsAndLaterCopiesDestroyThemselves) {
  int built = 0;
  auto menu = [&](engine::Scene&) {
    ++built;
    // Nested under a holder: the whole tree is kept.
    auto* holder = GameObject::Create("Audio");
    auto* obj = GameObject::Create("MusicController", holder);
    obj->AddComponent<engine::AudioSource>();
    auto* mc = obj->AddComponent<menus::MusicController>();
    // The load number in the clip's name tells later which load the surviving controller came
    // from.
    mc->buttonAudioClip = Clip("load" + std::to_string(built) + "/click");
  };
  engine::SceneManager::Register("MenuA", menu);
  engine::SceneManager::Register("Other", [](engine::Scene&) { GameObject::Create("Thing"); });
  engine::SceneManager::LoadImmediately("MenuA");
  Frames(1);
  menus::MusicController* first = menus::MusicController::Instance.get();
  ASSERT_NE(first, nullptr);

  engine::SceneManager::LoadScene("Other");
  Frames(2);
  engine::SceneManager::LoadScene("MenuA");
  Frames(2);
  EXPECT_EQ(menus::MusicController::Instance.get(), first);

  int alive = 0;
  for (GameObject* root : engine::SceneManager::RootObjects()) {
    std::vector<menus::MusicController*> found;
    // The flag includes inactive objects, so a copy that was merely hidden would still be counted.
    root->GetComponentsInChildren(found, true);
    for (auto* mc : found)
      if (!mc->destroyed()) ++alive;
  }
  EXPECT_EQ(alive, 1);
  Prefs::SetInt("SOUND", 1);
  first->PlayButtonSound();
  // The clip from the first load is heard, so the survivor kept its own clip after the second load
  // built another controller.
  EXPECT_EQ(TakePlays("load1/click").audible, 1);
}

}  // namespace
}  // namespace menus_test
