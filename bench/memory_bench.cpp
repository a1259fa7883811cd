// Where the memory of a windowed run goes at the main menu: resident size after each start-up
// stage (SDL and the GL context, generated content, the menu scene and its first frames), the
// CPU pixels and samples the game keeps, the malloc heap, and what the GL driver's libraries
// hold resident. Run on the offscreen driver (SDL_VIDEODRIVER=offscreen) or under a display.
// It prints a table, not a timing: peak figures of a real run come from bench/run-all.
// The game's own share is each figure less what a bare SDL window with a GL context holds on
// the same driver, measured in a child run of this program (--bare) in the same sitting.
#include <SDL.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "platform/os/memory.h"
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

// A window and GL context as the game makes them, cleared and shown a few times, and nothing
// else: prints its resident kB, the floor every windowed run of the game stands on.
int RunBare() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        1280, 720, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) return 1;
  using ClearColor = void (*)(float, float, float, float);
  using Clear = void (*)(unsigned);
  auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  for (int i = 0; i < 10 && clear && clearColor; ++i) {
    clearColor(0.1f, 0.1f, 0.1f, 1.f);
    clear(0x00004000);  // GL_COLOR_BUFFER_BIT
    SDL_GL_SwapWindow(window);
  }
  std::printf("%ld\n", StatusKb("VmRSS"));
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// The bare window's resident kB from a child run of this program, or 0 when it failed.
long BareWindowKb(const char* self) {
  int out[2];
  if (pipe(out) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char bare[] = "--bare";
  char* argv[] = {const_cast<char*>(self), bare, nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[64];
  for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atol(text.c_str()) : 0;
}

void PrintShare(const char* what, long kb, long bareKb) {
  if (bareKb <= 0) return;
  std::printf("  %-44s %6.1f MB above a bare window (%.1f MB)\n", what, (kb - bareKb) / 1024.0,
              bareKb / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (argc > 1 && std::string(argv[1]) == "--bare") return RunBare();
  const long bareKb = BareWindowKb("/proc/self/exe");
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
  const long menuKb = StatusKb("VmRSS"), menuHeapKb = HeapInUseKb();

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
  PrintShare("the game's share at the main menu", menuKb, bareKb);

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
  PrintShare("the game's share in mission 30", StatusKb("VmRSS"), bareKb);

  // Ten missions, each back to the menu, as a session goes: the menu should hold what a fresh
  // one does.
  std::printf("\nthe main menu after ten missions\n");
  for (int m = 1; m <= 10; ++m) {
    engine::SceneManager::LoadScene(core::kMainMenuScene);
    for (int i = 0; i < 30; ++i) engine::RunFrame(1.0 / 60, cb);
    engine::Prefs::SetInt("SELECTEDMODEINDEX", 1 + (m - 1) / 4);
    engine::Prefs::SetInt("SELECTEDLEVELINDEX", m * 3);
    engine::SceneManager::LoadScene(core::kGameScene);
    for (int i = 0; i < 90; ++i) engine::RunFrame(1.0 / 60, cb);
  }
  engine::SceneManager::LoadScene(core::kMainMenuScene);
  for (int i = 0; i < 300; ++i) engine::RunFrame(1.0 / 60, cb);
  platform::os::ReturnFreedMemory();  // as the app does on each return from a mission
  Stage("main menu after ten missions");
  std::printf("  %-44s %+6.1f MB RSS, %+6.1f MB heap in use\n", "against the fresh menu",
              (StatusKb("VmRSS") - menuKb) / 1024.0, (HeapInUseKb() - menuHeapKb) / 1024.0);
  engine::ResetWorld();
  sdl.Close();
  return 0;
}
