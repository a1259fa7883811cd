#include "platform/sdl/device_messages.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define OUTPOST_ALSA_MESSAGES 1
#endif

namespace platform::sdl {
namespace {

// At most this many lines wait for the main thread; a flood past it is dropped.
constexpr size_t kMaxBuffered = 200;

struct Buffer {
  std::mutex mutex;
  std::vector<std::string> lines;
};
Buffer& Buffered() {
  static Buffer b;
  return b;
}

// SDL and ALSA may call in from their own threads (the audio thread).
void Keep(std::string line) {
  Buffer& b = Buffered();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (b.lines.size() < kMaxBuffered) b.lines.push_back(std::move(line));
}

void SdlOutput(void*, int, SDL_LogPriority priority, const char* message) {
  if (priority >= SDL_LOG_PRIORITY_CRITICAL) std::fprintf(stderr, "SDL: %s\n", message);
  Keep(std::string("SDL: ") + message);
}

#ifdef OUTPOST_ALSA_MESSAGES
// ALSA's snd_lib_error_handler_t.
void AlsaOutput(const char* file, int line, const char* function, int, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  Keep(std::string("ALSA: ") + (file ? file : "?") + ":" + std::to_string(line) + " (" +
       (function ? function : "?") + ") " + text);
}

// SDL opens libasound itself when audio starts. Opening it first, and keeping it open, lets
// the handler be set before ALSA says anything; without libasound there is nothing to quiet.
void RouteAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
  if (set) set(&AlsaOutput);
}
#endif

}  // namespace

void RouteDeviceMessages() {
  SDL_LogSetOutputFunction(&SdlOutput, nullptr);
#ifdef OUTPOST_ALSA_MESSAGES
  RouteAlsa();
#endif
}

void FlushDeviceMessages() {
  std::vector<std::string> lines;
  {
    Buffer& b = Buffered();
    std::lock_guard<std::mutex> lock(b.mutex);
    lines.swap(b.lines);
  }
  for (const std::string& line : lines) engine::Log::Write(line);
}

std::string RunsWithoutLine(const std::vector<std::string>& missing) {
  if (missing.empty()) return "";
  std::string line = "outpost: running without ";
  for (size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) line += i + 1 == missing.size() ? " and without " : ", without ";
    line += missing[i];
  }
  return line;
}

}  // namespace platform::sdl
