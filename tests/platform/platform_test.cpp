#include <SDL.h>

#include "engine/audio.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/services.h"
#include "platform_fixture.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;
using namespace platform_test;
using platform::sdl::AudioDevice;
using platform::sdl::Options;
using platform::sdl::SdlPlatform;

class PlatformTest : public test_support::FreshProcessTest {
 protected:
  // The drivers have to be chosen before Open, because SDL reads these variables when it starts
  // video and audio. TearDown runs after a skip too, so Close is also called on a window that
  // never opened.
  void SetUp() override {
    UseOffscreenDrivers();
    FreshProcessTest::SetUp();
    Options o;
    o.width = 320;
    o.height = 200;
    o.vsync = false;
    if (!sdl.Open(o)) GTEST_SKIP() << "no offscreen window could be opened; see the message above";
  }
  void TearDown() override {
    sdl.Close();
    FreshProcessTest::TearDown();
  }
  // SDL_PushEvent copies the event into SDL's queue but takes a non-const pointer, hence the local
  // copy.
  void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
  }
  SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = uint8_t(id);
    return e;
  }
  SdlPlatform sdl;
};

TEST_F(PlatformTest, PolledEventsReachTheEngineInput) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_SPACE;
  Push(key);
  sdl.PollEvents();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_EQ(Screen::width, 320);
  EXPECT_EQ(Screen::height, 200);
}

TEST_F(PlatformTest, QuitComesFromTheWindowOrTheGame) {
  EXPECT_FALSE(sdl.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  sdl.PollEvents();
  EXPECT_TRUE(sdl.quitRequested());

  // Reopening the same object has to clear the quit flag. The services are made after that, so
  // Application::Quit is checked against the new window.
  sdl.Close();
  ASSERT_TRUE(sdl.Open(Options{}));
  EXPECT_FALSE(sdl.quitRequested()) << "a new window starts afresh";
  InstallPlatformServices(sdl.MakeServices());
  Application::Quit();
  EXPECT_TRUE(sdl.quitRequested());
}

TEST_F(PlatformTest, HiddenOrUnfocusedWindowPausesGameTime) {
  struct Step {
    SDL_WindowEventID event;
    bool paused;
  };
  // Lost focus and minimising are separate reasons to pause. Focus comes back in the third step
  // while the window is still minimised, so only RESTORED lifts the pause.
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true},   {SDL_WINDOWEVENT_MINIMIZED, true},
      {SDL_WINDOWEVENT_FOCUS_GAINED, true}, {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_MINIMIZED, true},    {SDL_WINDOWEVENT_RESTORED, false},
  };
  double scale = Time::timeScale;
  for (const Step& s : steps) {
    Push(WindowEvent(s.event));
    sdl.PollEvents();
    EXPECT_EQ(Time::paused(), s.paused) << "after window event " << int(s.event);
  }
  EXPECT_EQ(Time::timeScale, scale) << "the game's own time scale is left alone";
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  sdl.PollEvents();
  sdl.Close();
  EXPECT_FALSE(Time::paused()) << "closing gives the pause back";
}

TEST_F(PlatformTest, LeavingTheWindowHoldsSuspendForOneFrame) {
  struct Step {
    SDL_WindowEventID event;
    bool suspend;
  };
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, false},
      {SDL_WINDOWEVENT_HIDDEN, true},     {SDL_WINDOWEVENT_SHOWN, false},
      {SDL_WINDOWEVENT_MINIMIZED, true},  {SDL_WINDOWEVENT_RESTORED, false},
  };
  for (const Step& s : steps) {
    Push(WindowEvent(s.event));
    sdl.PollEvents();
    EXPECT_EQ(Input::GetButtonDown("Suspend"), s.suspend) << "window event " << int(s.event);
  }
  sdl.PollEvents();
  EXPECT_FALSE(Input::GetButton("Suspend")) << "held for one frame only";
}

TEST_F(PlatformTest, AHostsBufferSizeIsTheScreenAndThePointersSpan) {
  // A page that holds its canvas at 2/3 of what SDL reckons: the UI, the picture and every
  // pointer must use the buffer's size, or taps land beside the buttons.
  sdl.SetDrawableSizeSource([](int& w, int& h) {
    w = 480;
    h = 300;
    return true;
  });
  sdl.PollEvents();
  EXPECT_EQ(Screen::width, 480);
  EXPECT_EQ(Screen::height, 300);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 160;  // the window's middle, in window coordinates
  move.motion.y = 100;
  Push(move);
  sdl.PollEvents();
  EXPECT_FLOAT_EQ(Input::pointerPosition().x, 240.f);
  EXPECT_FLOAT_EQ(Input::pointerPosition().y, 150.f);

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.5f;
  Push(finger);
  sdl.PollEvents();
  EXPECT_FLOAT_EQ(Input::pointerPosition().x, 120.f);
  EXPECT_FLOAT_EQ(Input::pointerPosition().y, 150.f);

  // A source with nothing to say leaves SDL's size.
  sdl.SetDrawableSizeSource([](int&, int&) { return false; });
  sdl.PollEvents();
  EXPECT_EQ(Screen::width, 320);
  EXPECT_EQ(Screen::height, 200);
}

TEST_F(PlatformTest, F11TogglesDesktopFullscreen) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F11;
  EXPECT_FALSE(sdl.fullscreen());
  sdl.HandleEvent(key);
  EXPECT_TRUE(sdl.fullscreen());
  sdl.HandleEvent(key);
  EXPECT_FALSE(sdl.fullscreen());
}

