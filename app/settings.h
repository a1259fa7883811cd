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
// result as the current settings. A malformed file gets a message naming the file and line,
// and the defaults are used.
Settings LoadSettings(const std::string& dataDir);

// Parses settings text (key = "string" lines, # comments, [sections]). On a malformed line
// returns nullopt and sets `error` to "FILE:LINE: what is wrong".
std::optional<Settings> ParseSettings(const std::string& text, const std::string& fileName,
                                      std::string& error);

// The file written when none exists: the defaults, with comments.
std::string DefaultSettingsText();

}  // namespace app
