// Settings from the game's settings file: the addresses the menus open in the browser, the
// look and sound controls and the touch controls. The app loads them at start-up and installs
// them here, with the writer that saves them; controllers and scene builders read
// CurrentSettings(), and the settings panel changes them through ApplySettings.
#pragma once
#include <functional>
#include <string>

namespace menus {

// Whether the on-screen touch controls show in a mission.
enum class TouchControls {
  Auto,  // when the device has a touch screen (or --touch asks for them)
  On,
  Off,
};

struct Settings {
  std::string privacyPolicyUrl = "https://example.com/outpost/privacy";
  std::string storePageUrl = "https://example.com/outpost/store";
  // Degrees the camera turns per unit of the look axes, sideways; 0.1 to 20.
  float lookSensitivity = 2.f;
  // The same up and down; 0.1 to 20.
  float lookSensitivityVertical = 2.f;
  // Share of the look sensitivity kept while aiming down sights; 0.1 to 2.
  float aimSensitivity = 1.f;
  // Up on the look axes looks down.
  bool invertLook = false;
  // Volume of the menu music and of the sound effects, 0 to 1 (the on/off switches are saved
  // keys of their own).
  float musicVolume = 1.f;
  float effectsVolume = 1.f;
  TouchControls touchControls = TouchControls::Auto;
  // Where the player put the touch controls, in kit::TouchLayoutText's form; "" is the stock
  // layout, and so is text that does not read as a layout.
  std::string touchLayout;
  // Most frames a second: 30, 60, or 0 for the display's refresh (engine::FrameRate::cap).
  int frameRateCap = 0;
  // Draws the frame rate in the screen's bottom-left corner.
  bool showFrameRate = false;
  // The 3D view's share of the window, 0.5 to 1; 0 lets it follow the frame time.
  float renderScale = 0.f;
  // A mission was won: the first mission's controls card no longer shows.
  bool missionWon = false;
};

// The settings in use; the defaults above until SetCurrentSettings is called.
const Settings& CurrentSettings();
// Replaces the settings in use (and hands the frame-rate ones to engine::FrameRate).
void SetCurrentSettings(Settings settings);

// Installs what saves the settings (the app's settings file writer); none saves nothing.
void SetSettingsSaver(std::function<bool(const Settings&)> saver);
// Installs `settings` as the current ones and saves them; false when the saver failed (the new
// settings stay in use for this run).
bool ApplySettings(Settings settings);

}  // namespace menus
