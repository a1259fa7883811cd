// The game's command line.
#pragma once
#include <optional>
#include <string>

namespace app {

// Which advertising service runs: Default is scripted under --script, none for --demo and
// headless runs, simulated cards in a window.
enum class AdsChoice { Default, Simulated, Scripted, None };

struct Options {
  bool headless = false;
  bool demo = false;  // headless tour of the menus and mission 1
  AdsChoice ads = AdsChoice::Default;  // --ads simulated|scripted|none; --no-ads = none
  bool touch = false;
  bool fullscreen = false;
  bool dumpPrefs = false;
  bool verbose = false;  // echo the engine log to stderr
  bool help = false;
  std::string dataDir;  // "" = the XDG default
  std::string assets;   // --assets DIR; "" = beside the binary or the source tree
  std::string script;
  std::string screenshot;  // write a PNG after `frames` frames, then quit
  long frames = -1;        // stop after this many frames, 0..1e9 (-1 = no limit)
  std::optional<unsigned long long> seed;
  std::string clock;    // "YYYY-MM-DD HH:MM:SS" start of the injected clock
  std::string culture;  // "en-US", "de_DE", ...
};

// Parses argv; on a bad argument fills `error` and returns nullopt.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// Text of --help.
std::string HelpText();
// The data directory: `dataDir` if set, else $XDG_DATA_HOME/outpost, else ~/.local/share/outpost.
std::string ResolveDataDir(const std::string& dataDir);

}  // namespace app
