// The automation driver: runs a line-based script between frames of the real game. The app
// steps it once per frame; command files (driver_*.cpp) register their commands with it.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Selectable;
}  // namespace engine

namespace app {

class Driver;

// One command line being run.
struct Command {
  std::string name;                // first word
  std::string rest;                // everything after the first space (texts keep their spaces)
  std::vector<std::string> words;  // the rest split on spaces
  int line = 0;
  int framesRun = 0;  // how many frames this command has already been stepped
};

// What a command's step asks for: finished (go to the next line at once), or step me again
// on the next frame (waits, bot play).
enum class StepResult { Done, Again };

using CommandFn = std::function<StepResult(Driver& driver, Command& cmd)>;

class Driver {
 public:
  // Loads a script; false with a message if it cannot be read.
  bool Load(const std::string& path);
  // Runs as many lines as can run this frame; called once per frame at the automation step.
  void Step();
  // True when the script ended (all lines done, quit, or a failure).
  bool finished() const { return finished_; }
  // Process exit status: 0 when every line passed.
  int exitStatus() const { return failed_ ? 1 : 0; }

  // Registers a command; `usage` is shown in errors and the README list.
  void Register(const std::string& name, const std::string& usage, CommandFn fn);
  // Ends the run with a failure: prints "FILE:LINE: message" and exits non-zero.
  void Fail(const std::string& message);
  // Ends the run early, passing.
  void Finish();
  // The run ended under the script (`how`: the game quit through the quit dialog's YES, an exit
  // advert or a closed window; or a --frames limit): passes when nothing but a last `quit` was
  // left to run, else fails naming what was skipped.
  void EndedEarly(const std::string& how);
  // Prints a line to stdout.
  void Say(const std::string& message);

  // Helpers for commands.
  // The first active object matching a name or a/b path, or nullptr.
  static engine::GameObject* FindObject(const std::string& nameOrPath);
  // The first active, interactable widget in hierarchy order whose object name or path or
  // one of whose bindings equals `target`.
  static engine::Selectable* FindClickable(const std::string& target);
  // Any object (active or not) matching a name or path, first in hierarchy order.
  static engine::GameObject* FindObjectIncludingHidden(const std::string& nameOrPath);
  // Parses an integer/float argument or fails the run; returns false on failure.
  bool ParseInt(const std::string& text, long long& out);
  bool ParseFloat(const std::string& text, double& out);

  // The script file and the 1-based line of the command now running (0 when none is).
  const std::string& scriptPath() const { return path_; }
  int currentLine() const { return current_ ? current_->line : 0; }
  // Commands, sorted by name, with their usage (for --help and the README).
  std::vector<std::pair<std::string, std::string>> Usage() const;

 private:
  struct Entry {
    std::string usage;
    CommandFn fn;
  };
  std::map<std::string, Entry> commands_;
  std::vector<Command> lines_;
  size_t next_ = 0;
  Command* current_ = nullptr;
  std::string path_;
  bool finished_ = false;
  bool failed_ = false;
};

// Command groups, one per file.
void RegisterCoreCommands(Driver& d);     // driver.cpp: click, type, wait, frames, keys, expect-*
void RegisterAdsCommands(Driver& d);      // driver_ads.cpp: ad watch/cancel, expect-ads
void RegisterMissionCommands(Driver& d);  // driver_mission.cpp: report-kill, damage, expect-field
void RegisterKitCommands(
    Driver& d);  // driver_kit.cpp: fire, reload, switch, aim, walk, expect-weapon
void RegisterBotCommands(Driver& d);    // driver_bot.cpp: bot play, bot die
void RegisterInputCommands(Driver& d);  // driver_input.cpp: pad, key, hold, expect-focus
// Registers every group.
void RegisterAllCommands(Driver& d);

// Set by the app for commands that need it.
struct DriverEnvironment {
  std::function<bool(const std::string&)> screenshot;  // writes a PNG of the window
};
// The one environment of the process; lives until exit.
DriverEnvironment& Environment();

}  // namespace app
