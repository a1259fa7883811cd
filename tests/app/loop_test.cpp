// The run as start, one frame, stop: what a browser's main loop sees, and how frames are paced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame_pacer.h"
#include "app/settings.h"
#include "engine/frame_rate.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "tests/support/reset.h"

namespace {

namespace fs = std::filesystem;

// Drives whole runs of the app in process through Start, Frame and Stop, then tests the pieces
// that decide when a frame begins and whether it is drawn. LoopTest builds a command line over a
// temporary data folder, steps Frame until it returns false and compares the status Stop gives.
// The pacing tests pass plain numbers to FrameInterval and NextFrameStart, and time FramePacer
// against the steady clock. Settings are checked through the static engine::FrameRate values they
// set. The redraw tests compare FrameSignature results for a small scene, then feed signatures and
// simulated times to RedrawGate.
class LoopTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    // The process id keeps test processes running side by side out of each other's data folder.
    dir = fs::temp_directory_path() / ("outpost-loop-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    FreshProcessTest::TearDown();
  }
  // Takes the arguments by value because argv points into these strings, which must stay alive and
  // unmoved until app::Start returns. The program name goes in before any pointer is taken. The
  // closing null follows the C convention for argv and is not counted in argc.
  app::AppHandle Start(std::vector<std::string> args, int& status) {
    args.insert(args.begin(), "outpost");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return app::Start(int(args.size()), argv.data(), status);
  }
  // Each call overwrites the same script.txt, so only the latest script exists. The temporary
  // stream closes at the end of its statement, so the text is on disk before the path is returned.
  std::string Script(const std::string& text) {
    std::string path = (dir / "script.txt").string();
    std::ofstream(path) << text;
    return path;
  }
  fs::path dir;
};

TEST_F(LoopTest, FramesRunOneAtATimeUntilTheLimit) {
  int status = -1;
  auto app = Start({"--headless", "--data-dir", dir.string(), "--frames", "5"}, status);
  ASSERT_TRUE(app);
  EXPECT_EQ(status, 0);
  // Counting starts at 1 because the call that returns false has run a frame too: with a limit of
  // 5, Frame returns true four times and the loop adds 4.
  int frames = 1;
  while (app::Frame(*app)) ++frames;
  EXPECT_EQ(frames, 5) << "the fifth frame is the last";
  EXPECT_EQ(app::Stop(*app), 0);
}

TEST_F(LoopTest, ScriptOutcomeIsTheStopStatus) {
  struct Case {
    const char* script;
    int status;
  };
  // Both scripts wait equally long and differ in the scene they expect, so the second one's failed
  // expectation has to come out as status 1.
  const Case cases[] = {
      {"wait 1.2\nexpect-scene MainMenu\nquit\n", 0},
      {"wait 1.2\nexpect-scene Game\n", 1},
  };
  for (const Case& c : cases) {
    int status = -1;
    auto app =
        Start({"--headless", "--data-dir", dir.string(), "--script", Script(c.script)}, status);
    ASSERT_TRUE(app) << c.script;
    int frames = 1;
    while (app::Frame(*app)) ++frames;
    EXPECT_GT(frames, 60) << "the boot wait ran frame by frame: " << c.script;
    EXPECT_EQ(app::Stop(*app), c.status) << c.script;
  }
}

