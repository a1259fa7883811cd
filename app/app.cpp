#include "app/app.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ads/ads.h"
#include "ads/ads_services.h"
#include "app/assets_dir.h"
#include "app/driver.h"
#include "app/frame_pacer.h"
#include "app/options.h"
#include "app/save_store.h"
#include "app/settings.h"
#include "core/scene_loading.h"
#include "engine/backend.h"
#include "engine/clock.h"
#include "engine/frame_rate.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/touch/touch_controls.h"
#include "platform/headless/headless.h"
#include "platform/os/memory.h"
#if OUTPOST_WITH_WEB
#include "platform/web/web_backend.h"
#endif
#include "scenes/content/content.h"
#include "scenes/level_builder.h"
#include "scenes/menu_shapes.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#if OUTPOST_WITH_SDL
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/startup_trace.h"
#endif

namespace app {
namespace {

// Marks a step of the launch for OUTPOST_STARTUP_TRACE; nothing in a build without SDL.
void Mark(const char* step) {
#if OUTPOST_WITH_SDL
  platform::sdl::StartupMark(step);
#else
  (void)step;
#endif
}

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

// The advert cards in the menus' own colours and shapes: the exit card is the quit panel's
// twin.
ads::CardLook MenuCardLook() {
  namespace colors = scenes::ui::colors;
  ads::CardLook look;
  look.shade = colors::kShade;
  look.card = colors::kPanelLight;
  look.cardTexture = "ui/panel";
  look.text = colors::kText;
  look.title = colors::kGold;
  look.neutral = colors::kButtonGrey;
  look.confirm = colors::kButtonRed;
  look.stay = colors::kButtonGreen;
  look.buttonTexture = "ui/button";
  look.shape = scenes::menu::SharpenRoundedCorners;
  return look;
}

void InstallAds(const Options& o, bool windowed) {
  AdsChoice choice = o.ads;
  if (choice == AdsChoice::Default)
    choice = o.demo              ? AdsChoice::None
             : !o.script.empty() ? AdsChoice::Scripted
             : windowed          ? AdsChoice::Simulated
                                 : AdsChoice::None;
  std::unique_ptr<ads::AdService> service;
  if (choice == AdsChoice::Simulated)
    service = ads::MakeSimulatedAds(/*closesItself=*/!windowed, MenuCardLook());
  else if (choice == AdsChoice::Scripted)
    service = ads::MakeScriptedAds();
  else
    service = ads::MakeNoAds();
  ads::Ads::Install(ads::MakePacedAds(std::move(service)));
}

}  // namespace

// What a run holds between frames. Callbacks capture the App by reference: it never moves.
struct App {
  Options options;
  std::string demoDir;  // a demo's own store, removed at Stop
  Driver driver;
  bool scripted = false;
  std::unique_ptr<engine::Backend> backend;
  engine::FrameView view;
  engine::FrameCallbacks callbacks;
  FramePacer pacer;
  RedrawGate redraw;
  engine::RenderScaleGovernor renderScale;
  bool drewScene = false;    // the last frame drew a 3D view
  float loggedScale = -1.f;  // the render scale last written to the log
  bool gateRedraws = false;  // a player's run may skip drawing frames that show nothing new
  long frames = 0;
  std::string scene;       // the active scene after the last frame
  bool inMission = false;  // a mission was loaded after the last frame
  long screenshotFrame = -1;
  int status = 0;
};

void AppDeleter::operator()(App* app) const {
  delete app;
}

namespace {

// The backend is chosen once, here; nothing after Start asks which one it is.
std::unique_ptr<engine::Backend> MakeBackend(const Options& o) {
  if (o.headless) return std::make_unique<platform::headless::HeadlessBackend>();
#if OUTPOST_WITH_WEB
  return std::make_unique<platform::web::WebBackend>();
#elif OUTPOST_WITH_SDL
  auto sdl = std::make_unique<platform::sdl::SdlPlatform>();
  // The window shows the boot screen's backdrop while the renderer gets ready behind it.
  sdl->SetFirstFrameColor(scenes::BootBackdrop());
  return sdl;
#else
  std::fprintf(stderr, "outpost: this build has no window support; running headless\n");
  return std::make_unique<platform::headless::HeadlessBackend>();
#endif
}

void RenderFrame(App& a) {
  engine::Backend& backend = *a.backend;
  if (backend.drawsFrames()) {
    int w = engine::Screen::width, h = engine::Screen::height;
    engine::GatherFrame(a.view, w, h);
    double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!a.gateRedraws || a.redraw.ShouldDraw(FrameSignature(a.view, w, h), now)) {
      a.view.renderScale = engine::FrameRate::renderScale > 0 ? engine::FrameRate::renderScale
                                                              : a.renderScale.scale();
      AddFrameRate(a.view, a.pacer.framesPerSecond(), w, h);
      backend.renderer().Render(a.view);
      a.drewScene = a.view.hasCamera;
      a.pacer.Presented();
      if (a.frames == 0) Mark("boot screen drawn");
    }
  }
  backend.EndFrame(engine::Time::unscaledDeltaTime);
}

// Hands the frame's cost to the render scale. A frame that waited for nothing tells its whole
// cost; under vsync or a browser's pacing only lateness shows, in the time between frames.
void FollowFrameTime(App& a, double sinceLastFrame, std::chrono::steady_clock::time_point begun) {
  using Timing = engine::RenderScaleGovernor::Timing;
  engine::FramePacing pacing = a.backend->pacing();
  bool waits = !a.scripted && (pacing == engine::FramePacing::Host ||
                               (pacing == engine::FramePacing::Display && !a.pacer.vsyncIgnored()));
  double busy = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  double budget = FrameInterval(engine::FrameRate::cap, a.backend->refreshRate());
  a.renderScale.Feed(waits ? sinceLastFrame : busy, budget,
                     waits ? Timing::Interval : Timing::Busy);
  float now =
      engine::FrameRate::renderScale > 0 ? engine::FrameRate::renderScale : a.renderScale.scale();
  if (now != a.loggedScale) {
    a.loggedScale = now;
    engine::Log::Write("render scale " + std::to_string(int(std::lround(now * 100))) + "%");
  }
}

}  // namespace

