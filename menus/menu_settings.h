// Addresses the menus open in the browser. The app loads them from its settings file at
// start-up and installs them here; menu controllers read CurrentSettings().
#pragma once
#include <string>

namespace menus {

struct Settings {
  std::string privacyPolicyUrl = "https://example.com/outpost/privacy";
  std::string storePageUrl = "https://example.com/outpost/store";
};

// The settings in use; the defaults above until SetCurrentSettings is called.
const Settings& CurrentSettings();
// Replaces the settings in use.
void SetCurrentSettings(Settings settings);

}  // namespace menus
