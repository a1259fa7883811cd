// Start-up timing for measuring the launch: the app and the SDL backend mark each step; with
// OUTPOST_STARTUP_TRACE set in the environment every mark prints one line on stderr, and
// without it a mark costs one branch.
#pragma once

namespace platform::sdl {

// Prints "startup: STEP +D ms (T s) heap H MB" on stderr when OUTPOST_STARTUP_TRACE is set: D
// is the time since the previous mark (0 for the first), T the monotonic clock in seconds
// (CLOCK_MONOTONIC, the clock of bench/tools/swapstamp.c), H the malloc heap in use.
void StartupMark(const char* step);

}  // namespace platform::sdl
