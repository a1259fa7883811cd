// The mode panel's controller: the engine runs InitModes on each showing; the mode buttons
// call _ModeButton and the store button _OpenURLButton.
#pragma once
#include <vector>

#include "engine/object.h"

namespace menus {

class ModeSelectionManager : public engine::Component {
 public:
  engine::GameObject* modeSelectionPanel = nullptr;
  engine::GameObject* levelSelectionPanel = nullptr;
  // Mode buttons: entry k is mode k+1; all but the first carry a "LockImage" child.
  std::vector<engine::GameObject*> modes;

  // Hides the locks of unlocked modes (never shows one), then unlocks mode 1.
  void InitModes();
  // Hides the mode and level panels, then shows `panelToShow`.
  void ShowPanel(engine::GameObject* panelToShow);
  // Mode number 1..3: stored as selected; opens its missions only if it is unlocked.
  void _ModeButton(int index);
  // Opens the store page in the system browser.
  void _OpenURLButton();

 protected:
  void OnEnable() override;
};

}  // namespace menus
