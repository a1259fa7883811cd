#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ads/ads.h"
#include "ads/ads_services.h"
#include "app/driver.h"
#include "app/options.h"
#include "app/settings.h"
#include "core/scene_loading.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/touch/touch_controls.h"
#include "platform/headless/headless.h"
#include "platform/sdl/sdl_platform.h"
#include "scenes/scenes.h"
#define OUTPOST_HAS_SDL 1

namespace app {
namespace {

// The headless demo: the menus a player would see, then mission 1 played by the bot.
const char* kDemoScript = R"(# outpost headless demo
wait 1.5
echo == Main menu: the welcome reward ==
click _CollectFirstTimeRewardButton
print cashText
print goldText
print energyText
click _PlayButton
echo == Mode selection: mode 1 ==
click _ModeButton(1)
click _LevelButton(1)
wait 2
echo == Mission 1 briefing ==
print missionInfoText
click _NextButton
echo == Weapon panel: Start ==
click _StartButton
wait 2
expect-scene Game
echo == Mission 1 ==
print enemyKilledText
bot play
print enemyKilledText
print cashRewardText
print goldRewardText
click _NextButton
wait 3
echo == Back in the menu ==
print cashText
print goldText
expect-int LEVEL-2 1
echo Mission 2 is unlocked.
)";

void SetupCulture(const Options& o) {
  std::string name = o.culture;
  if (name.empty()) {
    if (const char* lang = std::getenv("LC_ALL"); lang && *lang)
      name = lang;
    else if (const char* l2 = std::getenv("LC_TIME"); l2 && *l2)
      name = l2;
    else if (const char* l3 = std::getenv("LANG"); l3 && *l3)
      name = l3;
  }
  if (name.empty()) return;
  if (!engine::Culture::SetCurrent(name) && !o.culture.empty())
    std::fprintf(stderr, "unknown culture \"%s\"; using %s\n", name.c_str(),
                 engine::Culture::Current().name.c_str());
}

bool SetupClock(const Options& o) {
  if (!o.clock.empty()) {
    auto t = engine::DateTime::ParseIso(o.clock);
    if (!t) {
      std::fprintf(stderr, "--clock: expected \"YYYY-MM-DD HH:MM:SS\", got \"%s\"\n",
                   o.clock.c_str());
      return false;
    }
    engine::Clock::Inject(*t);
  } else if (o.headless) {
    // Automation moves time with frames, starting from now.
    engine::Clock::Inject(engine::Clock::Now());
  }
  return true;
}

void InstallAds(const Options& o, bool windowed) {
  if (o.noAds)
    ads::Ads::Install(ads::MakeNoAds());
  else if (!o.script.empty() || o.demo)
    ads::Ads::Install(o.demo ? ads::MakeNoAds() : ads::MakeScriptedAds());
  else if (windowed)
    ads::Ads::Install(ads::MakeSimulatedAds());
  else
    ads::Ads::Install(ads::MakeNoAds());
}

int DumpPrefs() {
  for (auto& e : engine::Prefs::Store().All()) {
    if (auto* i = std::get_if<int32_t>(&e.value))
      std::printf("%s=%d\n", e.key.c_str(), *i);
    else
      std::printf("%s=\"%s\"\n", e.key.c_str(), std::get<std::string>(e.value).c_str());
  }
  return 0;
}

}  // namespace

