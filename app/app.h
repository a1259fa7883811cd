// The game's entry, called by main() and by a browser's main loop: Start parses the command
// line and sets up the store, backend and scenes; Frame runs one frame; Stop closes it all.
// Native code calls Frame in a loop; a browser hands Frame to its own main loop.
#pragma once
#include <memory>

namespace app {

// Everything a run holds between frames; made by Start, spent by Stop.
struct App;
struct AppDeleter {
  void operator()(App* app) const;
};
using AppHandle = std::unique_ptr<App, AppDeleter>;

// Parses argv and opens the save, the backend and the boot scene. Returns null when the run
// is over at start (--help, --dump-prefs, a bad option, no window), with `status` set to the
// exit status; otherwise `status` is 0.
AppHandle Start(int argc, char** argv, int& status);
// Runs one frame: events, update, the script's step, render, then waits for the next frame if
// nobody else paces them. False once the run is over (script ended, quit, frame limit).
bool Frame(App& app);
// Closes the backend and the world and cleans up a demo's store; returns the exit status.
// Call once, after the last Frame.
int Stop(App& app);

// Start, Frame until it returns false, Stop; returns the process exit status.
int Main(int argc, char** argv);

}  // namespace app
