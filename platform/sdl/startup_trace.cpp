#include "platform/sdl/startup_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace platform::sdl {
namespace {

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

void StartupMark(const char* step) {
  static const bool on = std::getenv("OUTPOST_STARTUP_TRACE") != nullptr;
  if (!on) return;
  static double last = 0;
  double now = MonotonicSeconds();
  std::fprintf(stderr, "startup: %-28s +%6.1f ms (%.6f s)\n", step,
               last > 0 ? (now - last) * 1000.0 : 0.0, now);
  last = now;
}

}  // namespace platform::sdl
