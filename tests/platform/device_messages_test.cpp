// What a start on a machine without a sound card or vsync says: one line of the game's own,
// and none of SDL's or ALSA's.
#include "platform/sdl/device_messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/reset.h"

namespace {

using platform::sdl::RunsWithoutLine;

bool LogHas(const std::string& start) {
  for (const std::string& line : engine::Log::Lines())
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

TEST(DeviceMessagesTest, TheRunsWithoutLineNamesEachMissingThingOnce) {
  struct Case {
    std::vector<std::string> missing;
    const char* line;
  } cases[] = {
      {{}, ""},
      {{"vsync"}, "outpost: running without vsync"},
      {{"a sound device", "vsync"}, "outpost: running without a sound device and without vsync"},
      {{"a", "b", "c"}, "outpost: running without a, without b and without c"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunsWithoutLine(c.missing), c.line);
}

TEST(DeviceMessagesTest, SdlLinesGoToTheEngineLogAndOnlyCriticalOnesToStderr) {
  test_support::ResetForTests();
  platform::sdl::RouteDeviceMessages();
  testing::internal::CaptureStderr();
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "a driver grumbles");
  SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "something is badly wrong");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("grumbles"), std::string::npos) << err;
  EXPECT_NE(err.find("SDL: something is badly wrong"), std::string::npos) << err;
  EXPECT_FALSE(LogHas("SDL: a driver grumbles")) << "kept until the main thread flushes";
  platform::sdl::FlushDeviceMessages();
  EXPECT_TRUE(LogHas("SDL: a driver grumbles"));
}

// A window with vsync asked for and SDL's real audio drivers: on a machine without a sound
// card (or where the display refuses vsync) the game says so once in its own words.
TEST(DeviceMessagesTest, AWindowedStartPrintsOnlyTheGamesOwnLine) {
  test_support::ResetForTests();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  unsetenv("SDL_AUDIODRIVER");
  testing::internal::CaptureStderr();
  platform::sdl::SdlPlatform sdl;
  platform::sdl::Options o;
  o.width = 320;
  o.height = 200;
  o.vsync = true;
  bool opened = sdl.Open(o);
  bool silent = opened && sdl.audio().silent();
  sdl.Close();
  std::string err = testing::internal::GetCapturedStderr();
  if (!opened) GTEST_SKIP() << "no offscreen window: " << err;
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  size_t lines = 0;
  for (char ch : err) lines += ch == '\n';
  EXPECT_LE(lines, 1u) << err;
  if (lines == 1) {
    EXPECT_EQ(err.rfind("outpost: running without ", 0), 0u) << err;
  }
  if (silent) {
    EXPECT_NE(err.find("a sound device (no sound)"), std::string::npos) << err;
    EXPECT_TRUE(LogHas("no sound device: ")) << "the reason stays in the log for --verbose";
  }
}

}  // namespace