namespace {

// The steps of a start, in order. Each returns false to end the start there, with `status` set
// (0 when nothing went wrong: --help, --dump-prefs).

// The command line; --help prints the options and the script commands.
bool ReadOptions(App& a, int argc, char** argv, int& status) {
  std::string error;
  auto parsed = ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "outpost: %s\n", error.c_str());
    status = 2;
    return false;
  }
  a.options = *parsed;
  if (a.options.help) {
    std::printf("%s", HelpText().c_str());
    // The script commands, each with the usage it was registered with.
    RegisterAllCommands(a.driver);
    std::printf("\nscript commands (--script FILE, one per line):\n");
    for (const auto& [name, usage] : a.driver.Usage()) std::printf("  %s\n", usage.c_str());
    return false;
  }
  engine::Log::SetEcho(a.options.verbose);
  return true;
}

// The save: the demo's own fresh one unless told where to play; --dump-prefs prints it.
bool OpenStore(App& a, std::string& dataDir, int& status) {
  Options& o = a.options;
  if (o.demo && o.dataDir.empty()) {
    char tmpl[] = "/tmp/outpost-demo-XXXXXX";
    if (char* made = mkdtemp(tmpl)) a.demoDir = made;
    o.dataDir = a.demoDir;
  }
  dataDir = ResolveDataDir(o.dataDir);
  SaveStore save = OpenSaveStore(dataDir);
  Mark("save store");
  if (o.dumpPrefs) {
    status = DumpPrefs(save);
    return false;
  }
  return true;
}

// The maps and other shipped files.
bool FindContent(App& a, const char* argv0, int& status) {
  std::string error;
  std::string assetsDir = FindAssetsDir(a.options.assets, ExecutableDir(argv0), error);
  if (assetsDir.empty()) {
    std::fprintf(stderr, "outpost: %s\n", error.c_str());
    status = 1;
    return false;
  }
  scenes::SetAssetsDir(assetsDir);
  return true;
}

// settings.toml, the seed, the culture and clock, and the script to run, if any.
bool ReadSettingsAndScript(App& a, const std::string& dataDir, int& status) {
  Options& o = a.options;
  LoadSettings(dataDir);
  if (o.seed) engine::Random::Seed(*o.seed);
  SetupCulture(o);
  if (!SetupClock(o)) {
    status = 2;
    return false;
  }
  RegisterAllCommands(a.driver);
  a.scripted = !o.script.empty() || o.demo;
  if (o.demo && o.script.empty()) {
    std::string path = (std::filesystem::path(dataDir) / "demo-script.txt").string();
    std::ofstream(path) << kDemoScript;
    o.script = path;
  }
  if (!o.script.empty() && !a.driver.Load(o.script)) {
    status = 2;
    return false;
  }
  Mark("settings and script");
  return true;
}

