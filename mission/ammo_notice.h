// What the HUD says about the weapon in hand. The game scene adds it to the mission
// controller's object; the engine runs its Update every frame, and it reads the controller's
// player and panels. While a reload runs, the reload notice (changeView) reads "RELOADING"
// over the reload's progress; once it is over the notice goes through its own control,
// _ResumeButton2. A low magazine turns the ammo counter red and shows a hint naming the reload
// control of the input in use. While a panel stops play (the HUD layer hidden) the kit's own
// HUD (crosshair, ammo counter) steps aside too, so nothing of the HUD shows over a panel.
#pragma once
#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ui.h"

namespace kit {
class Weapon;
}

namespace mission {

class GameManager;

class AmmoNotice : public engine::Component {
 public:
  GameManager* gm = nullptr;
  engine::Text* caption = nullptr;             // the reload notice's caption
  engine::Image* progress = nullptr;           // filled as the reload comes along
  engine::GameObject* lowAmmoHint = nullptr;   // shown while the magazine runs low
  glm::vec4 lowColor{1.f, 0.32f, 0.26f, 1.f};  // the ammo counter's colour then

 protected:
  void Update() override;

 private:
  bool counterColorKept_ = false;
  glm::vec4 counterColor_{1.f};
};

// A magazine at a quarter of its size or less (always at its last round): time to reload.
// Never for bare hands.
bool MagazineLow(const kit::Weapon& weapon);

}  // namespace mission
