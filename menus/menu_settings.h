// Settings from the game's settings file: the addresses the menus open in the browser, the
// look and sound controls and the touch controls. The app loads them at start-up and installs
// them here, with the writer that saves them; controllers and scene builders read
// CurrentSettings(), and the settings panel changes them through ApplySettings.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace menus {

// Whether the on-screen touch controls show in a mission.
enum class TouchControls {
  Auto,  // when the device has a touch screen (or --touch asks for them)
  On,
  Off,
};

// The settings in use. Every field is one row of kSettingRows below, which gives its key in the
// file, its default and its bounds; a Settings made fresh holds the rows' defaults (a field left
// without a row would read zero and never be saved).
struct Settings {
  Settings();
  std::string privacyPolicyUrl;
  std::string storePageUrl;
  // Degrees the camera turns per unit of the look axes, sideways.
  float lookSensitivity{};
  // The same up and down.
  float lookSensitivityVertical{};
  // Share of the look sensitivity kept while aiming down sights.
  float aimSensitivity{};
  // Up on the look axes looks down.
  bool invertLook{};
  // Volume of the menu music and of the sound effects (the on/off switches are saved keys of
  // their own).
  float musicVolume{};
  float effectsVolume{};
  TouchControls touchControls{};
  // Where the player put the touch controls, in kit::TouchLayoutText's form; "" is the stock
  // layout, and so is text that does not read as a layout.
  std::string touchLayout;
  // Most frames a second: 30, 60, or 0 for the display's refresh (engine::FrameRate::cap).
  int frameRateCap{};
  // Draws the frame rate in the screen's bottom-left corner.
  bool showFrameRate{};
  // The 3D view's share of the window, 0.5 to 1; 0 lets it follow the frame time.
  float renderScale{};
  // A mission was won: the first mission's controls card no longer shows.
  bool missionWon{};
};

// A text setting, written as a quoted string.
struct TextSetting {
  std::string Settings::*member;
  const char* fallback;
};
// A number setting, written as a decimal in [min, max]; `notch` is the panel's step (0: the
// panel has no stepper for it).
struct NumberSetting {
  float Settings::*member;
  float fallback, min, max, notch;
};
// An on/off setting, written true or false.
struct SwitchSetting {
  bool Settings::*member;
  bool fallback;
};
// One word of a choice setting and the value it stands for.
struct SettingChoice {
  const char* word;
  int value;
};
// A setting chosen from a few words (written quoted), each standing for a number.
struct ChoiceSetting {
  // The field it is kept in, by its member (one of the two), so that its row can be found.
  TouchControls Settings::*enumField;
  int Settings::*intField;
  int (*get)(const Settings&);
  void (*set)(Settings&, int);
  int fallback;
  std::span<const SettingChoice> choices;
};

// One setting: the file's section and key, the comment written above it ("" for none, lines
// split by \n), the settings panel's caption ("" when the panel does not show it) and its value.
struct SettingRow {
  const char* section;
  const char* key;
  const char* comment;
  const char* label;
  std::variant<TextSetting, NumberSetting, SwitchSetting, ChoiceSetting> value;
};

// The words of touch_controls, in the order of TouchControls.
inline constexpr SettingChoice kTouchControlsChoices[] = {{"auto", 0}, {"on", 1}, {"off", 2}};
// The words of frame_rate_cap and the cap each stands for.
inline constexpr SettingChoice kFrameRateCapChoices[] = {{"display", 0}, {"60", 60}, {"30", 30}};

// A choice kept in a field of an enum or an int, read and written as its number.
template <auto Member>
constexpr int ChoiceOf(const Settings& s) {
  return static_cast<int>(s.*Member);
}
template <auto Member>
constexpr void SetChoice(Settings& s, int value) {
  using Field = std::remove_reference_t<decltype(s.*Member)>;
  s.*Member = static_cast<Field>(value);
}

