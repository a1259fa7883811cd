// Writing the settings file: what is written reads back the same, a failed write keeps the
// old file, and the panel's saver keeps a file that did not parse aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <type_traits>
#include <variant>

#include "app/settings.h"
#include "engine/log.h"
#include "tests/support/reset.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are, so callers compare byte for byte. A file that cannot
// be opened yields an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A value other than the row's default, within its bounds, for every row of the table: a new
// row is written, read back and compared here without this test naming it.
void SetOtherThanDefault(app::Settings& s, const menus::SettingRow& row) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, menus::TextSetting>) {
          s.*v.member = std::string("https://a.example/") + row.key + "?q=\"x\"\\y\tz";
        } else if constexpr (std::is_same_v<V, menus::NumberSetting>) {
          float value = std::round((0.35f * v.min + 0.65f * v.max) * 100.f) / 100.f;
          s.*v.member = value == v.fallback ? v.max : value;
        } else if constexpr (std::is_same_v<V, menus::SwitchSetting>) {
          s.*v.member = !v.fallback;
        } else {
          v.set(s, v.choices.back().value == v.fallback ? v.choices.front().value
                                                        : v.choices.back().value);
        }
      },
      row.value);
}

// The row's value in `s`, as text, to compare two settings row by row.
std::string ValueText(const app::Settings& s, const menus::SettingRow& row) {
  return std::visit(
      [&](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, menus::TextSetting>)
          return s.*v.member;
        else if constexpr (std::is_same_v<V, menus::NumberSetting>)
          return std::to_string(s.*v.member);
        else if constexpr (std::is_same_v<V, menus::SwitchSetting>)
          return s.*v.member ? "true" : "false";
        else
          return std::to_string(v.get(s));
      },
      row.value);
}

TEST(SettingsText, EveryRowReadsBackAsWrittenUnderItsSection) {
  app::Settings s;
  for (const menus::SettingRow& row : menus::kSettingRows) SetOtherThanDefault(s, row);
  const std::string text = app::SettingsText(s);
  std::string error;
  auto back = app::ParseSettings(text, "f", error);
  ASSERT_TRUE(back) << error;
  const app::Settings defaults;
  for (const menus::SettingRow& row : menus::kSettingRows) {
    EXPECT_EQ(ValueText(*back, row), ValueText(s, row)) << row.key;
    EXPECT_NE(ValueText(*back, row), ValueText(defaults, row)) << row.key;
    // Once, after its section's header.
    const size_t at = text.find(std::string("\n") + row.key + " = ");
    ASSERT_NE(at, std::string::npos) << row.key;
    EXPECT_EQ(text.find(std::string("\n") + row.key + " = ", at + 1), std::string::npos);
    const size_t header = text.rfind("\n[", at);
    ASSERT_NE(header, std::string::npos) << row.key;
    EXPECT_EQ(text.substr(header + 2, text.find(']', header) - header - 2), row.section) << row.key;
  }
  auto fresh = app::ParseSettings(app::DefaultSettingsText(), "f", error);
  ASSERT_TRUE(fresh) << error;
  for (const menus::SettingRow& row : menus::kSettingRows)
    EXPECT_EQ(ValueText(*fresh, row), ValueText(defaults, row)) << row.key;
}

TEST(SettingsText, EachRowHasItsOwnKeyAndFieldAndADefaultItsFileAccepts) {
  std::set<std::string> keys, fields;
  for (const menus::SettingRow& row : menus::kSettingRows) {
    EXPECT_TRUE(keys.insert(row.key).second) << row.key;
    // Two rows on one field would read as two settings and save as one.
    app::Settings probe;
    SetOtherThanDefault(probe, row);
    std::string changed;
    for (const menus::SettingRow& other : menus::kSettingRows)
      if (ValueText(probe, other) != ValueText(app::Settings{}, other)) changed += other.key;
    EXPECT_EQ(changed, row.key);
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, menus::NumberSetting>) {
            EXPECT_LE(v.min, v.fallback) << row.key;
            EXPECT_LE(v.fallback, v.max) << row.key;
          } else if constexpr (std::is_same_v<V, menus::ChoiceSetting>) {
            EXPECT_TRUE(
                std::any_of(v.choices.begin(), v.choices.end(),
                            [&](const menus::SettingChoice& c) { return c.value == v.fallback; }))
                << row.key;
          }
        },
        row.value);
  }
}

