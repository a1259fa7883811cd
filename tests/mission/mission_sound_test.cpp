// The mission's sound: an ambience bed that suits the map and quiet combat music, each
// looping from the first frame and silenced by its own switch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "scenes/content/content.h"
#include "scenes/scenes.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;

// Both prefs and scene are global state, and the cases run one after another without a reset
// between them, so each case must set every pref it depends on.
class MissionSoundTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    content::RegisterGeneratedContent();
    scenes::RegisterScenes();
  }
  // Null stands for a missing object as well as for an object without an AudioSource, so check the
  // result before using it.
  static engine::AudioSource* Source(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o ? o->GetComponent<engine::AudioSource>() : nullptr;
  }
  // The prefs go in before the scene loads, so that the mission starts with them. The mode follows
  // from the mission by whole-number division, ten missions to a mode: 10 gives 9 / 10 + 1 = 1,
  // and 14 gives 13 / 10 + 1 = 2.
  void Load(int mission, int music, int sound) {
    engine::Prefs::SetInt("SELECTEDMODEINDEX", (mission - 1) / 10 + 1);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", mission);
    engine::Prefs::SetInt("MUSIC", music);
    engine::Prefs::SetInt("SOUND", sound);
    engine::SceneManager::LoadImmediately("Game");
    for (int i = 0; i < 2; ++i) engine::RunFrame(1.0 / 60.0);
  }
};

TEST_F(MissionSoundTest, TheBedSuitsTheMapAndEachSwitchSilencesItsOwnLoop) {
  struct Case {
    int mission, music, sound;
    const char* bed;
  } cases[] = {
      {1, 1, 1, "ambience/desert"},  // sand
      {2, 0, 1, "ambience/field"},   // grass
      {14, 1, 0, "ambience/yard"},   // concrete
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    Load(c.mission, c.music, c.sound);
    engine::AudioSource* bed = Source("MissionAmbience");
    engine::AudioSource* music = Source("MissionMusic");
    ASSERT_NE(bed, nullptr);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(bed->clip);
    EXPECT_EQ(bed->clip->name, c.bed);
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name, "music/combat");
    // A switch mutes its loop and does not stop it: both sources must be playing even in the cases
    // where one switch is 0.
    EXPECT_TRUE(bed->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->mute(), c.music != 1);
    EXPECT_EQ(bed->mute(), c.sound == 0);
    EXPECT_LT(music->volume(), 0.5f) << "quiet under the gunfire";
  }
}

}  // namespace
