// SDL's and ALSA's own messages, kept off the terminal. The SDL backend routes them here
// before it starts SDL; they reach the engine log (echoed by --verbose), and the backend says
// in the game's own words what it runs without.
#pragma once
#include <string>
#include <vector>

namespace platform::sdl {

// Sends SDL's log output and ALSA's error lines to a buffer instead of stderr. SDL's critical
// messages still reach stderr. Safe to call more than once.
void RouteDeviceMessages();
// Moves what was buffered so far into the engine log; main thread only.
void FlushDeviceMessages();

// The one start-up line naming what the game runs without ("a sound card", "vsync"), each
// with what that means for the player; "" when nothing is missing.
std::string RunsWithoutLine(const std::vector<std::string>& missing);

}  // namespace platform::sdl
