/*
 * Fills the panel from the saved keys on each enable, setting the name without notifying so that
 * showing it does not count as an edit; a finished edit goes back to the same key.
 */
#include "menus/player_profile.h"

#include "core/save_keys.h"
#include "engine/prefs.h"

namespace menus {

void PlayerProfile::OnEnable() {
  namespace keys = core::keys;
  if (name) name->SetTextWithoutNotify(engine::Prefs::GetString(keys::kPlayerName));
  auto show = [](engine::Text* label, const char* key) {
    if (label) label->text = std::to_string(engine::Prefs::GetInt(key));
  };
  show(kills, keys::kKills);
  show(playerDeath, keys::kPlayerDeath);
  show(headShots, keys::kTotalHeadshots);
  show(gunsBought, keys::kGunsBought);
}

void PlayerProfile::_SetPlayerName(const std::string& playerName) {
  engine::Prefs::SetString(core::keys::kPlayerName, playerName);
}

}  // namespace menus
