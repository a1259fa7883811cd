// Soak: one headless process plays 100 missions with the bot, then loads scenes 10,000 times,
// and prints its resident memory as it goes. Memory should stay flat: the summary gives the
// first, last and highest figure and last/first as a ratio, from the first sample after warm-up.
// Not a timed test.
// Usage: bench_soak_bench [MISSIONS [LOADS]]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "kit/ai/bot.h"
#include "kit/player.h"

namespace {

namespace fs = std::filesystem;

// Resident memory of this process, in MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Samples {
  std::vector<double> mb;
  void Take(const char* phase, int done, int of) {
    mb.push_back(ResidentMb());
    std::printf("soak: %-8s %5d/%-5d rss %7.1f MB\n", phase, done, of, mb.back());
    std::fflush(stdout);
  }
  void Summary(const char* phase) const {
    if (mb.empty()) return;
    std::printf("soak: %-8s first %.1f MB, last %.1f MB, max %.1f MB, last/first %.3f\n", phase,
                mb.front(), mb.back(), *std::max_element(mb.begin(), mb.end()),
                mb.back() / mb.front());
  }
};

bool Shown(const char* name) {
  return engine::GameObject::Find(name) != nullptr;
}

// Starts mission `number` of mode 1 with the AK47, as the menus would leave the save.
void StartMission(int number) {
  for (const char* key : {"AK47", "AK47Equipped", "3Equipped"}) engine::Prefs::SetInt(key, 1);
  engine::Prefs::SetInt("SELECTEDWEAPON", 3);
  engine::Prefs::SetInt("ENERGY", 100);
  engine::Prefs::SetInt("SELECTEDMODEINDEX", 1);
  engine::Prefs::SetInt("SELECTEDLEVELINDEX", number);
  engine::Time::timeScale = 1;
  engine::SceneManager::LoadImmediately("Game");
}

}  // namespace

int main(int argc, char** argv) {
  const int missions = argc > 1 ? std::max(0, std::atoi(argv[1])) : 100;
  const int loads = argc > 2 ? std::max(0, std::atoi(argv[2])) : 10000;

  char tmpl[] = "/tmp/outpost-soak-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  // A script keeps the frames on the fixed step and unpaced; the loop below does the playing.
  {
    std::ofstream script(dir / "soak.txt");
    script << "wait 1.5\nclick _CollectFirstTimeRewardButton\n";
    for (int i = 0; i < 8; ++i) script << "frames 5184000\n";
  }
  std::string data = (dir / "data").string(), scriptPath = (dir / "soak.txt").string();
  std::vector<std::string> args = {"outpost",    "--headless", "--seed",   "3",
                                   "--data-dir", data,         "--script", scriptPath};
  std::vector<char*> argvApp;
  for (std::string& a : args) argvApp.push_back(a.data());
  argvApp.push_back(nullptr);
  int status = 0;
  app::AppHandle game = app::Start(int(args.size()), argvApp.data(), status);
  if (!game) return status ? status : 1;
  for (int i = 0; i < 120; ++i) app::Frame(*game);  // the boot scene and the first-run reward

  // The first mission loads the level maps and makes the shared meshes and textures; "overall"
  // counts from the first sample after it, so it shows growth, not warm-up.
  Samples start, all, played, loaded;
  start.Take("start", 0, 0);
  int completed = 0, failed = 0, stuck = 0;
  for (int m = 0; m < missions; ++m) {
    StartMission(m % 10 + 1);
    bool armed = false;
    int frames = 0;
    for (; frames < 600 * 60; ++frames) {
      if (!app::Frame(*game)) break;
      if (!armed)
        if (kit::PlayerCharacter* p = kit::PlayerCharacter::Current()) {
          auto* bot = p->gameObject()->AddComponent<kit::ai::Bot>();
          bot->SetEnabled(true);
          armed = true;
        }
      if (Shown("levelCompletePanel")) {
        ++completed;
        break;
      }
      if (Shown("levelFailPanel")) {
        ++failed;
        break;
      }
    }
    if (frames == 600 * 60) ++stuck;
    if ((m + 1) % 10 == 0 || m + 1 == missions) {
      played.Take("missions", m + 1, missions);
      all.mb.push_back(played.mb.back());
    }
  }
  std::printf("soak: missions completed %d, failed %d, unfinished %d\n", completed, failed, stuck);

  engine::Time::timeScale = 1;
  for (int i = 0; i < loads; ++i) {
    engine::SceneManager::LoadImmediately(i % 2 ? "MainMenu" : "Game");
    app::Frame(*game);
    if ((i + 1) % 1000 == 0 || i + 1 == loads) {
      loaded.Take("loads", i + 1, loads);
      all.mb.push_back(loaded.mb.back());
    }
  }
  app::Stop(*game);
  game.reset();
  played.Summary("missions");
  loaded.Summary("loads");
  all.Summary("overall");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
