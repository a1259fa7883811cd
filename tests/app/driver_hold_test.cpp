// The driver's `hold`: exactly as many frames held as the seconds ask, let go on the next, and
// clear failures for what it cannot hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/driver.h"
#include "engine/input.h"
#include "engine/time.h"
#include "tests/support/reset.h"

namespace {

namespace fs = std::filesystem;

class DriverHold : public test_support::FreshProcessTest {
 protected:
  void TearDown() override {
    fs::remove(path);
    FreshProcessTest::TearDown();
  }
  // Loads a script of these lines into a driver with every command.
  void Load(const std::string& lines) {
    // Written and closed within this statement, so the driver reads the whole script.
    std::ofstream(path) << lines;
    app::RegisterAllCommands(driver);
    ASSERT_TRUE(driver.Load(path.string()));
  }
  // One frame as the app runs it: input first, the driver's step late, then time moves on.
  void Frame(double dt = 1.0 / 60.0) {
    engine::Input::BeginFrame();
    driver.Step();
    // With a time scale of 0 this adds nothing, which is how the paused test makes time stand
    // still.
    engine::Time::time += dt * engine::Time::timeScale;
  }
  fs::path path = fs::temp_directory_path() / ("hold-test-" + std::to_string(::getpid()) + ".txt");
  app::Driver driver;
};

TEST_F(DriverHold, HoldsForItsGameTimeAndLetsGoTheFrameAfter) {
  Load("hold Fire2 0.5\nhold Vertical=-0.5 0.25\n");
  int fire2 = 0, back = 0, frames = 0;
  float axis = 0.f;
  // The two holds run one after the other, about 45 frames in all; the cap of 200 only stops a
  // driver that never finishes.
  for (; frames < 200 && !driver.finished(); ++frames) {
    Frame();
    fire2 += engine::Input::GetButton("Fire2") ? 1 : 0;
    if (engine::Input::GetAxis("Vertical") != 0.f)
      ++back, axis = engine::Input::GetAxis("Vertical");
  }
  EXPECT_EQ(driver.exitStatus(), 0);
  EXPECT_EQ(fire2, 30) << "0.5 s at 60 frames a second";
  // 0.25 seconds at 60 frames a second is 15 frames.
  EXPECT_EQ(back, 15);
  EXPECT_FLOAT_EQ(axis, -0.5f);
  Frame();
  EXPECT_FALSE(engine::Input::GetButton("Fire2"));
  EXPECT_EQ(engine::Input::GetAxis("Vertical"), 0.f) << "let go";
}

TEST_F(DriverHold, WhatItCannotHoldFailsTheScript) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each row pairs a bad line with a piece of the message it must give: missing seconds, an
  // unknown name, an axis without a value, a button with one, or a number that is malformed or out
  // of range.
  for (auto c :
       {Case{"hold Zoom", "usage: hold NAME SECONDS"}, Case{"hold Zom 1", "no input named \"Zom\""},
        Case{"hold Vertical 1", "\"Vertical\" is an axis"},
        Case{"hold Fire2=1 1", "\"Fire2\" is a button"}, Case{"hold Vertical=up 1", "\"up\""},
        Case{"hold Zoom 0", "above 0"}, Case{"hold Zoom -2", "above 0"},
        Case{"hold Zoom 1e9", "at most a day"}, Case{"hold Zoom soon", "\"soon\""}}) {
    SCOPED_TRACE(c.line);
    test_support::ResetForTests();
    // A failed driver stays finished, so each row gets a fresh one, and Load registers the
    // commands on it again.
    driver = app::Driver();
    Load(std::string(c.line) + "\n");
    testing::internal::CaptureStderr();
    // The failure must come on the very first step, with nothing held.
    Frame();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.exitStatus(), 1);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_FALSE(engine::Input::GetButton("Zoom"));
  }
}

TEST_F(DriverHold, PausedTimeEndsTheHoldWithAFailureInsteadOfForEver) {
  Load("hold Zoom 0.5\n");
  engine::Time::timeScale = 0;
  testing::internal::CaptureStderr();
  int frames = 0;
  // Game time never moves here, so the hold cannot run out by itself. The cap keeps the test from
  // hanging, and the check below wants the failure within 60 * 30 = 1800 frames.
  for (; frames < 100000 && !driver.finished(); ++frames) Frame();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(driver.exitStatus(), 1);
  EXPECT_LT(frames, 60 * 30);
  EXPECT_NE(err.find("stood still"), std::string::npos) << err;
}

}  // namespace
