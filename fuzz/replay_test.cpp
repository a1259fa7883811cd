// Every checked-in fuzz input, seeds and past crashes alike, run through the same entries as
// the fuzzers, so a fault once found stays found in the ordinary test run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const std::string& target) {
  std::vector<fs::path> out;
  for (const char* kind : {"corpus", "regressions"}) {
    fs::path dir = fs::path(OUTPOST_FUZZ_DIR) / kind / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsClean) {
  const fuzz::Target& t = GetParam();
  std::vector<fs::path> inputs = InputsOf(t.name);
  EXPECT_FALSE(inputs.empty()) << "fuzz/corpus/" << t.name << " holds the seeds";
  for (const fs::path& p : inputs) {
    // Named first: a broken promise aborts, and the last name printed is the culprit.
    std::fprintf(stderr, "replay %s\n", p.string().c_str());
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::kTargets),
                         [](const ::testing::TestParamInfo<fuzz::Target>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
