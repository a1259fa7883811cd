// Start-up timing for measuring the launch: the app and the SDL backend mark each step; with
// OUTPOST_STARTUP_TRACE set in the environment every mark prints one line on stderr, and
// without it a mark costs one branch.
#pragma once

namespace platform::sdl {

// Prints "startup: STEP +D ms (T s)" on stderr when OUTPOST_STARTUP_TRACE is set: D is the
// time since the previous mark (since the first mark for the first), T the monotonic clock in
// seconds (CLOCK_MONOTONIC, the clock the swap stamps of bench/tools use).
void StartupMark(const char* step);

}  // namespace platform::sdl