int Main(int argc, char** argv) {
  std::string error;
  auto parsed = ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "outpost: %s\n", error.c_str());
    return 2;
  }
  Options o = *parsed;
  if (o.help) {
    std::printf("%s", HelpText().c_str());
    return 0;
  }
  engine::Log::SetEcho(o.verbose);

  // The demo tours a fresh store of its own unless told where to play.
  std::string demoDir;
  if (o.demo && o.dataDir.empty()) {
    char tmpl[] = "/tmp/outpost-demo-XXXXXX";
    if (char* made = mkdtemp(tmpl)) demoDir = made;
    o.dataDir = demoDir;
  }
  std::string dataDir = ResolveDataDir(o.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  auto store = engine::SqlitePrefs::Open(dataDir + "/prefs.sqlite");
  if (!store) {
    std::fprintf(stderr, "outpost: cannot open or create the save in %s\n", dataDir.c_str());
    return 1;
  }
  engine::Prefs::Install(std::move(store));
  if (o.dumpPrefs) return DumpPrefs();

  LoadSettings(dataDir);
  if (o.seed) engine::Random::Seed(*o.seed);
  SetupCulture(o);
  if (!SetupClock(o)) return 2;

  Driver driver;
  RegisterAllCommands(driver);
  bool scripted = !o.script.empty() || o.demo;
  if (o.demo && o.script.empty()) {
    std::string path = (std::filesystem::path(dataDir) / "demo-script.txt").string();
    std::ofstream(path) << kDemoScript;
    o.script = path;
  }
  if (!o.script.empty() && !driver.Load(o.script)) return 2;

  bool windowed = !o.headless;
#ifdef OUTPOST_HAS_SDL
  platform::sdl::SdlPlatform sdl;
  if (windowed) {
    platform::sdl::Options so;
    so.fullscreen = o.fullscreen;
    so.touch = o.touch;
    if (!sdl.Open(so)) {
      std::fprintf(stderr, "outpost: no window could be opened; run with --headless or --demo\n");
      return 1;
    }
    engine::InstallPlatformServices(sdl.MakeServices());
  }
#else
  if (windowed) {
    std::fprintf(stderr, "outpost: this build has no window support; running headless\n");
    windowed = false;
  }
#endif
  if (o.touch) engine::Input::SetTouchMode(true);
  InstallAds(o, windowed);

  platform::headless::NullRenderDevice nullRenderer;
  engine::RenderDevice* renderer = &nullRenderer;
#ifdef OUTPOST_HAS_SDL
  if (windowed) renderer = &sdl.renderer();
#endif
  Environment().screenshot = [&](const std::string& path) { return renderer->Screenshot(path); };

  scenes::RegisterScenes();
  engine::SceneManager::LoadImmediately(core::kBootScene);

  engine::FrameView view;
  engine::FrameCallbacks cb;
  cb.pollEvents = [&] {
#ifdef OUTPOST_HAS_SDL
    if (windowed) {
      sdl.PollEvents();
    } else
#endif
    {
      engine::Input::BeginFrame();
    }
    kit::TouchControls::FeedFrame();
  };
  if (scripted) cb.automation = [&] { driver.Step(); };
  cb.render = [&] {
    if (!windowed) {
      platform::headless::DiscardAudio(engine::Time::unscaledDeltaTime);
      return;
    }
    engine::GatherFrame(view, engine::Screen::width, engine::Screen::height);
    renderer->Render(view);
  };

  long frames = 0;
  long screenshotFrame = !o.screenshot.empty() ? (o.frames > 0 ? o.frames : 60) : -1;
  int status = 0;
  while (true) {
    // Scripts always see the fixed step, windowed too, so they run the same everywhere.
    double dt = platform::headless::kFrameStep;
#ifdef OUTPOST_HAS_SDL
    if (windowed) {
      double real = sdl.FrameDelta();
      if (!scripted) dt = real;
    }
#endif
    engine::RunFrame(dt, cb);
    ++frames;
    if (scripted && driver.finished()) {
      status = driver.exitStatus();
      break;
    }
    if (screenshotFrame > 0 && frames >= screenshotFrame) {
      if (!renderer->Screenshot(o.screenshot)) status = 1;
      break;
    }
    if (o.frames >= 0 && screenshotFrame < 0 && frames >= o.frames) break;
    if (engine::Application::isQuitting()) break;
#ifdef OUTPOST_HAS_SDL
    if (windowed && sdl.quitRequested()) break;
#endif
  }
  engine::ResetWorld();
#ifdef OUTPOST_HAS_SDL
  if (windowed) sdl.Close();
#endif
  if (!demoDir.empty()) {
    engine::Prefs::Install(nullptr);
    std::filesystem::remove_all(demoDir, ec);
  }
  return status;
}

}  // namespace app