TEST(SettingsText, TodaysFileReadsAsItWasWritten) {
  // A file as the game wrote it before its settings were one table.
  const char* text =
      "# outpost settings\n"
      "\n"
      "[links]\n"
      "privacy_policy_url = \"https://p.example/\"\n"
      "store_page_url = \"https://s.example/\"\n"
      "\n"
      "[controls]\n"
      "# How fast the mission camera turns\n"
      "look_sensitivity = 3.5\n"
      "look_sensitivity_vertical = 1.25\n"
      "aim_sensitivity = 0.6\n"
      "invert_look = true\n"
      "touch_controls = \"off\"\n"
      "touch_layout = \"v1 fire 0.9 0.8 60\"\n"
      "\n"
      "[sound]\n"
      "music_volume = 0.3\n"
      "effects_volume = 0\n"
      "\n"
      "[display]\n"
      "frame_rate_cap = \"30\"\n"
      "show_frame_rate = true\n"
      "render_scale = 0.75\n"
      "[progress]\n"
      "mission_won = true\n";
  std::string error;
  auto s = app::ParseSettings(text, "f", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->privacyPolicyUrl, "https://p.example/");
  EXPECT_EQ(s->storePageUrl, "https://s.example/");
  EXPECT_FLOAT_EQ(s->lookSensitivity, 3.5f);
  EXPECT_FLOAT_EQ(s->lookSensitivityVertical, 1.25f);
  EXPECT_FLOAT_EQ(s->aimSensitivity, 0.6f);
  EXPECT_TRUE(s->invertLook);
  EXPECT_EQ(s->touchControls, menus::TouchControls::Off);
  EXPECT_EQ(s->touchLayout, "v1 fire 0.9 0.8 60");
  EXPECT_FLOAT_EQ(s->musicVolume, 0.3f);
  EXPECT_FLOAT_EQ(s->effectsVolume, 0.f);
  EXPECT_EQ(s->frameRateCap, 30);
  EXPECT_TRUE(s->showFrameRate);
  EXPECT_FLOAT_EQ(s->renderScale, 0.75f);
  EXPECT_TRUE(s->missionWon);
}

TEST(SettingsText, AKeyFromANewerVersionIsSkippedWhateverItsValue) {
  std::string error;
  auto s = app::ParseSettings(
      "field_of_view = 90\nhaptics = true\nlook_sensitivity = 4\nvoice = \"low\"\n", "f", error);
  ASSERT_TRUE(s) << error;
  EXPECT_FLOAT_EQ(s->lookSensitivity, 4.f);
  EXPECT_FALSE(app::ParseSettings("\nvoice = \"low\n", "cfg.toml", error));
  EXPECT_EQ(error.rfind("cfg.toml:2:", 0), 0u) << error;
  EXPECT_FALSE(app::ParseSettings("\nvoice =\n", "cfg.toml", error));
  EXPECT_EQ(error.rfind("cfg.toml:2:", 0), 0u) << error;
}

TEST(SettingsText, BadValuesOfTheControlsNameTheirLine) {
  for (const char* text :
       {"\ninvert_look = yes\n", "\ntouch_controls = \"sometimes\"\n", "\ntouch_controls = on\n",
        "\nmusic_volume = 1.5\n", "\naim_sensitivity = 0\n"}) {
    std::string error;
    EXPECT_FALSE(app::ParseSettings(text, "cfg.toml", error)) << text;
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(error.rfind("cfg.toml:2:", 0), 0u) << text << " -> " << error;
  }
}

class SettingsSave : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    dir = fs::temp_directory_path() /
          ("outpost-settings-save-" +
           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name may repeat between runs, so a folder left by an aborted run is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    FreshProcessTest::TearDown();
  }
  fs::path dir;
};

TEST_F(SettingsSave, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  // The unnamed stream closes at the end of the statement, so the old text is on disk before the
  // save replaces it.
  std::ofstream(dir / "settings.toml") << "store_page_url = \"https://old.example/\"\n";
  app::Settings s;
  s.musicVolume = 0.4f;
  ASSERT_TRUE(app::SaveSettings(dir.string(), s));
  EXPECT_EQ(ReadAll(dir / "settings.toml"), app::SettingsText(s));
  EXPECT_FALSE(fs::exists(dir / "settings.toml.tmp"));
}

TEST_F(SettingsSave, AFailedWriteSaysSoAndKeepsWhatWasThere) {
  EXPECT_FALSE(app::SaveSettings((dir / "missing").string(), {}));
  // A folder with something in it stands where the file belongs, so the final step of the save
  // cannot put a file there.
  fs::create_directories(dir / "settings.toml" / "inside");
  EXPECT_FALSE(app::SaveSettings(dir.string(), {}));
  EXPECT_TRUE(fs::exists(dir / "settings.toml" / "inside"));
  EXPECT_FALSE(fs::exists(dir / "settings.toml.tmp"));
  EXPECT_FALSE(engine::Log::Lines().empty());
}

TEST_F(SettingsSave, ThePanelSavesThroughTheLoadedFilesDirectory) {
  // ApplySettings takes no path, so this load has to come first to tell the saver where to write.
  app::LoadSettings(dir.string());
  app::Settings s = app::CurrentSettings();
  s.invertLook = true;
  ASSERT_TRUE(menus::ApplySettings(s));
  EXPECT_TRUE(app::LoadSettings(dir.string()).invertLook);
}

TEST_F(SettingsSave, AFileThatDidNotParseIsKeptAsideBeforeTheFirstSave) {
  const std::string broken = "store_page_url = \"https://mine.example/s\"\noops\n";
  std::ofstream(dir / "settings.toml") << broken;
  app::LoadSettings(dir.string());
  app::Settings s = app::CurrentSettings();
  s.musicVolume = 0.5f;
  ASSERT_TRUE(menus::ApplySettings(s));
  EXPECT_EQ(ReadAll(dir / "settings.toml.bad"), broken);
  // By now settings.toml holds good text, and copying it aside again would overwrite the player's
  // broken original.
  ASSERT_TRUE(menus::ApplySettings(s));  // a second save keeps the first copy
  EXPECT_EQ(ReadAll(dir / "settings.toml.bad"), broken);
  EXPECT_FLOAT_EQ(app::LoadSettings(dir.string()).musicVolume, 0.5f);
}

}  // namespace
