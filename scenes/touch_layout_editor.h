// The touch layout editor, opened from the mission's pause panel and from the settings panel:
// the screen's own panels step aside, the touch controls show in edit mode, and a bar offers
// Done, Reset and the left-handed preset. Done saves the layout in the settings file. Scene
// builders make one with BuildTouchLayoutEditor and say what steps aside.
#pragma once
#include <functional>
#include <vector>

#include "engine/object.h"
#include "kit/touch/touch_controls.h"
#include "menus/menu_settings.h"

namespace scenes {

class TouchLayoutEditor : public engine::Component {
 public:
  kit::TouchControls* controls = nullptr;
  engine::GameObject* bar = nullptr;  // "touchLayoutEditor": the Done/Reset/left-handed bar
  std::function<void()> stepAside;    // hides the screen's panels while editing
  std::function<void()> comeBack;     // shows them again after

  bool open() const { return open_; }
  // Opens the editor; nothing when it is open already.
  void Open();
  // Saves the layout in the settings file and closes.
  void Done();
  // The stock layout, or the left-handed mirror of it.
  void Reset();
  void ToggleLeftHanded();

 protected:
  void OnDestroy() override;

 private:
  void Close();
  bool open_ = false;
};

// Installs the player's layout from the settings file (a text that is no layout gives the stock
// one, with a warning).
void UseSavedTouchLayout();
// When the touch controls show, as the settings say.
kit::TouchControls::Visibility TouchVisibility(menus::TouchControls choice);

// Makes the editor's bar on `canvas` and a TouchLayoutEditor on `owner` bound to `controls`.
TouchLayoutEditor* BuildTouchLayoutEditor(engine::GameObject* owner, kit::TouchControls* controls,
                                          engine::GameObject* canvas);

}  // namespace scenes
