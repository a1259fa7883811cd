// The whole way from the welcome reward into mission 1 and back with a gamepad alone (SDL's
// virtual joystick, through SDL's own controller events) and with the keyboard alone (real
// SDL key events), in a window on the offscreen video driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "tests/support/driver_leaks.h"

namespace {

namespace fs = std::filesystem;

class AloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // An offscreen window never has the input focus, and SDL drops pad events without it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    dir = fs::temp_directory_path() / ("outpost-alone-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A script that only waits keeps the fixed frame step; the presses come from the devices.
    std::ofstream(dir / "hold.txt") << "wait 600\n";
    std::vector<std::string> args = {"outpost",
                                     "--data-dir",
                                     dir.string(),
                                     "--seed",
                                     "1",
                                     "--script",
                                     (dir / "hold.txt").string(),
                                     "--no-ads"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = 0;
    app = app::Start(int(args.size()), argv.data(), status);
    ASSERT_TRUE(app) << "status " << status;
  }
  void TearDown() override {
    if (pad) SDL_JoystickClose(pad);
    if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
    if (app) app::Stop(*app);
    fs::remove_all(dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(app::Frame(*app));
  }
  // Runs frames until `done` holds, at most `limit` of them.
  bool Until(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!app::Frame(*app)) return false;
    }
    return done();
  }
  static bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }
  static bool InScene(const char* name) {
    return engine::SceneManager::ActiveSceneName() == name && !engine::SceneManager::LoadPending();
  }

  void AttachPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "outpost test pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      if (low || high) ++static_cast<AloneTest*>(self)->rumbles;
      return 0;
    };
    padIndex = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(padIndex, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(padIndex);
    ASSERT_TRUE(pad) << SDL_GetError();
    Frames(2);  // the game opens it as a controller on the device event
  }
  // Holds a pad button for two frames, then lets go for two.
  void Pad(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad, b, 1);
    Frames(2);
    SDL_JoystickSetVirtualButton(pad, b, 0);
    Frames(2);
  }
  void Key(SDL_Scancode sc) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = sc;
      e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
      SDL_PushEvent(&e);
      Frames(2);
    }
  }

  // The same journey whatever presses: `ok` is A or Return, `pause` Start or Escape, `down`
  // the D-pad or the arrow key.
  void Journey(const std::function<void()>& ok, const std::function<void()>& pause,
               const std::function<void()>& down, const std::function<void()>& inPlay = {}) {
    ASSERT_TRUE(Until([] { return Shown("firstTimePanel"); }));
    ok();
    EXPECT_EQ(engine::Prefs::GetInt("WELCOMECOLLECTED"), 1);
    ok();  // Play
    ASSERT_TRUE(Shown("modeSelectionPanel"));
    ok();  // mode 1
    ASSERT_TRUE(Shown("levelSelectionPanel"));
    ok();  // mission 1
    Frames(120);
    ok();  // Next
    ok();  // Start
    ASSERT_TRUE(Until([] { return InScene("Game") && Shown("gamePlayPanel"); }, 900));
    Frames(30);
    pause();
    ASSERT_TRUE(Shown("pausePanel"));
    EXPECT_EQ(engine::Time::timeScale, 0);
    ok();  // Resume
    EXPECT_EQ(engine::Time::timeScale, 1);
    if (inPlay) inPlay();
    pause();
    down();
    down();
    ok();  // Main menu
    ASSERT_TRUE(Until([] { return InScene("MainMenu") && Shown("mainMenuPanel"); }, 900));
  }

  test_support::DriverLeaksIgnored driverLeaks;  // first, so it outlives the window
  fs::path dir;
  app::AppHandle app;
  SDL_Joystick* pad = nullptr;
  int padIndex = -1;
  int rumbles = 0;
};

TEST_F(AloneTest, APadAloneGoesFromTheWelcomeRewardIntoMissionOneAndBack) {
  AttachPad();
  Journey([this] { Pad(SDL_CONTROLLER_BUTTON_A); }, [this] { Pad(SDL_CONTROLLER_BUTTON_START); },
          [this] { Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
          [this] {
            // The right trigger fires, and the pad answers the shot with a short rumble.
            int before = rumbles;
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
            Frames(20);
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
            Frames(2);
            EXPECT_GT(rumbles, before);
          });
}

TEST_F(AloneTest, AKeyboardAloneGoesFromTheWelcomeRewardIntoMissionOneAndBack) {
  Journey([this] { Key(SDL_SCANCODE_RETURN); }, [this] { Key(SDL_SCANCODE_ESCAPE); },
          [this] { Key(SDL_SCANCODE_DOWN); });
}

}  // namespace
