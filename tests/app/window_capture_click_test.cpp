// A mission in a real SDL window (offscreen driver): a click on the 3D view goes through
// SDL's event queue, captures the mouse and fires nothing; the next click is a shot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "platform/sdl/input.h"
#include "platform/sdl/sdl_platform.h"
#include "scenes/scenes.h"
#include "tests/support/driver_leaks.h"
#include "tests/support/reset.h"

namespace {

class WindowCaptureClickTest : public test_support::FreshProcessTest {
  test_support::DriverLeaksIgnored driverLeaks;  // first, so it outlives the window

 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FreshProcessTest::SetUp();
  }
  void TearDown() override {
    // The objects' textures tell the renderer they go, so the world goes before the window.
    FreshProcessTest::TearDown();
    platform.Close();
  }
  void Frames(int n) {
    engine::FrameCallbacks cb;
    cb.pollEvents = [this] { platform.PollEvents(); };
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0, cb);
  }
  // A left click as the window system delivers it, at a point of the bare 3D view.
  static void Click() {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = 760;
      e.button.y = 300;
      SDL_PushEvent(&e);
    }
  }
  platform::sdl::SdlPlatform platform;
};

TEST_F(WindowCaptureClickTest, TheCapturingClickLeavesTheMagazineFull) {
  platform::sdl::Options o;
  o.vsync = false;
  ASSERT_TRUE(platform.Open(o));
  platform.input().SetApplyToSdl(false);  // the offscreen driver has no relative mouse
  engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
  engine::Prefs::SetInt("SELECTEDLEVELINDEX", 1);
  engine::Prefs::SetInt("1Equipped", 1);
  engine::Prefs::SetInt("SELECTEDWEAPON", 1);
  scenes::RegisterScenes();
  engine::SceneManager::LoadImmediately("Game");
  Frames(60);  // the pistol is drawn and up
  kit::PlayerCharacter* player = kit::PlayerCharacter::Current();
  ASSERT_NE(player, nullptr);
  kit::Weapon* pistol = player->weapons()->current();
  ASSERT_NE(pistol, nullptr);
  ASSERT_TRUE(pistol->ready());
  const int full = pistol->roundsLoaded;
  ASSERT_GT(full, 0);
  ASSERT_FALSE(platform.input().mouseCaptured());

  Click();
  Frames(30);
  EXPECT_TRUE(platform.input().mouseCaptured());
  EXPECT_EQ(pistol->roundsLoaded, full) << "the click that took the mouse fired";

  Click();
  Frames(30);
  EXPECT_EQ(pistol->roundsLoaded, full - 1) << "a captured click is a shot";
}

}  // namespace
