// What a durable save costs: one committed, synced SQLite write against an in-memory write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace {
namespace fs = std::filesystem;

// A fresh folder under $OUTPOST_BENCH_DIR (or the system temp folder), removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    const char* root = std::getenv("OUTPOST_BENCH_DIR");
    fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    std::string pattern = (base / "prefs-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  bool ok() const { return !path_.empty(); }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void BM_DurableSingleWrite(benchmark::State& state) {
  ScratchDir dir;
  auto store = dir.ok() ? engine::SqlitePrefs::Open(dir.File("prefs.db")) : nullptr;
  if (!store) {
    state.SkipWithError("cannot create a store in the temp folder");
    return;
  }
  int32_t value = 0;
  for (auto _ : state) store->SetInt("CASH", ++value);
  state.SetItemsProcessed(state.iterations());
}
// Wall time: the sync waits on the disk, not the CPU.
BENCHMARK(BM_DurableSingleWrite)->UseRealTime();

void BM_MemoryPrefsWrite(benchmark::State& state) {
  engine::MemoryPrefs store;
  int32_t value = 0;
  for (auto _ : state) store.SetInt("CASH", ++value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemoryPrefsWrite);

}  // namespace

BENCHMARK_MAIN();
