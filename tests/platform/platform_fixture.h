// Shared pieces of the platform tests: an offscreen SDL platform opened once per test program,
// a reader for the PNG files the screenshots write, and pixel statistics.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_platform.h"

namespace platform_test {

// Pixel tests need no display: EGL offscreen, and audio into the dummy driver.
inline void UseOffscreenDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  glm::ivec3 At(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

inline uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Reads the PNGs the screenshot writes: 8-bit RGB, stored deflate blocks, filter 0. Every
// checksum is verified; any mismatch fails the read with a reason.
inline bool DecodePng(const std::vector<uint8_t>& file, Picture& out, std::string& why) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(sig, sig + 8, file.begin())) return why = "signature", false;
  std::vector<uint8_t> z;
  bool ended = false;
  for (size_t pos = 8; pos + 12 <= file.size() && !ended;) {
    uint32_t len = Be32(&file[pos]);
    if (pos + 12 + len > file.size()) return why = "truncated chunk", false;
    std::string type(file.begin() + pos + 4, file.begin() + pos + 8);
    const uint8_t* data = &file[pos + 8];
    if (platform::sdl::Crc32(&file[pos + 4], len + 4) != Be32(data + len))
      return why = "crc of " + type, false;
    if (type == "IHDR") {
      out.width = int(Be32(data));
      out.height = int(Be32(data + 4));
      if (data[8] != 8 || data[9] != 2) return why = "not 8-bit RGB", false;
    } else if (type == "IDAT") {
      z.insert(z.end(), data, data + len);
    } else if (type == "IEND") {
      ended = true;
    }
    pos += 12 + len;
  }
  if (!ended) return why = "no IEND", false;
  if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0) return why = "zlib header", false;
  std::vector<uint8_t> raw;
  size_t p = 2;
  while (true) {
    if (p + 5 > z.size()) return why = "truncated block", false;
    uint8_t head = z[p];
    if ((head >> 1) != 0) return why = "not a stored block", false;
    uint16_t n = uint16_t(z[p + 1] | z[p + 2] << 8), nn = uint16_t(z[p + 3] | z[p + 4] << 8);
    if (uint16_t(~n) != nn) return why = "block length check", false;
    p += 5;
    if (p + n > z.size()) return why = "block overruns", false;
    raw.insert(raw.end(), z.begin() + p, z.begin() + p + n);
    p += n;
    if (head & 1) break;
  }
  if (p + 4 > z.size() || platform::sdl::Adler32(raw.data(), raw.size()) != Be32(&z[p]))
    return why = "adler32", false;
  size_t row = size_t(out.width) * 3 + 1;
  if (raw.size() != row * out.height) return why = "pixel data size", false;
  out.rgb.resize(size_t(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    if (raw[row * y] != 0) return why = "filter type", false;
    std::copy_n(&raw[row * y + 1], row - 1, &out.rgb[(row - 1) * y]);
  }
  return true;
}

inline bool ReadPng(const std::string& path, Picture& out, std::string& why) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return why = "cannot open " + path, false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return DecodePng(bytes, out, why);
}

// Mean colour and brightness spread of a rectangle of an image.
struct Region {
  glm::vec3 mean{0.f};
  int darkest = 255, brightest = 0;  // by the brightest channel of each pixel
};

inline Region Measure(const Picture& img, int x0, int y0, int x1, int y1) {
  Region r;
  glm::dvec3 sum(0.0);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      glm::ivec3 c = img.At(x, y);
      sum += glm::dvec3(c);
      int v = std::max({c.r, c.g, c.b});
      r.darkest = std::min(r.darkest, v);
      r.brightest = std::max(r.brightest, v);
      ++n;
    }
  if (n) r.mean = glm::vec3(sum / double(n));
  return r;
}

// Pixels of a rectangle whose brightest channel is at least `level`.
inline int CountBright(const Picture& img, int x0, int y0, int x1, int y1, int level) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      glm::ivec3 c = img.At(x, y);
      if (std::max({c.r, c.g, c.b}) >= level) ++n;
    }
  return n;
}

inline bool Near(glm::ivec3 c, glm::vec3 want255, int tolerance) {
  return std::abs(c.r - int(want255.r)) <= tolerance &&
         std::abs(c.g - int(want255.g)) <= tolerance && std::abs(c.b - int(want255.b)) <= tolerance;
}

// A flat-coloured (or checkered) texture.
inline std::shared_ptr<engine::Texture> SolidTexture(glm::u8vec4 c, int size = 4) {
  auto t = std::make_shared<engine::Texture>();
  t->width = t->height = size;
  t->rgba.resize(size_t(size) * size * 4);
  for (size_t i = 0; i < t->rgba.size(); i += 4) {
    t->rgba[i] = c.r;
    t->rgba[i + 1] = c.g;
    t->rgba[i + 2] = c.b;
    t->rgba[i + 3] = c.a;
  }
  return t;
}

// Left half one colour, right half another (columns 0..size/2-1 are `left`).
inline std::shared_ptr<engine::Texture> SplitTexture(glm::u8vec4 left, glm::u8vec4 right,
                                                     int size = 8) {
  auto t = SolidTexture(left, size);
  for (int y = 0; y < size; ++y)
    for (int x = size / 2; x < size; ++x) {
      uint8_t* p = &t->rgba[(size_t(y) * size + x) * 4];
      p[0] = right.r, p[1] = right.g, p[2] = right.b, p[3] = right.a;
    }
  t->smooth = false;
  return t;
}

// A private Xvfb server (1280x720x24, no window manager) for as long as the object lives; it
// picks a free display number and reports it on a pipe.
class PrivateXvfb {
 public:
  PrivateXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      // -noreset: a test that closes its window and opens another finds the server there,
      // not in the middle of resetting after its last client left.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return;
    }
    std::string got;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') got += c;
    close(fds[0]);
    if (!got.empty() && got[0] >= '0' && got[0] <= '9') display_ = ":" + got;
  }
  ~PrivateXvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;
  // ":N" once the server is up, empty when it could not be started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

inline std::string TempPng(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("outpost-platform-" + std::to_string(getpid()) + "-" + name + ".png"))
      .string();
}

// Renderer tests on a 640x360 offscreen window, one per context kind (the parameter: true for
// GLES), opened on first use and kept for the suite. SetUp skips where no GL context can be
// made, and starts each test from an empty world without fog; a suite that overrides SetUp
// calls this one first and returns when IsSkipped().
class OffscreenGlTest : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kW = 640, kH = 360;
  static inline std::unique_ptr<platform::sdl::SdlPlatform> platform;
  static inline bool platformEs = false;

  void SetUp() override {
    UseOffscreenDrivers();
    if (!platform || platformEs != GetParam()) {
      platform.reset();
      platform = std::make_unique<platform::sdl::SdlPlatform>();
      platform::sdl::Options o;
      o.width = kW;
      o.height = kH;
      o.vsync = false;
      o.preferGles = GetParam();
      platformEs = GetParam();
      platform->Open(o);
    }
    if (!platform->isOpen())
      GTEST_SKIP() << "no offscreen GL context could be created (SDL offscreen driver with EGL "
                      "and Mesa are needed); see the message above";
    engine::ResetWorld();
    engine::EventSystem::Reset();
    engine::RenderSettings::fog = false;
  }
  static void TearDownTestSuite() { platform.reset(); }

  platform::sdl::GlRenderer& renderer() { return platform->glRenderer(); }
};

}  // namespace platform_test
