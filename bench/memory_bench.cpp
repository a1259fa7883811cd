// Where the memory of a windowed run goes at the main menu: resident size after each start-up
// stage (SDL and the GL context, generated content, the menu scene and its first frames), the
// CPU pixels and samples the game keeps, the malloc heap, and what the GL driver's libraries
// hold resident. Run on the offscreen driver (SDL_VIDEODRIVER=offscreen) or under a display.
// It prints a table, not a timing: peak figures of a real run come from bench/run-all.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "core/scene_loading.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/world.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_platform.h"
#include "scenes/content/content.h"
#include "scenes/scenes.h"

namespace {

double Mb(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

// Resident kB of /proc/self/status for one key ("VmRSS", "VmHWM", "RssAnon", "RssFile").
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0 && line[std::string(key).size()] == ':')
      return std::atol(line.c_str() + std::string(key).size() + 1);
  return 0;
}

// Resident kB per mapping kind, summed over /proc/self/smaps.
std::map<std::string, long> ResidentByMapping() {
  std::map<std::string, long> out;
  std::ifstream in("/proc/self/smaps");
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.find('-') < 16 && line.find(' ') > line.find('-')) {
      std::istringstream f(line);
      std::string range, perms, offset, dev, inode;
      f >> range >> perms >> offset >> dev >> inode;
      std::getline(f, name);
      size_t s = name.find_first_not_of(' ');
      name = s == std::string::npos ? "" : name.substr(s);
      if (name.find("libLLVM") != std::string::npos)
        name = "LLVM (llvmpipe's shader compiler)";
      else if (name.find("_dri.so") != std::string::npos ||
               name.find("libgallium") != std::string::npos)
        name = "GL driver";
      else if (name == "[heap]")
        name = "malloc heap (brk)";
      else if (name.empty())
        name = "anonymous (large allocations, driver buffers, stacks)";
      else if (name.find(".so") != std::string::npos)
        name = "other libraries";
      else if (name.find(".tt") != std::string::npos)
        name = "font files";
      else
        name = "other mappings";
    } else if (line.rfind("Rss:", 0) == 0) {
      out[name] += std::atol(line.c_str() + 4);
    }
  }
  return out;
}

long HeapInUseKb() {
  return long(mallinfo2().uordblks / 1024);
}

void Stage(const char* what) {
  std::printf("  %-44s RSS %6.1f MB  heap in use %6.1f MB\n", what, StatusKb("VmRSS") / 1024.0,
              HeapInUseKb() / 1024.0);
}

// What the GL driver holds for the renderer, and the process's resident pages by mapping.
void PrintDriverShare(platform::sdl::SdlPlatform& sdl, const std::map<std::string, long>& mappings,
                      long peakKb) {
  auto gpu = sdl.glRenderer().residency();
  std::printf("held by the GL driver for the renderer (in system memory on llvmpipe)\n");
  std::printf("  %-44s %6.1f MB (%d, mip levels included)\n", "textures", Mb(double(gpu.textures)),
              gpu.textureCount);
  std::printf("  %-44s %6.1f MB (%d, one byte a pixel)\n", "text", Mb(double(gpu.text)),
              gpu.textCount);
  std::printf("  %-44s %6.1f MB (%d)\n", "meshes", Mb(double(gpu.meshes)), gpu.meshCount);
  std::printf("  %-44s %6.1f MB\n", "draw targets (3D view, frame, shadow map)",
              Mb(double(gpu.targets)));
  std::printf("resident by mapping\n");
  long total = 0;
  for (auto& [name, kb] : mappings) {
    std::printf("  %-44s %6.1f MB\n", name.c_str(), kb / 1024.0);
    total += kb;
  }
  std::printf("  %-44s %6.1f MB (peak %.1f MB)\n", "total", total / 1024.0, peakKb / 1024.0);
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::printf("memory at the main menu (%u cores)\n", std::thread::hardware_concurrency());
  Stage("process start");
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
  platform::sdl::SdlPlatform sdl;
  platform::sdl::Options o;
  if (!sdl.Open(o)) {
    std::fprintf(stderr, "memory_bench: no window could be opened\n");
    return 1;
  }
  engine::InstallPlatformServices(sdl.MakeServices());
  Stage("window, GL context, shaders, font");
  scenes::RegisterScenes();
  Stage("generated textures and sounds");
  engine::SceneManager::LoadImmediately(core::kBootScene);
  engine::FrameView view;
  engine::FrameCallbacks cb;
  cb.pollEvents = [&] { sdl.PollEvents(); };
  cb.render = [&] {
    engine::GatherFrame(view, engine::Screen::width, engine::Screen::height);
    sdl.renderer().Render(view);
  };
  for (int i = 0; i < 90; ++i) engine::RunFrame(1.0 / 60, cb);  // boot wait, then the menu
  Stage("boot screen and main menu");
  for (int i = 0; i < 120; ++i) engine::RunFrame(1.0 / 60, cb);
  Stage("two more seconds of menu");
  // The menu as it stands, before anything below loads what the menu has not.
  std::map<std::string, long> mappings = ResidentByMapping();
  long peakKb = StatusKb("VmHWM");

  size_t texBytes = 0, textures = 0;
  for (const std::string& name : engine::Resources::TextureNames())
    if (auto t = engine::Resources::LoadTexture(name)) texBytes += t->rgba.capacity(), ++textures;
  size_t clipBytes = 0, clips = 0, later = 0;
  for (const std::string& name : engine::Resources::ClipNames()) {
    if (content::MadeOnFirstLoad(name)) {
      ++later;  // left unmade: the mission below makes the ones it plays
    } else if (auto c = engine::Resources::LoadClip(name)) {
      clipBytes += c->samples.capacity() * sizeof(engine::AudioSample);
      ++clips;
    }
  }
  std::printf("kept by the game\n");
  std::printf("  %-44s %6.1f MB (%zu textures)\n", "texture pixels on the CPU",
              Mb(double(texBytes)), textures);
  std::printf("  %-44s %6.1f MB (%zu clips; %zu more made by a mission's load)\n", "sound samples",
              Mb(double(clipBytes)), clips, later);
  PrintDriverShare(sdl, mappings, peakKb);

  // Mission 30, the largest level with the most enemies, as the fight benchmark starts it.
  std::printf("\nmemory in mission 30 (no fight: the enemies come on, the player stands)\n");
  engine::Prefs::SetInt("SELECTEDMODEINDEX", 3);
  engine::Prefs::SetInt("SELECTEDLEVELINDEX", 30);
  engine::SceneManager::LoadScene(core::kGameScene);
  for (int i = 0; i < 60; ++i) engine::RunFrame(1.0 / 60, cb);
  Stage("mission 30 loaded");
  for (int i = 0; i < 180; ++i) engine::RunFrame(1.0 / 60, cb);
  Stage("three more seconds of mission");
  PrintDriverShare(sdl, ResidentByMapping(), StatusKb("VmHWM"));
  engine::ResetWorld();
  sdl.Close();
  return 0;
}
