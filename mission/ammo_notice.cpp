#include "mission/ammo_notice.h"

#include <algorithm>

#include "core/widgets.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "mission/game_manager.h"

namespace mission {

bool MagazineLow(const kit::Weapon& w) {
  if (w.weaponClass == kit::WeaponClass::Hands || w.magazineSize <= 0) return false;
  return w.roundsLoaded <= std::max(1, w.magazineSize / 4);
}

void AmmoNotice::Update() {
  if (!gm) return;
  auto* player = gm->fpsPlayer ? gm->fpsPlayer->GetComponent<kit::PlayerCharacter>() : nullptr;
  kit::WeaponList* list = player ? player->weapons() : nullptr;
  kit::Weapon* w = list ? list->current() : nullptr;
  const bool reloading = w && w->reloading();

  // The kit's HUD shows exactly while the game's does.
  const bool play = gm->uiCanvas && gm->uiCanvas->activeSelf();
  if (player && player->aimFeedback) core::SetShown(player->aimFeedback->gameObject(), play);

  if (gm->changeView && gm->changeView->activeSelf()) {
    if (!reloading) {
      gm->_ResumeButton2();  // the reload it told of is over (or was cut short)
    } else {
      core::SetLabel(caption, "RELOADING");
      if (progress) progress->SetFillAmount(w->reloadProgress());
    }
  }

  const bool low = w && MagazineLow(*w);
  if (engine::Text* counter = player ? player->ammoText : nullptr) {
    if (!counterColorKept_) counterColor_ = counter->color, counterColorKept_ = true;
    counter->color = low ? lowColor : counterColor_;
  }
  core::SetShown(lowAmmoHint, low && !reloading && w->reserveAmmo > 0);
}

}  // namespace mission
