#include "menus/level_selection_manager.h"

#include <array>

#include "core/log_lines.h"
#include "core/save_keys.h"
#include "core/widgets.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "menus/music_controller.h"
#include "mission/mission_tables.h"

namespace menus {

using core::SetShown;

namespace {
// The briefing after the mission's enemy target, the same words for every mission.
constexpr std::string_view kBriefingWords = "个敌人正在接近你，小心。";

// Opening the level panel unlocks every mission below this one.
constexpr int kAlwaysOpenBelow = 22;

}  // namespace

// The range check comes first because the kill target is dereferenced without a test.
std::string MissionBriefing(int position) {
  if (position < 1 || position > core::kMissionsPerMode) return {};
  return std::to_string(*mission::KillTargetFor(position)) + std::string(kBriefingWords);
}

void LevelSelectionManager::OnEnable() {
  SetShown(nextButton, false);
  InitLevels();
}

void LevelSelectionManager::InitLevels() {
  {
    engine::PrefsTransaction tx;  // one write to disk, not twenty
    for (int n = 1; n < kAlwaysOpenBelow; ++n) engine::Prefs::SetInt(core::LevelKey(n), 1);
  }
  for (size_t k = 1; k < levels.size(); ++k) {
    if (engine::Prefs::GetInt(core::LevelKey(int(k) + 1)) != 1 || !levels[k]) continue;
    if (auto* lock = levels[k]->FindChild("LockImage")) lock->SetActive(false);
  }
  engine::Prefs::SetInt(core::LevelKey(1), 1);
  int mode = engine::Prefs::GetInt(core::keys::kSelectedModeIndex);
  if (mode >= 1 && mode <= core::kModeCount) {
    SetShown(level1_10Panel, mode == 1);
    SetShown(level11_20Panel, mode == 2);
    SetShown(level21_30Panel, mode == 3);
  }
}

void LevelSelectionManager::ShowPanel(engine::GameObject* panelToShow) {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  core::ShowOnly({modeSelectionPanel, levelSelectionPanel, weaponSelectionPanel}, panelToShow);
}

void LevelSelectionManager::_LevelButton(int index) {
  PlayButtonClick();
  engine::Prefs::SetInt(core::keys::kSelectedLevelIndex, index);
  // The number is already saved here, even for a locked mission; hiding Next keeps this panel from
  // leading on with it.
  if (engine::Prefs::GetInt(core::LevelKey(index)) != 1) {
    SetShown(nextButton, false);
    return;
  }
  if (textTyper) textTyper->SetEnabled(false);
  SetShown(missionInfoText, true);
  if (textTyper && index >= 1 && index <= core::kMissionCount)
    textTyper->message = MissionBriefing(core::PositionInMode(index));
  // Enabling again restarts the typing from an empty line.
  if (textTyper) textTyper->SetEnabled(true);
  SetShown(nextButton, true);
}

void LevelSelectionManager::_NextButton() {
  ShowPanel(weaponSelectionPanel);
}

void LevelSelectionManager::_BackToModeSelectionButton() {
  ShowPanel(modeSelectionPanel);
}

}  // namespace menus
