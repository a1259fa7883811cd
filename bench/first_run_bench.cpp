// Time of the 57-key first run on a durable store, against the same on a memory store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/save_keys.h"
#include "engine/prefs.h"

// Every iteration gets a new file name (p0, p1 and so on) in an emptied directory, so the first
// run has its keys to write each time. Setup happens while the clock is paused.
static void BM_FirstRunSqlite(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "outpost-bench-firstrun";
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Prefs::Install(
        engine::SqlitePrefs::Open((dir / ("p" + std::to_string(run++))).string()));
    state.ResumeTiming();
    core::RunFirstRunIfNeeded();
  }
  engine::Prefs::Install(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstRunSqlite)->Unit(benchmark::kMillisecond);

// Here creating and installing the store is inside the timed part, unlike in the SQLite case.
static void BM_FirstRunMemory(benchmark::State& state) {
  for (auto _ : state) {
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
    core::RunFirstRunIfNeeded();
  }
}
BENCHMARK(BM_FirstRunMemory)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
