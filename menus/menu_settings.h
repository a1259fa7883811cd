// Settings from the game's settings file: the addresses the menus open in the browser and the
// look sensitivity of the mission's camera. The app loads them at start-up and installs them
// here; controllers and scene builders read CurrentSettings().
#pragma once
#include <string>

namespace menus {

struct Settings {
  std::string privacyPolicyUrl = "https://example.com/outpost/privacy";
  std::string storePageUrl = "https://example.com/outpost/store";
  // Degrees the camera turns per unit of the look axes; 0.1 to 20.
  float lookSensitivity = 2.f;
};

// The settings in use; the defaults above until SetCurrentSettings is called.
const Settings& CurrentSettings();
// Replaces the settings in use.
void SetCurrentSettings(Settings settings);

}  // namespace menus
