/*
 * Prints the time and heap size at each start-up mark, measured against the mark before it.
 */
#include "platform/sdl/startup_trace.h"

#include <time.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace platform::sdl {
namespace {

// Bytes of the malloc heap in use, where the C library tells; 0 elsewhere.
double HeapInUseMb() {
#if defined(__GLIBC__)
  return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
#else
  return 0;
#endif
}

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

void StartupMark(const char* step) {
  // The environment is read once, at the first mark; setting the variable later changes nothing.
  static const bool on = std::getenv("OUTPOST_STARTUP_TRACE") != nullptr;
  if (!on) return;
  // Zero means no earlier mark, so the first line prints +0.0.
  static double last = 0;
  double now = MonotonicSeconds();
  std::fprintf(stderr, "startup: %-28s +%6.1f ms (%.6f s) heap %.1f MB\n", step,
               last > 0 ? (now - last) * 1000.0 : 0.0, now, HeapInUseMb());
  last = now;
}

}  // namespace platform::sdl
