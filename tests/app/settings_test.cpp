#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>

#include "engine/log.h"
#include "tests/support/reset.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsParse, AcceptsTheSmallTomlSubset) {
  std::string error;
  // One text covers several rules: a # inside quotes belongs to the value while one outside starts
  // a comment, spaces around = are optional, a line may end in \r\n, and an unknown section or key
  // is passed over without an error.
  auto s = app::ParseSettings(
      "# links\n"
      "\n"
      "[links]   # comment after a section\n"
      "  privacy_policy_url = \"https://a.example/p?x=1#frag\"  # trailing\n"
      "store_page_url=\"https://a.example/s \\\"q\\\" \\\\\"\r\n"
      "[other]\n"
      "future_key = \"kept going\"\n",
      "settings.toml", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->privacyPolicyUrl, "https://a.example/p?x=1#frag");
  EXPECT_EQ(s->storePageUrl, "https://a.example/s \"q\" \\");
}

TEST(SettingsParse, LookSensitivityIsANumberInItsRange) {
  std::string error;
  auto s = app::ParseSettings("[controls]\nlook_sensitivity = 3.5  # faster\n", "f", error);
  ASSERT_TRUE(s) << error;
  EXPECT_FLOAT_EQ(s->lookSensitivity, 3.5f);
  // Empty text is valid and gives plain defaults, here 2.
  auto d = app::ParseSettings("", "f", error);
  ASSERT_TRUE(d);
  EXPECT_FLOAT_EQ(d->lookSensitivity, 2.f);
}

// A locale whose decimal point is a comma, as German settings give.
struct CommaPoint : std::numpunct<char> {
  // Only the decimal point changes; grouping stays as in the classic locale.
  char do_decimal_point() const override { return ','; }
};

TEST(SettingsParse, NumbersReadAndWriteTheSameInAnyLocaleAndRefuseOtherForms) {
  // Streams pick up the global locale when they are created, so both the writing and the parsing
  // happen before it is put back. The new locale owns the CommaPoint facet and deletes it.
  std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  app::Settings s;
  s.lookSensitivity = 3.25f;
  std::string text = app::SettingsText(s);
  std::string error;
  auto back = app::ParseSettings(text, "f", error);
  // Restored ahead of the assertions, because a failed ASSERT_TRUE leaves the test at once and
  // would pass the comma on to later tests.
  std::locale::global(before);
  EXPECT_NE(text.find("3.25"), std::string::npos) << text;
  ASSERT_TRUE(back) << error;
  EXPECT_FLOAT_EQ(back->lookSensitivity, 3.25f);
  // Forms that common number readers may take: hexadecimal, infinity, not-a-number, a decimal
  // comma, and 1e999, which is too large for a double.
  for (const char* bad : {"0x2", "inf", "nan", "2,5", "1e999"}) {
    std::string line = std::string("[controls]\nlook_sensitivity = ") + bad + "\n";
    EXPECT_FALSE(app::ParseSettings(line, "f", error)) << bad;
  }
}

TEST(SettingsParse, KeysNotInTheFileKeepTheirDefaults) {
  std::string error;
  auto s = app::ParseSettings("store_page_url = \"https://b.example/\"\n", "f", error);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->privacyPolicyUrl, app::Settings{}.privacyPolicyUrl);
  EXPECT_EQ(s->storePageUrl, "https://b.example/");
}

TEST(SettingsParse, MalformedLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* where;
  };
  // Each text breaks one rule, and the expected prefix counts lines from 1. In "\n\n[links\n" two
  // blank lines come first, so the unclosed section is reported at cfg.toml:3:.
  const Case cases[] = {
      {"privacy_policy_url = https://x\n", "cfg.toml:1:"},
      {"# ok\nstore_page_url = \"https://x\n", "cfg.toml:2:"},
      {"\n\n[links\n", "cfg.toml:3:"},
      {"just words\n", "cfg.toml:1:"},
      {"bad key = \"x\"\n", "cfg.toml:1:"},
      {"store_page_url = \"x\" extra\n", "cfg.toml:1:"},
      {"store_page_url = \"\\q\"\n", "cfg.toml:1:"},
      {"= \"x\"\n", "cfg.toml:1:"},
      {"look_sensitivity = fast\n", "cfg.toml:1:"},
      {"\nlook_sensitivity = 0\n", "cfg.toml:2:"},
      {"look_sensitivity = 3 4\n", "cfg.toml:1:"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(app::ParseSettings(c.text, "cfg.toml", error)) << c.text;
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
  }
}

class SettingsFile : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    dir = fs::temp_directory_path() /
          ("outpost-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    FreshProcessTest::TearDown();
  }
  fs::path dir;
};

