/*
 * Turns presses on the settings panel into edits of the shared settings. Handlers that alter a
 * setting pass a small edit to Change, which works on a copy, applies it and then redraws from the
 * settings in use, so the panel shows what was applied rather than what was asked for. No setting
 * is stored in the panel itself. Refresh writes the toggles without notifying, since a notified
 * redraw would call the handlers again.
 */
#include "menus/settings_panel_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "core/widgets.h"
#include "engine/audio.h"
#include "menus/music_controller.h"

namespace menus {

std::function<void()> SettingsPanelManager::openTouchLayoutEditor;

namespace {

// One notch of each stepper and the range it moves in (the settings file's ranges).
struct Stepper {
  // Pointer to the field to move, so that StepBy serves all five steppers.
  float Settings::*member;
  float notch, min, max;
};
constexpr Stepper kLookHorizontal{&Settings::lookSensitivity, 0.25f, 0.1f, 20.f};
constexpr Stepper kLookVertical{&Settings::lookSensitivityVertical, 0.25f, 0.1f, 20.f};
constexpr Stepper kAim{&Settings::aimSensitivity, 0.05f, 0.1f, 2.f};
constexpr Stepper kMusicVolume{&Settings::musicVolume, 0.1f, 0.f, 1.f};
constexpr Stepper kEffectsVolume{&Settings::effectsVolume, 0.1f, 0.f, 1.f};

// The range is applied last, so a stop at an end shifts later notches: look sensitivity 0.25 down
// gives 0, held at 0.1, and the next step up gives 0.35. A step beyond one notch counts as one,
// and 0 only rounds and clamps.
void StepBy(Settings& s, const Stepper& st, int step) {
  float v = s.*st.member + st.notch * float(std::clamp(step, -1, 1));
  // Kept on hundredths, so notches of 0.1 add up to round numbers.
  v = std::round(v * 100.f) / 100.f;
  s.*st.member = std::clamp(v, st.min, st.max);
}

}  // namespace

// The two fixed decimals guarantee a point that ends the zero stripping: "2.50" becomes "2.5", and
// "10.00" becomes "10." and then "10", keeping its own zero.
std::string SensitivityText(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", double(value));
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Rounds instead of truncating, so a float lying just under 0.7 still reads "70%".
std::string PercentText(float value) {
  return std::to_string(int(std::lround(value * 100.f))) + "%";
}

void SettingsPanelManager::OnEnable() {
  Refresh();
}

void SettingsPanelManager::Refresh() {
  const Settings& s = CurrentSettings();
  core::SetLabel(lookHorizontalText, SensitivityText(s.lookSensitivity));
  core::SetLabel(lookVerticalText, SensitivityText(s.lookSensitivityVertical));
  core::SetLabel(aimSensitivityText, PercentText(s.aimSensitivity));
  core::SetLabel(musicVolumeText, PercentText(s.musicVolume));
  core::SetLabel(effectsVolumeText, PercentText(s.effectsVolume));
  if (invertLookToggle) invertLookToggle->SetIsOnWithoutNotify(s.invertLook);
  for (size_t i = 0; i < touchControlsToggles.size(); ++i)
    if (touchControlsToggles[i])
      touchControlsToggles[i]->SetIsOnWithoutNotify(int(i) == static_cast<int>(s.touchControls));
  if (touchLayoutButton) touchLayoutButton->interactable = bool(openTouchLayoutEditor);
  if (showFrameRateToggle) showFrameRateToggle->SetIsOnWithoutNotify(s.showFrameRate);
  // Bounded by both lists, as the scene may hold more toggles than there are caps. A cap in use
  // that is not offered, say 45, turns all the matched toggles off.
  for (size_t i = 0; i < frameRateCapToggles.size() && i < std::size(kFrameRateCaps); ++i)
    if (frameRateCapToggles[i])
      frameRateCapToggles[i]->SetIsOnWithoutNotify(kFrameRateCaps[i] == s.frameRateCap);
}

void SettingsPanelManager::Change(const std::function<void(Settings&)>& edit) {
  PlayButtonClick();
  Settings s = CurrentSettings();
  edit(s);
  ApplySettings(std::move(s));
  Refresh();
}

void SettingsPanelManager::_LookHorizontalButton(int step) {
  Change([step](Settings& s) { StepBy(s, kLookHorizontal, step); });
}
void SettingsPanelManager::_LookVerticalButton(int step) {
  Change([step](Settings& s) { StepBy(s, kLookVertical, step); });
}
void SettingsPanelManager::_AimSensitivityButton(int step) {
  Change([step](Settings& s) { StepBy(s, kAim, step); });
}
void SettingsPanelManager::_MusicVolumeButton(int step) {
  Change([step](Settings& s) { StepBy(s, kMusicVolume, step); });
}
void SettingsPanelManager::_EffectsVolumeButton(int step) {
  Change([step](Settings& s) { StepBy(s, kEffectsVolume, step); });
}

void SettingsPanelManager::_InvertLookButton() {
  // The toggle has already flipped when this runs, so its state is taken as it is; without a
  // toggle the saved value is inverted instead.
  bool on = invertLookToggle ? invertLookToggle->isOn() : !CurrentSettings().invertLook;
  Change([on](Settings& s) { s.invertLook = on; });
}

void SettingsPanelManager::_TouchControlsButton(int mode) {
  // Checked before the cast, so that no number outside the enum reaches the settings; a refused
  // one makes no click either.
  if (mode < 0 || mode > static_cast<int>(TouchControls::Off)) return;
  Change([mode](Settings& s) { s.touchControls = static_cast<TouchControls>(mode); });
}

void SettingsPanelManager::_ShowFrameRateButton() {
  bool on = showFrameRateToggle ? showFrameRateToggle->isOn() : !CurrentSettings().showFrameRate;
  Change([on](Settings& s) { s.showFrameRate = on; });
}

void SettingsPanelManager::_FrameRateCapButton(int cap) {
  if (std::find(std::begin(kFrameRateCaps), std::end(kFrameRateCaps), cap) ==
      std::end(kFrameRateCaps))
    return;
  Change([cap](Settings& s) { s.frameRateCap = cap; });
}

void SettingsPanelManager::_TouchLayoutButton() {
  PlayButtonClick();
  if (openTouchLayoutEditor) openTouchLayoutEditor();
}

void SettingsPanelManager::_ResetSettingsButton() {
  // The whole record is replaced, so any further field that must survive a reset has to be copied
  // into the defaults first.
  Change([](Settings& s) {
    Settings defaults;
    defaults.privacyPolicyUrl = s.privacyPolicyUrl;
    defaults.storePageUrl = s.storePageUrl;
    s = defaults;
  });
}

}  // namespace menus