// The window (or none), the platform's services and the adverts.
bool OpenBackend(App& a, int& status) {
  const Options& o = a.options;
  a.backend = MakeBackend(o);
  engine::BackendOptions bo;
  bo.fullscreen = o.fullscreen;
  bo.touch = o.touch;
  if (!a.backend->Open(bo)) {
    std::fprintf(stderr, "outpost: no window could be opened; run with --headless or --demo\n");
    status = 1;
    return false;
  }
  Mark("backend open");
  engine::InstallPlatformServices(a.backend->MakeServices());
  InstallAds(o, a.backend->drawsFrames());
  Environment().screenshot = [&a](const std::string& path) {
    return a.backend->renderer().Screenshot(path);
  };
  return true;
}

// The scenes, the boot scene loaded, and what each frame calls.
void BootWorld(App& a) {
  const Options& o = a.options;
  scenes::RegisterScenes();
  engine::SceneManager::LoadImmediately(core::kBootScene);
  Mark("boot scene");
  a.callbacks.pollEvents = [&a] {
    a.backend->PollEvents();
    kit::TouchControls::FeedFrame();
  };
  if (a.scripted) a.callbacks.automation = [&a] { a.driver.Step(); };
  a.callbacks.render = [&a] { RenderFrame(a); };
  a.screenshotFrame = !o.screenshot.empty() ? (o.frames > 0 ? o.frames : 60) : -1;
  a.gateRedraws = !a.scripted && o.screenshot.empty();
}

}  // namespace

AppHandle Start(int argc, char** argv, int& status) {
  Mark("main");
  status = 0;
  AppHandle app(new App);
  App& a = *app;
  std::string dataDir;
  if (!ReadOptions(a, argc, argv, status) || !OpenStore(a, dataDir, status) ||
      !FindContent(a, argv[0], status) || !ReadSettingsAndScript(a, dataDir, status) ||
      !OpenBackend(a, status))
    return nullptr;
  BootWorld(a);
  return app;
}

bool Frame(App& a) {
  const Options& o = a.options;
  double real = a.backend->FrameDelta();
  // Scripts always see the fixed step, windowed too, so they run the same everywhere.
  double dt = a.scripted ? platform::headless::kFrameStep : real;
  auto begun = std::chrono::steady_clock::now();
  a.drewScene = false;
  engine::RunFrame(dt, a.callbacks);
  ++a.frames;
  if (a.drewScene) FollowFrameTime(a, real, begun);
  if (std::string scene = engine::SceneManager::ActiveSceneName(); scene != a.scene) {
    // Out of a mission: its loops go with it, and the next mission makes them again; what
    // its level held goes back to the system, so a session's menu is as small as a fresh one.
    bool inMission = engine::SceneManager::IsLoaded(core::kGameScene);
    if (!inMission) content::ForgetMadeOnFirstLoad();
    if (a.inMission && !inMission) platform::os::ReturnFreedMemory();
    a.inMission = inMission;
    a.scene = std::move(scene);
  }
  const bool ending = engine::Application::isQuitting() || a.backend->quitRequested();
  const bool shot = a.screenshotFrame > 0 && a.frames >= a.screenshotFrame;
  const bool limit = shot || (o.frames >= 0 && a.screenshotFrame < 0 && a.frames >= o.frames);
  if (a.scripted && a.driver.finished()) {
    a.status = a.driver.exitStatus();
    return false;
  }
  // A script is over only when the driver says so; the run ending under it is its own outcome.
  if (a.scripted && ending) a.driver.EndedEarly("the game ended");
  if (a.scripted && limit) a.driver.EndedEarly("the run reached its --frames limit");
  if (a.scripted) a.status = a.driver.exitStatus();
  if (shot && !a.backend->renderer().Screenshot(o.screenshot)) a.status = 1;
  if (limit || ending) return false;
  // Automation runs as fast as it can; a player's frames wait for the display.
  if (!a.scripted) a.pacer.EndFrame(a.backend->pacing(), a.backend->refreshRate());
  return true;
}

int Stop(App& a) {
  engine::ResetWorld();
  Environment().screenshot = nullptr;  // it points into this App
  a.backend->Close();
  if (!a.demoDir.empty()) {
    engine::Prefs::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(a.demoDir, ec);
  }
  return a.status;
}

int Main(int argc, char** argv) {
  int status = 0;
  AppHandle app = Start(argc, argv, status);
  if (!app) return status;
  while (Frame(*app)) {
  }
  return Stop(*app);
}

}  // namespace app
