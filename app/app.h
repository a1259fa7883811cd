// The game's entry: parses the command line, sets up the store, devices and scenes, and runs
// the frame loop (windowed or headless, with or without an automation script).
#pragma once

namespace app {

// Runs the game; returns the process exit status.
int Main(int argc, char** argv);

}  // namespace app
