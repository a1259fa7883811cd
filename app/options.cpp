#include "app/options.h"

#include <cstdlib>

#include "engine/number_text.h"

namespace app {

namespace {
// A billion frames is over six months at 60 a second: more is a typo, not a plan.
constexpr unsigned long long kMostFrames = 1000000000ULL;
}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      // An empty value would quietly mean the default: the real save folder for --data-dir,
      // no script (so a run with no end) for --script.
      if (out.empty()) {
        error = a + " needs a value, got an empty one";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = o.headless = true;
    } else if (a == "--no-ads") {
      o.ads = AdsChoice::None;
    } else if (a == "--ads") {
      if (!value(v)) return std::nullopt;
      if (v == "simulated")
        o.ads = AdsChoice::Simulated;
      else if (v == "scripted")
        o.ads = AdsChoice::Scripted;
      else if (v == "none")
        o.ads = AdsChoice::None;
      else {
        error = "--ads needs simulated, scripted or none, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--touch") {
      o.touch = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--dump-prefs") {
      o.dumpPrefs = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--clock") {
      if (!value(o.clock)) return std::nullopt;
    } else if (a == "--culture") {
      if (!value(o.culture)) return std::nullopt;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      unsigned long long n = 0;
      if (!engine::ParseUnsignedNumber(v, n) || n > kMostFrames) {
        error = "--frames needs a whole number from 0 to " + std::to_string(kMostFrames) +
                ", got \"" + v + "\"";
        return std::nullopt;
      }
      o.frames = long(n);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      unsigned long long n = 0;
      if (!engine::ParseUnsignedNumber(v, n)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, got \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = n;
    } else {
      error = "unknown argument \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

std::string HelpText() {
  return "usage: outpost [options]\n"
         "  --headless            no window, null devices, fixed 1/60 s frames\n"
         "  --demo                headless tour: menus, then mission 1 played by the bot\n"
         "  --script FILE         run an automation script (see README)\n"
         "  --data-dir DIR        where the save and settings live\n"
         "                        (default $XDG_DATA_HOME/outpost or ~/.local/share/outpost)\n"
         "  --assets DIR          where the level maps are (default ../share/outpost beside\n"
         "                        the binary, or the source tree of a build)\n"
         "  --dump-prefs          print every saved key, sorted, and exit\n"
         "  --seed N              seed the random numbers\n"
         "  --clock 'Y-M-D H:M:S' start an injected clock there (moves with frame time)\n"
         "  --culture NAME        date-time culture (en-US, en-GB, de-DE, fr-FR, ja-JP, zh-CN, "
         "...)\n"
         "  --ads KIND            advert service: simulated (cards), scripted (answered by the\n"
         "                        script; default with --script) or none\n"
         "  --no-ads              same as --ads none: rewarded videos succeed at once, no "
         "interstitials\n"
         "  --touch               show the on-screen touch controls\n"
         "  --fullscreen          start in fullscreen (F11 toggles)\n"
         "  --screenshot FILE.png write what the window shows after --frames N (default 60), quit\n"
         "  --frames N            stop after N frames\n"
         "  --verbose             echo the engine log\n";
}

// An environment variable that is set but empty counts as unset, which is what the `*x` and `*h`
// tests are for. With XDG_DATA_HOME=/data the result is /data/outpost; with neither variable
// usable it is a folder relative to the working directory. Nothing is created here.
std::string ResolveDataDir(const std::string& dataDir) {
  if (!dataDir.empty()) return dataDir;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/outpost";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/outpost";
  return "./outpost-data";
}

}  // namespace app