TEST_F(SettingsFile, AMissingFileIsWrittenWithTheDefaultsAndReadsBackTheSame) {
  // The folder starts empty, so this load has to create the file. The text is then parsed
  // directly, without the loader, to show that what was written is itself valid.
  app::Settings s = app::LoadSettings(dir.string());
  EXPECT_EQ(s.privacyPolicyUrl, app::Settings{}.privacyPolicyUrl);
  ASSERT_TRUE(fs::exists(dir / "settings.toml"));
  std::string error;
  std::ifstream in(dir / "settings.toml");
  std::stringstream text;
  text << in.rdbuf();
  auto back = app::ParseSettings(text.str(), "settings.toml", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->storePageUrl, app::Settings{}.storePageUrl);
  EXPECT_EQ(back->storePageUrl.rfind("https://", 0), 0u);
  EXPECT_FLOAT_EQ(back->lookSensitivity, app::Settings{}.lookSensitivity);
}

TEST_F(SettingsFile, TheFileIsReadAndInstalledForTheMenus) {
  std::ofstream(dir / "settings.toml") << "privacy_policy_url = \"https://mine.example/p\"\n";
  app::LoadSettings(dir.string());
  // The return value of LoadSettings is ignored on purpose: the menus read CurrentSettings, so
  // that is the copy to check.
  EXPECT_EQ(app::CurrentSettings().privacyPolicyUrl, "https://mine.example/p");
}

TEST_F(SettingsFile, AMalformedFileFallsBackToTheDefaultsWithAMessage) {
  std::ofstream(dir / "settings.toml") << "store_page_url = \"https://mine.example/s\"\n"
                                          "oops\n";
  app::Settings s = app::LoadSettings(dir.string());
  EXPECT_EQ(s.storePageUrl, app::Settings{}.storePageUrl);
  bool named = false;
  // Other messages may be logged too, so the test looks for the place anywhere in the log.
  for (const std::string& line : engine::Log::Lines())
    if (line.find("settings.toml:2:") != std::string::npos) named = true;
  EXPECT_TRUE(named);
  // The player's file is left for them to fix.
  std::ifstream in(dir / "settings.toml");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("oops"), std::string::npos);
}

TEST_F(SettingsFile, AByteOrderMarkIsAcceptedAndLineNumbersStay) {
  std::ofstream(dir / "settings.toml")
      << "\xEF\xBB\xBFprivacy_policy_url = \"https://mine.example/p\"\n";
  EXPECT_EQ(app::LoadSettings(dir.string()).privacyPolicyUrl, "https://mine.example/p");
  std::string error;
  EXPECT_FALSE(app::ParseSettings("\xEF\xBB\xBF\noops\n", "cfg.toml", error));
  EXPECT_EQ(error.rfind("cfg.toml:2:", 0), 0u) << error;
}

TEST_F(SettingsFile, AFolderInItsPlaceIsNamedAndTheDefaultsAreUsed) {
  // A folder is not the same as a missing file: the loader must not try to write the defaults over
  // it.
  fs::create_directories(dir / "settings.toml");
  app::Settings s = app::LoadSettings(dir.string());
  EXPECT_EQ(s.storePageUrl, app::Settings{}.storePageUrl);
  bool named = false;
  for (const std::string& line : engine::Log::Lines())
    if (line.find((dir / "settings.toml").string() + ": is a folder") != std::string::npos)
      named = true;
  EXPECT_TRUE(named);
  EXPECT_TRUE(fs::is_directory(dir / "settings.toml")) << "left as it is";
}

TEST_F(SettingsFile, WhatCannotBeReadInWholeGivesTheDefaultsWithAMessage) {
  const fs::path file = dir / "settings.toml";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* says;
  };
  const Case cases[] = {
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "is a device"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "is a pipe"},
      {"a gigabyte",
       [&] {
         std::ofstream(file).close();
         fs::resize_file(file, 1ull << 30);
       },
       "is larger than"},
  };
  for (const Case& c : cases) {
    fs::remove(file);
    engine::Log::Clear();
    c.make();
    app::Settings s = app::LoadSettings(dir.string());
    EXPECT_EQ(s.storePageUrl, app::Settings{}.storePageUrl) << c.what;
    bool named = false;
    for (const std::string& line : engine::Log::Lines())
      if (line.find(file.string() + ": " + c.says) != std::string::npos &&
          line.find("using the default settings") != std::string::npos)
        named = true;
    EXPECT_TRUE(named) << c.what;
  }
  // The oversized file is the player's: the first save keeps it aside.
  app::Settings s = app::CurrentSettings();
  s.musicVolume = 0.25f;
  ASSERT_TRUE(menus::ApplySettings(s));
  EXPECT_EQ(fs::file_size(dir / "settings.toml.bad"), 1ull << 30);
  EXPECT_FLOAT_EQ(app::LoadSettings(dir.string()).musicVolume, 0.25f);
}

}  // namespace
