// A clean world on an in-memory store for the menu tests, with frames of 1/60 s and the
// sound-effect controller carrying recognisable clips.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/world.h"
#include "menus/music_controller.h"
#include "tests/support/reset.h"

namespace menus_test {

using engine::GameObject;
using engine::Prefs;

inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->samples.assign(64, 0.1f);
  return c;
}

// A MusicController object whose clips are named prefix + "click" / "bonus" / ...
inline menus::MusicController* AddMusicController(const std::string& prefix = "test/") {
  auto* obj = GameObject::Create("MusicController");
  obj->AddComponent<engine::AudioSource>();
  auto* mc = obj->AddComponent<menus::MusicController>();
  mc->buttonAudioClip = Clip(prefix + "click");
  mc->bonusAudioClip = Clip(prefix + "bonus");
  mc->powerUpAudioClip = Clip(prefix + "powerup");
  mc->headShotClip = Clip(prefix + "headshot");
  return mc;
}

// Audible and silent plays of `clip` since the log was last taken.
struct Plays {
  int audible = 0, silent = 0;
};
inline Plays TakePlays(const std::string& clip) {
  Plays p;
  for (auto& r : engine::Audio::Mixer().TakePlayLog())
    if (r.clip == clip) (r.audible ? p.audible : p.silent)++;
  return p;
}

class MenuTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    auto services = std::make_unique<engine::NullPlatformServices>();
    platform_ = services.get();
    engine::InstallPlatformServices(std::move(services));
    engine::Audio::Mixer().TakePlayLog();
  }
  void TearDown() override { FreshProcessTest::TearDown(); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0);
  }
  engine::MemoryPrefs& store() { return static_cast<engine::MemoryPrefs&>(Prefs::Store()); }

  engine::NullPlatformServices* platform_ = nullptr;
};

}  // namespace menus_test