TEST_F(LoopTest, RunsThatEndAtStartGiveNoAppAndAStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--no-such-option"}, 2},
      {{"--headless", "--data-dir", "DIR", "--dump-prefs"}, 0},
      {{"--headless", "--data-dir", "DIR", "--clock", "yesterday"}, 2},
      {{"--headless", "--data-dir", "DIR", "--script", "/no/such/script.txt"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The table's DIR word becomes the fixture's own folder, in a copy, since the cases are const.
    for (std::string& a : args)
      if (a == "DIR") a = dir.string();
    int status = -1;
    // Help and error text is captured and dropped. Both captures end before the expectations,
    // because gtest prints its failure messages to stdout and they would be swallowed too.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto app = Start(args, status);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(app) << args.front();
    EXPECT_EQ(status, c.status) << args.front();
  }
}

TEST_F(LoopTest, QuitEndsTheRunAfterTheFrame) {
  int status = -1;
  auto app = Start({"--headless", "--data-dir", dir.string()}, status);
  ASSERT_TRUE(app);
  EXPECT_TRUE(app::Frame(*app));
  // Quit is called between frames, yet the next Frame call is the one that reports the end by
  // returning false.
  engine::Application::Quit();
  EXPECT_FALSE(app::Frame(*app));
  EXPECT_EQ(app::Stop(*app), 0);
}

using FramePacingTest = test_support::FreshProcessTest;

TEST_F(FramePacingTest, IntervalFollowsTheCapAndTheDisplay) {
  struct Case {
    int cap;
    double refreshHz, hz;
  };
  // The lower of cap and refresh rate wins: a cap of 60 on a 50 Hz display gives 50. A refresh
  // rate of 0 leaves the cap alone to decide, or 60 when there is no cap.
  const Case cases[] = {
      {engine::FrameRate::kDisplay, 60, 60},
      {engine::FrameRate::kDisplay, 0, 60},
      {engine::FrameRate::kDisplay, 144, 144},
      {30, 60, 30},
      {60, 144, 60},
      {60, 50, 50},
      {30, 0, 30},
      {60, 0, 60},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(app::FrameInterval(c.cap, c.refreshHz), 1.0 / c.hz)
        << "cap " << c.cap << " at " << c.refreshHz << " Hz";
}

// The arguments are the last scheduled start, the time now and the interval. With t about 0.0167,
// a now of 1.008 or 1.025 gives 1.0167, the second already past, so that frame is due at once. A
// now of 1.05 is more than a whole frame late and becomes the new start itself.
TEST_F(FramePacingTest, LateFramesKeepTheScheduleUnlessAWholeFrameLate) {
  const double t = 1.0 / 60;
  EXPECT_DOUBLE_EQ(app::NextFrameStart(1.0, 1.0 + t / 2, t), 1.0 + t) << "early: wait";
  EXPECT_DOUBLE_EQ(app::NextFrameStart(1.0, 1.0 + 1.5 * t, t), 1.0 + t)
      << "a little late: start at once, keep the rhythm";
  EXPECT_DOUBLE_EQ(app::NextFrameStart(1.0, 1.0 + 3 * t, t), 1.0 + 3 * t)
      << "a stall: begin afresh rather than rush frames out";
}

using Clock = std::chrono::steady_clock;

// A clock that moves only when told: work takes what the test says, a wait ends at its deadline.
struct FakeTime {
  Clock::time_point now{};
  int waits = 0;
  app::PacerClock Pacing() {
    return {[this] { return now; },
            [this](Clock::time_point deadline, bool) {
              ++waits;
              now = std::max(now, deadline);
            }};
  }
  // Seconds since `from`.
  double Since(Clock::time_point from) const {
    return std::chrono::duration<double>(now - from).count();
  }
  void Work(double seconds) {
    now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
};

TEST_F(FramePacingTest, SelfPacedFramesKeepTheirSchedule) {
  FakeTime time;
  app::FramePacer pacer(time.Pacing());
  const Clock::time_point first = time.now;
  pacer.EndFrame(engine::FramePacing::App, 60);  // the first frame sets the schedule
  for (int i = 1; i <= 12; ++i) {
    time.Work(0.004);
    pacer.EndFrame(engine::FramePacing::App, 60);
    EXPECT_NEAR(time.Since(first), i / 60.0, 1e-6) << "frame " << i << " ends on its tick";
  }
  // A frame half an interval late starts the next at once and keeps the rhythm; one a whole
  // stall late begins afresh.
  time.Work(1.5 / 60);
  pacer.EndFrame(engine::FramePacing::App, 60);
  EXPECT_NEAR(time.Since(first), 13.5 / 60, 1e-6);
  pacer.EndFrame(engine::FramePacing::App, 60);
  EXPECT_NEAR(time.Since(first), 14.0 / 60, 1e-6);
  time.Work(0.5);
  const Clock::time_point stall = time.now;
  pacer.EndFrame(engine::FramePacing::App, 60);
  pacer.EndFrame(engine::FramePacing::App, 60);
  EXPECT_NEAR(time.Since(stall), 1 / 60.0, 1e-6) << "no burst to catch up";
  engine::FrameRate::cap = 30;
  const Clock::time_point capped = time.now;
  for (int i = 0; i < 6; ++i) pacer.EndFrame(engine::FramePacing::App, 60);
  EXPECT_NEAR(time.Since(capped), 6 / 30.0, 1e-6);
}

TEST_F(FramePacingTest, RealSleepsNeverWakeEarly) {
  // Timed from before the frame that sets the schedule, so however late this thread runs, the
  // deadlines are only ever later than `begin` plus their ticks.
  app::FramePacer pacer;
  const Clock::time_point begin = Clock::now();
  for (int i = 0; i < 6; ++i) pacer.EndFrame(engine::FramePacing::App, 60);
  EXPECT_GE(std::chrono::duration<double>(Clock::now() - begin).count(), 5.0 / 60);
}

TEST_F(FramePacingTest, VsyncThatDoesNotWaitIsPacedAnyway) {
  FakeTime time;
  app::FramePacer pacer(time.Pacing());
  // Frames that present nothing never waited for the display: they are paced, and say nothing
  // about vsync.
  const Clock::time_point first = time.now;
  for (int i = 0; i < 6; ++i) pacer.EndFrame(engine::FramePacing::Display, 60);
  EXPECT_NEAR(time.Since(first), 5 / 60.0, 1e-6);
  EXPECT_FALSE(pacer.vsyncIgnored());
  // Presented frames that took the display's time are believed, however many.
  for (int i = 0; i < 40; ++i) {
    time.Work(1 / 60.0);
    pacer.Presented();
    pacer.EndFrame(engine::FramePacing::Display, 60);
  }
  EXPECT_FALSE(pacer.vsyncIgnored());
  // Back-to-back presented frames claiming vsync: after 30 in a row the pacer stops believing.
  const int waits = time.waits;
  int fast = 0;
  for (; fast < 40 && !pacer.vsyncIgnored(); ++fast) {
    pacer.Presented();
    pacer.EndFrame(engine::FramePacing::Display, 60);
  }
  EXPECT_TRUE(pacer.vsyncIgnored());
  EXPECT_EQ(fast, 30);
  EXPECT_EQ(time.waits, waits + 1) << "only the frame that gave up on vsync waited";
  const Clock::time_point paced = time.now;
  for (int i = 0; i < 6; ++i) {
    pacer.Presented();
    pacer.EndFrame(engine::FramePacing::Display, 60);
  }
  EXPECT_NEAR(time.Since(paced), 6 / 60.0, 1e-6);

  FakeTime hostTime;
  app::FramePacer host(hostTime.Pacing());
  for (int i = 0; i < 40; ++i) {
    host.Presented();
    host.EndFrame(engine::FramePacing::Host, 60);
  }
  EXPECT_FALSE(host.vsyncIgnored()) << "a browser paces its own loop: never second-guessed";
  EXPECT_EQ(hostTime.waits, 0);
}

TEST_F(FramePacingTest, FrameRateFigureOnlyWhenAskedFor) {
  engine::FrameView view;
  app::AddFrameRate(view, 59.6, 1280, 720);
  EXPECT_TRUE(view.ui.empty());
  engine::FrameRate::show = true;
  app::AddFrameRate(view, 0, 1280, 720);
  EXPECT_TRUE(view.ui.empty()) << "nothing before the first measurement";
  app::AddFrameRate(view, 59.6, 1280, 400);
  ASSERT_FALSE(view.ui.empty());
  const engine::UIDrawItem& text = view.ui.back();
  EXPECT_EQ(text.text, "60 fps");
  EXPECT_GE(text.fontSize, 14.f) << "readable on a short window";
  // In the bottom-left corner: the HUD's bars and labels fill the top-left.
  for (int height : {400, 720, 1170}) {
    engine::FrameView v;
    app::AddFrameRate(v, 59.6, 1280 * height / 720, height);
    ASSERT_FALSE(v.ui.empty());
    const engine::UIDrawItem& back = v.ui.front();
    EXPECT_LT(back.rect.x, 20.f * float(height) / 720.f) << height;
    EXPECT_LE(back.rect.y + back.rect.h, float(height)) << height;
    EXPECT_GT(back.rect.y, 0.85f * float(height)) << "clear of the top: " << height;
  }
}

using FrameRateSettingsTest = test_support::FreshProcessTest;

TEST_F(FrameRateSettingsTest, FileSetsTheCapAndTheFigureForTheLoop) {
  struct Case {
    const char* text;
    int cap;
    bool show;
  };
  // Empty text gives the defaults, and the keys are accepted with or without the [display] header.
  const Case cases[] = {
      {"", engine::FrameRate::kDisplay, false},
      {"[display]\nframe_rate_cap = \"30\"\nshow_frame_rate = true\n", 30, true},
      {"frame_rate_cap = \"60\" # smoother\n", 60, false},
      {"frame_rate_cap = \"display\"\n", engine::FrameRate::kDisplay, false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto parsed = app::ParseSettings(c.text, "settings.toml", error);
    ASSERT_TRUE(parsed) << error;
    app::SetCurrentSettings(*parsed);
    EXPECT_EQ(engine::FrameRate::cap, c.cap) << c.text;
    EXPECT_EQ(engine::FrameRate::show, c.show) << c.text;
    // What the file is written as reads back the same.
    auto again = app::ParseSettings(app::SettingsText(*parsed), "settings.toml", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->frameRateCap, c.cap);
    EXPECT_EQ(again->showFrameRate, c.show);
  }
  std::string error;
  // The leading newline puts the bad value on the second line, which is the line number the
  // message must carry.
  EXPECT_FALSE(app::ParseSettings("\nframe_rate_cap = \"144\"\n", "settings.toml", error));
  EXPECT_EQ(error,
            "settings.toml:2: the value of frame_rate_cap must be \"display\", \"60\" or \"30\"");
  EXPECT_FALSE(app::ParseSettings("show_frame_rate = yes\n", "settings.toml", error));
  app::SetCurrentSettings(app::Settings{});
  EXPECT_EQ(engine::FrameRate::cap, engine::FrameRate::kDisplay);
}

// A menu whose backdrop scrolls: one textured mesh and one label.
struct ScrollingMenu {
  engine::Mesh mesh;
  engine::Material material;
  engine::FrameView view;
  // The draw item holds raw pointers to this object's own mesh and material, so later changes to
  // them show in Signature. A copied ScrollingMenu would still point at the original's members.
  ScrollingMenu() {
    mesh.Finish();
    material.mainTexture = std::make_shared<engine::Texture>();
    view.hasCamera = true;
    engine::DrawItem item;
    item.mesh = &mesh;
    item.materials = &material;
    item.materialCount = 1;
    view.items.push_back(item);
    engine::UIDrawItem label;
    label.kind = engine::UIDrawItem::Kind::Text;
    label.text = "PLAY";
    view.ui.push_back(label);
  }
  uint64_t Signature() const { return app::FrameSignature(view, 1280, 720); }
};

TEST(RedrawTest, OnlyTextureScrollingLeavesTheSignatureAlone) {
  ScrollingMenu menu;
  const uint64_t still = menu.Signature();
  menu.material.mainTextureOffset.x += 0.01f;
  EXPECT_EQ(menu.Signature(), still) << "a drifting backdrop is not news";

  struct Change {
    const char* what;
    std::function<void(ScrollingMenu&)> apply;
  };
  const Change changes[] = {
      {"label text", [](ScrollingMenu& m) { m.view.ui[0].text = "PLAY!"; }},
      {"label colour", [](ScrollingMenu& m) { m.view.ui[0].color.a = 0.5f; }},
      {"wheel turn", [](ScrollingMenu& m) { m.view.ui[0].rotationDeg = 3.f; }},
      {"caret", [](ScrollingMenu& m) { m.view.ui[0].caretIndex = 2; }},
      {"mesh moved", [](ScrollingMenu& m) { m.view.items[0].model[3].x = 1.f; }},
      {"mesh reshaped", [](ScrollingMenu& m) { ++m.mesh.version; }},
      {"texture redrawn", [](ScrollingMenu& m) { ++m.material.mainTexture->version; }},
      {"material tint", [](ScrollingMenu& m) { m.material.color.r = 0.5f; }},
      {"camera turned", [](ScrollingMenu& m) { m.view.view[3].z = 2.f; }},
      {"quality", [](ScrollingMenu& m) { m.view.quality = 2; }},
  };
  // Each change is applied to a new menu, so one change cannot hide behind another.
  for (const Change& c : changes) {
    ScrollingMenu m;
    c.apply(m);
    EXPECT_NE(m.Signature(), still) << c.what;
  }
  EXPECT_NE(app::FrameSignature(menu.view, 1280, 400), still) << "a resized window";
}

TEST(RedrawTest, QuietScreensDrawAFewTimesASecondAndChangesAtOnce) {
  app::RedrawGate gate;
  const double step = 1.0 / 60;
  double t = 0;
  int drawn = 0;
  // Advances the shared simulated clock in steps of 1/60 s, asking the gate once per step, and
  // returns how many frames it let through. Nothing sleeps.
  auto run = [&](double seconds, uint64_t signature) {
    int n = 0;
    for (double end = t + seconds; t < end; t += step) n += gate.ShouldDraw(signature, t);
    return n;
  };
  drawn = run(app::RedrawGate::kSettleSeconds - 0.1, 1);
  EXPECT_GE(drawn, 110) << "every frame while the screen settles";
  // Carries the clock from 0.1 s before the settling time ends to 0.1 s after it; the mixed count
  // is ignored.
  run(0.2, 1);
  drawn = run(2.0, 1);
  // One draw either way is allowed, since the two seconds may begin anywhere between two quiet
  // draws.
  EXPECT_GE(drawn, int(2 * app::RedrawGate::kQuietHz) - 1);
  EXPECT_LE(drawn, int(2 * app::RedrawGate::kQuietHz) + 1);
  EXPECT_TRUE(gate.ShouldDraw(2, t)) << "something new shows on its own frame";
  // The gate remembers the signature it was last given, so this second call, one frame later, sees
  // no change and passes only because settling has begun again.
  t += step;
  EXPECT_TRUE(gate.ShouldDraw(2, t)) << "and frames after a change run at full rate again";
}

}  // namespace
