// What the command line's values become in the options the app starts from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

// The program name goes in before any pointer is taken, since an insert can move the strings.
// `args` is a copy that outlives the call, so the pointers stay good while the options are parsed.
std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "outpost");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return app::ParseOptions(int(argv.size()), argv.data(), error);
}

TEST(CommandLine, ValuesArriveAsGiven) {
  std::string error;
  auto o =
      Parse({"--headless", "--seed", "42", "--data-dir", "/tmp/x", "--culture", "de-DE"}, error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_TRUE(o->headless);
  ASSERT_TRUE(o->seed.has_value());
  EXPECT_EQ(*o->seed, 42u);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_EQ(o->culture, "de-DE");
  o = Parse({"--seed", "0"}, error);
  ASSERT_TRUE(o.has_value()) << error;
  // Zero is a real seed, kept apart from no seed by the optional.
  EXPECT_EQ(o->seed, 0u);
  o = Parse({}, error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_FALSE(o->seed.has_value()) << "no seed unless asked";
}

}  // namespace
