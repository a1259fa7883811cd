/*
 * Lets the player pick a game mode and moves on to the level panel if that mode is unlocked. Each
 * showing clears the locks of modes saved as unlocked; the first mode is always written as open.
 */
#include "menus/mode_selection_manager.h"

#include "core/log_lines.h"
#include "core/save_keys.h"
#include "core/widgets.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "menus/menu_settings.h"
#include "menus/music_controller.h"

namespace menus {

void ModeSelectionManager::OnEnable() {
  InitModes();
}

void ModeSelectionManager::InitModes() {
  for (size_t k = 1; k < modes.size(); ++k) {
    if (engine::Prefs::GetInt(core::ModeKey(int(k) + 1)) != 1 || !modes[k]) continue;
    if (auto* lock = modes[k]->FindChild("LockImage")) lock->SetActive(false);
  }
  engine::Prefs::SetInt(core::ModeKey(1), 1);
}

void ModeSelectionManager::ShowPanel(engine::GameObject* panelToShow) {
  core::ShowOnly({modeSelectionPanel, levelSelectionPanel}, panelToShow);
}

void ModeSelectionManager::_ModeButton(int index) {
  engine::Log::Write(core::log_lines::kPanelSwitch);
  PlayButtonClick();
  // Saved before the level panel is shown, because LevelSelectionManager::InitLevels reads it on
  // showing to choose the mission group.
  engine::Prefs::SetInt(core::keys::kSelectedModeIndex, index);
  if (engine::Prefs::GetInt(core::ModeKey(index)) == 1) ShowPanel(levelSelectionPanel);
}

void ModeSelectionManager::_OpenURLButton() {
  engine::Application::OpenURL(CurrentSettings().storePageUrl);
}

}  // namespace menus