// Every setting, in the file's order; adding a setting is a field above and a row here.
inline constexpr SettingRow kSettingRows[] = {
    {"links", "privacy_policy_url", "", "",
     TextSetting{&Settings::privacyPolicyUrl, "https://example.com/outpost/privacy"}},
    {"links", "store_page_url", "", "",
     TextSetting{&Settings::storePageUrl, "https://example.com/outpost/store"}},
    {"controls", "look_sensitivity",
     "How fast the mission camera turns with the mouse, a stick or the look pad (0.1 to 20),\n"
     "sideways and up and down.",
     "Look sideways", NumberSetting{&Settings::lookSensitivity, 2.f, 0.1f, 20.f, 0.25f}},
    {"controls", "look_sensitivity_vertical", "", "Look up and down",
     NumberSetting{&Settings::lookSensitivityVertical, 2.f, 0.1f, 20.f, 0.25f}},
    {"controls", "aim_sensitivity", "Share of that kept while aiming down sights (0.1 to 2).",
     "While aiming", NumberSetting{&Settings::aimSensitivity, 1.f, 0.1f, 2.f, 0.05f}},
    {"controls", "invert_look", "", "Invert look", SwitchSetting{&Settings::invertLook, false}},
    {"controls", "touch_controls",
     "On-screen touch controls in a mission: \"auto\" (on a touch screen), \"on\" or \"off\".",
     "Touch controls",
     ChoiceSetting{&Settings::touchControls, nullptr, ChoiceOf<&Settings::touchControls>,
                   SetChoice<&Settings::touchControls>, 0, kTouchControlsChoices}},
    {"controls", "touch_layout",
     "Where the touch controls sit, as the layout editor (pause panel) saves it; \"\" for the\n"
     "stock layout.",
     "", TextSetting{&Settings::touchLayout, ""}},
    {"sound", "music_volume", "Volume of the menu music and of the sound effects (0 to 1).",
     "Music volume", NumberSetting{&Settings::musicVolume, 1.f, 0.f, 1.f, 0.1f}},
    {"sound", "effects_volume", "", "Effects volume",
     NumberSetting{&Settings::effectsVolume, 1.f, 0.f, 1.f, 0.1f}},
    {"display", "frame_rate_cap",
     "Most frames a second: \"display\" (the screen's refresh), \"60\" or \"30\".", "Frame rate",
     ChoiceSetting{nullptr, &Settings::frameRateCap, ChoiceOf<&Settings::frameRateCap>,
                   SetChoice<&Settings::frameRateCap>, 0, kFrameRateCapChoices}},
    {"display", "show_frame_rate", "Draws the frame rate in the bottom-left corner.",
     "Show frame rate", SwitchSetting{&Settings::showFrameRate, false}},
    {"display", "render_scale",
     "Share of the window the 3D view is drawn at (0.5 to 1), or 0 to let it follow the\n"
     "frame time so the frame rate holds.",
     "", NumberSetting{&Settings::renderScale, 0.f, 0.f, 1.f, 0.f}},
    {"progress", "mission_won",
     "A mission was won: the first mission's card of the controls no longer shows.", "",
     SwitchSetting{&Settings::missionWon, false}},
};

// Puts the setting of `row` in `settings` back to the row's default.
void SetToDefault(Settings& settings, const SettingRow& row);
// The row of the field `Member` (&Settings::musicVolume); a field without a row fails the build.
template <auto Member>
consteval const SettingRow& RowFor() {
  using Field = std::remove_cvref_t<decltype(std::declval<Settings&>().*Member)>;
  for (const SettingRow& row : kSettingRows) {
    const bool found = std::visit(
        [](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, ChoiceSetting>) {
            // By the member, not by comparing function addresses, which some builds (the
            // sanitizers') cannot do at compile time.
            if constexpr (std::is_same_v<Field, TouchControls>)
              return v.enumField == Member;
            else if constexpr (std::is_same_v<Field, int>)
              return v.intField == Member;
            else
              return false;
          } else if constexpr (std::is_same_v<decltype(v.member), decltype(Member)>) {
            return v.member == Member;
          } else {
            return false;
          }
        },
        row.value);
    if (found) return row;
  }
  throw "this field has no row in kSettingRows";
}
// The number row of the field `Member`.
template <auto Member>
consteval const NumberSetting& NumberRowFor() {
  return std::get<NumberSetting>(RowFor<Member>().value);
}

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
