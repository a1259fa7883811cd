// The level panel's controller: the engine runs InitLevels on each showing; the mission
// buttons call _LevelButton, Next opens the weapon panel.
#pragma once
#include <string>
#include <vector>

#include "engine/object.h"
#include "menus/text_typer.h"

namespace menus {

// The briefing of a mission position 1..10 within its mode; empty outside that range.
std::string MissionBriefing(int position);

class LevelSelectionManager : public engine::Component {
 public:
  engine::GameObject* modeSelectionPanel = nullptr;
  engine::GameObject* levelSelectionPanel = nullptr;
  engine::GameObject* weaponSelectionPanel = nullptr;
  engine::GameObject* level1_10Panel = nullptr;
  engine::GameObject* level11_20Panel = nullptr;
  engine::GameObject* level21_30Panel = nullptr;
  // Mission buttons: entry k is mission k+1; all but the first carry a "LockImage" child.
  std::vector<engine::GameObject*> levels;
  engine::GameObject* nextButton = nullptr;
  engine::GameObject* missionInfoText = nullptr;
  TextTyper* textTyper = nullptr;

  // Unlocks missions 1..21, hides the locks of unlocked missions and shows the group of
  // the selected mode.
  void InitLevels();
  // Hides the mode, level and weapon panels, then shows `panelToShow`.
  void ShowPanel(engine::GameObject* panelToShow);
  // Mission number 1..30: stored as selected; an unlocked one types its briefing and
  // shows Next, a locked one hides Next.
  void _LevelButton(int index);
  // Opens the weapon panel.
  void _NextButton();
  // Back to the mode panel.
  void _BackToModeSelectionButton();

 protected:
  // Hides Next, then InitLevels.
  void OnEnable() override;
};

}  // namespace menus
