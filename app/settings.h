// The settings file: the app calls LoadSettings at start-up; it reads (or first writes)
// settings.toml in the data directory and installs the result for the menus.
#pragma once
#include <optional>
#include <string>

#include "menus/menu_settings.h"

namespace app {

using Settings = menus::Settings;
using menus::CurrentSettings;
using menus::SetCurrentSettings;

// The settings file's name inside the data directory.
inline constexpr const char* kSettingsFileName = "settings.toml";

// Reads <dataDir>/settings.toml, writing it with the defaults if missing, and installs the
// result as the current settings and SaveSettings for that directory as their saver. A malformed
// file gets a message naming the file and line, and the defaults are used.
Settings LoadSettings(const std::string& dataDir);

// Parses settings text (key = "string", key = number and key = true/false lines, # comments,
// [sections]), each key as its row of menus::kSettingRows says; a key no row has is skipped
// with a warning. On a malformed line returns nullopt and sets `error` to "FILE:LINE: what is
// wrong".
std::optional<Settings> ParseSettings(const std::string& text, const std::string& fileName,
                                      std::string& error);

// The file's text for `settings`: every row of menus::kSettingRows under its section, with its
// comment.
std::string SettingsText(const Settings& settings);
// The file written when none exists: the defaults, with comments.
std::string DefaultSettingsText();
// Writes <dataDir>/settings.toml for `settings`: to a temporary file beside it, then renamed
// over it. False (with a log warning) when it could not be written; the old file is then kept.
bool SaveSettings(const std::string& dataDir, const Settings& settings);

}  // namespace app
