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

// One notch of a stepper up or down, within the setting's range.
template <auto Member>
void StepBy(Settings& s, int step) {
  constexpr const NumberSetting& row = NumberRowFor<Member>();
  float v = s.*Member + row.notch * float(std::clamp(step, -1, 1));
  // Kept on hundredths, so notches of 0.1 add up to round numbers.
  v = std::round(v * 100.f) / 100.f;
  s.*Member = std::clamp(v, row.min, row.max);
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
  for (size_t i = 0; i < frameRateCapToggles.size() && i < std::size(kFrameRateCapChoices); ++i)
    if (frameRateCapToggles[i])
      frameRateCapToggles[i]->SetIsOnWithoutNotify(kFrameRateCapChoices[i].value == s.frameRateCap);
}

void SettingsPanelManager::Change(const std::function<void(Settings&)>& edit) {
  PlayButtonClick();
  Settings s = CurrentSettings();
  edit(s);
  ApplySettings(std::move(s));
  Refresh();
}

void SettingsPanelManager::_LookHorizontalButton(int step) {
  Change([step](Settings& s) { StepBy<&Settings::lookSensitivity>(s, step); });
}
void SettingsPanelManager::_LookVerticalButton(int step) {
  Change([step](Settings& s) { StepBy<&Settings::lookSensitivityVertical>(s, step); });
}
void SettingsPanelManager::_AimSensitivityButton(int step) {
  Change([step](Settings& s) { StepBy<&Settings::aimSensitivity>(s, step); });
}
void SettingsPanelManager::_MusicVolumeButton(int step) {
  Change([step](Settings& s) { StepBy<&Settings::musicVolume>(s, step); });
}
void SettingsPanelManager::_EffectsVolumeButton(int step) {
  Change([step](Settings& s) { StepBy<&Settings::effectsVolume>(s, step); });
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
  if (std::none_of(std::begin(kFrameRateCapChoices), std::end(kFrameRateCapChoices),
                   [cap](const SettingChoice& c) { return c.value == cap; }))
    return;
  Change([cap](Settings& s) { s.frameRateCap = cap; });
}

void SettingsPanelManager::_TouchLayoutButton() {
  PlayButtonClick();
  if (openTouchLayoutEditor) openTouchLayoutEditor();
}

void SettingsPanelManager::_ResetSettingsButton() {
  // Only what the panel shows: the links, the touch layout (its editor has a reset of its own),
  // the render scale and the progress flag are kept.
  Change([](Settings& s) {
    for (const SettingRow& row : kSettingRows)
      if (*row.label) SetToDefault(s, row);
  });
}

}  // namespace menus
