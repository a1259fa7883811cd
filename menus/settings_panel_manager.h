// The settings panel's controls beyond music, sound and quality (which the main menu keeps):
// look sensitivity, invert look, volumes, the touch controls and the frame rate. Its buttons call
// the handlers below; each change is applied at once and saved to the settings file.
#pragma once
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "menus/menu_settings.h"

namespace menus {

class SettingsPanelManager : public engine::Component {
 public:
  engine::Text* lookHorizontalText = nullptr;
  engine::Text* lookVerticalText = nullptr;
  engine::Text* aimSensitivityText = nullptr;
  engine::Text* musicVolumeText = nullptr;
  engine::Text* effectsVolumeText = nullptr;
  engine::Toggle* invertLookToggle = nullptr;
  // One toggle per TouchControls value, in its order (auto, on, off).
  std::vector<engine::Toggle*> touchControlsToggles;
  engine::Button* touchLayoutButton = nullptr;
  engine::Toggle* showFrameRateToggle = nullptr;
  // One toggle per cap of kFrameRateCapChoices, in its order.
  std::vector<engine::Toggle*> frameRateCapToggles;

  // Opens the touch layout editor; the button stays greyed out while none is installed.
  static std::function<void()> openTouchLayoutEditor;

  // Steppers: `step` is +1 or -1 (one notch up or down), clamped to the setting's range.
  void _LookHorizontalButton(int step);
  void _LookVerticalButton(int step);
  void _AimSensitivityButton(int step);
  void _MusicVolumeButton(int step);
  void _EffectsVolumeButton(int step);
  // Follows the invert-look toggle's new state.
  void _InvertLookButton();
  // Chooses the touch controls by TouchControls index (0 auto, 1 on, 2 off).
  void _TouchControlsButton(int mode);
  // Follows the show-frame-rate toggle's new state.
  void _ShowFrameRateButton();
  // Chooses the frame-rate cap: one of kFrameRateCapChoices; any other number changes nothing.
  void _FrameRateCapButton(int cap);
  // Opens the touch layout editor, when one is installed.
  void _TouchLayoutButton();
  // Puts every setting this panel shows back to its default; the rest of the file is kept.
  void _ResetSettingsButton();

  // Shows the settings in use on the labels and toggles, without running their handlers.
  void Refresh();

 protected:
  void OnEnable() override;

 private:
  void Change(const std::function<void(Settings&)>& edit);
};

// Text of a sensitivity ("2", "2.25") and of a volume or share ("70%").
std::string SensitivityText(float value);
std::string PercentText(float value);

}  // namespace menus
