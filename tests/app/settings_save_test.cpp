// Writing the settings file: what is written reads back the same, a failed write keeps the
// old file, and the panel's saver keeps a file that did not parse aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings.h"
#include "engine/log.h"
#include "tests/support/reset.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SettingsText, EveryFieldReadsBackAsWritten) {
  app::Settings s;
  s.privacyPolicyUrl = "https://a.example/p?q=\"x\"\\y";
  s.storePageUrl = "https://a.example/s";
  s.lookSensitivity = 3.25f;
  s.lookSensitivityVertical = 0.5f;
  s.aimSensitivity = 0.65f;
  s.invertLook = true;
  s.musicVolume = 0.3f;
  s.effectsVolume = 0.f;
  s.touchControls = menus::TouchControls::Off;
  s.renderScale = 0.7f;
  s.missionWon = true;
  std::string error;
  auto back = app::ParseSettings(app::SettingsText(s), "f", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->privacyPolicyUrl, s.privacyPolicyUrl);
  EXPECT_EQ(back->storePageUrl, s.storePageUrl);
  EXPECT_FLOAT_EQ(back->lookSensitivity, 3.25f);
  EXPECT_FLOAT_EQ(back->lookSensitivityVertical, 0.5f);
  EXPECT_FLOAT_EQ(back->aimSensitivity, 0.65f);
  EXPECT_TRUE(back->invertLook);
  EXPECT_FLOAT_EQ(back->musicVolume, 0.3f);
  EXPECT_FLOAT_EQ(back->effectsVolume, 0.f);
  EXPECT_EQ(back->touchControls, menus::TouchControls::Off);
  EXPECT_FLOAT_EQ(back->renderScale, 0.7f);
  EXPECT_TRUE(back->missionWon);
  EXPECT_FALSE(app::ParseSettings(app::DefaultSettingsText(), "f", error)->missionWon);
}

TEST(SettingsText, BadValuesOfTheControlsNameTheirLine) {
  for (const char* text :
       {"\ninvert_look = yes\n", "\ntouch_controls = \"sometimes\"\n", "\ntouch_controls = on\n",
        "\nmusic_volume = 1.5\n", "\naim_sensitivity = 0\n"}) {
    std::string error;
    EXPECT_FALSE(app::ParseSettings(text, "cfg.toml", error)) << text;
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
  std::ofstream(dir / "settings.toml") << "store_page_url = \"https://old.example/\"\n";
  app::Settings s;
  s.musicVolume = 0.4f;
  ASSERT_TRUE(app::SaveSettings(dir.string(), s));
  EXPECT_EQ(ReadAll(dir / "settings.toml"), app::SettingsText(s));
  EXPECT_FALSE(fs::exists(dir / "settings.toml.tmp"));
}

TEST_F(SettingsSave, AFailedWriteSaysSoAndKeepsWhatWasThere) {
  EXPECT_FALSE(app::SaveSettings((dir / "missing").string(), {}));
  fs::create_directories(dir / "settings.toml" / "inside");
  EXPECT_FALSE(app::SaveSettings(dir.string(), {}));
  EXPECT_TRUE(fs::exists(dir / "settings.toml" / "inside"));
  EXPECT_FALSE(fs::exists(dir / "settings.toml.tmp"));
  EXPECT_FALSE(engine::Log::Lines().empty());
}

TEST_F(SettingsSave, ThePanelSavesThroughTheLoadedFilesDirectory) {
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
  ASSERT_TRUE(menus::ApplySettings(s));  // a second save keeps the first copy
  EXPECT_EQ(ReadAll(dir / "settings.toml.bad"), broken);
  EXPECT_FLOAT_EQ(app::LoadSettings(dir.string()).musicVolume, 0.5f);
}

}  // namespace