TEST_F(PlatformTest, FrameDeltaIsRealTimeClamped) {
  // The first call only sets the starting point, so its result is dropped. The later wait of 150
  // ms would give 0.15 but is cut to 0.1.
  sdl.FrameDelta();
  SDL_Delay(20);
  double dt = sdl.FrameDelta();
  EXPECT_GE(dt, 0.015);
  EXPECT_LE(dt, 0.1);
  SDL_Delay(150);
  EXPECT_DOUBLE_EQ(sdl.FrameDelta(), 0.1);
}

TEST_F(PlatformTest, ServicesDriveTheScreenSaverAndQuality) {
  auto services = sdl.MakeServices();
  services->SetScreenSaverAllowed(false);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  services->SetScreenSaverAllowed(true);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  services->ApplyQuality(2);  // prepares the multisampled target ahead of the frame
  services->Quit();
  EXPECT_TRUE(sdl.quitRequested());
  sdl.Close();
  services->ApplyQuality(1);  // services outliving the window do no harm
}

TEST_F(PlatformTest, AudioDevicePullsMixedSamples) {
  ASSERT_TRUE(sdl.audio().open());
  EXPECT_STREQ(sdl.audio().driverName(), "dummy");
  auto clip = std::make_shared<AudioClip>();
  clip->name = "beep";
  clip->samples.assign(kAudioRate / 10, 0.25f);
  AudioMixer& mixer = Audio::Mixer();
  auto source = mixer.AddSource();
  // Counted from before the play: the device may pull the clip's first block at once.
  uint64_t before = sdl.audio().framesPulled();
  mixer.Play(source, clip, 1.f, false);
  // Waits at most 200 times 10 ms, two seconds, for the voice to leave the mixer.
  for (int i = 0; i < 200 && mixer.voiceCount() > 0; ++i) SDL_Delay(10);
  EXPECT_EQ(mixer.voiceCount(), 0) << "a 0.1 s clip has been played out";
  EXPECT_GE(sdl.audio().framesPulled() - before, uint64_t(kAudioRate / 10));
  mixer.RemoveSource(source);
}

// The address reaches the desktop's opener as one argument, untouched by any shell: a fake
// xdg-open first on PATH records what it was given.
TEST(UrlTest, AddressesGoToTheOpenerAsOneArgument) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("outpost-url-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path record = dir / "opened.txt", marker = dir / "marker";
  {
    std::ofstream script(dir / "xdg-open");
    // The script writes a .tmp file and then renames it, so the wait below cannot see the record
    // before its text is complete.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << record.string() << ".tmp\"\nmv \""
           << record.string() << ".tmp\" \"" << record.string() << "\"\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  auto state = std::make_shared<platform::sdl::SharedState>();
  platform::sdl::SdlServices services(state);
  // A shell given this text unquoted would split it at & and ; and run the touch, which would
  // create the marker.
  const std::string url = "https://example.com/a?b=1&c=$(touch " + marker.string() + ");d";
  EXPECT_TRUE(services.OpenURL(url));
  for (int i = 0; i < 300 && !fs::exists(record); ++i) SDL_Delay(10);
  setenv("PATH", oldPath.c_str(), 1);
  std::ifstream in(record);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, url);
  EXPECT_FALSE(fs::exists(marker)) << "nothing in the address was run";
  fs::remove_all(dir);
}

// The variable set here outlives the test, but PlatformTest overwrites it in its own SetUp, so the
// order of the tests does not matter.
TEST(AudioFallbackTest, UnusableDriverFallsBackToSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioDevice audio;
  ASSERT_TRUE(audio.Open());
  EXPECT_TRUE(audio.silent());
  EXPECT_STREQ(audio.driverName(), "dummy");
  uint64_t before = audio.framesPulled();
  for (int i = 0; i < 200 && audio.framesPulled() == before; ++i) SDL_Delay(10);
  EXPECT_GT(audio.framesPulled(), before);
  audio.Close();
  EXPECT_FALSE(audio.open());
}

// The encoder's output is checked by DecodePng with these same functions, so an error in them
// could cancel out in a round trip. Fixed values catch it.
TEST(PngTest, ChecksumsMatchKnownValues) {
  const std::string digits = "123456789";
  const auto* d = reinterpret_cast<const uint8_t*>(digits.data());
  EXPECT_EQ(platform::sdl::Crc32(d, digits.size()), 0xCBF43926u);
  const std::string wiki = "Wikipedia";
  EXPECT_EQ(platform::sdl::Adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()),
            0x11E60398u);
}

TEST(PngTest, EncodedPixelsReadBackExactlyAcrossManyBlocks) {
  // 300x200 RGB is about 180 kB of scanlines: three stored blocks.
  const int w = 300, h = 200;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t((i * 7919) >> 3);
  Picture img;
  std::string why;
  ASSERT_TRUE(DecodePng(platform::sdl::EncodePng(w, h, rgba.data()), img, why)) << why;
  ASSERT_EQ(img.width, w);
  ASSERT_EQ(img.height, h);
  // A row is 1 + 300 * 3 = 901 bytes and a stored block holds at most 65535. Rows 74 and 148 start
  // at bytes 66674 and 133348, past the first and second full block, so bytes lost at a boundary
  // would shift them.
  for (int y = 0; y < h; y += 37)
    for (int x = 0; x < w; x += 13) {
      const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      ASSERT_EQ(img.At(x, y), glm::ivec3(p[0], p[1], p[2])) << x << "," << y;
    }
}

}  // namespace
