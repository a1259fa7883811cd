// The player's weapon slots: slot 0 bare hands, slot n the weapon of weapon number n. The
// kit switches among carried slots from "NextWeapon"/"PrevWeapon" and "Weapon1".."Weapon9";
// the game sets carried flags and draws a slot at the weapon list set-up hook.
#pragma once
#include <array>

#include "engine/object.h"
#include "kit/weapon_presets.h"

namespace kit {

class Weapon;

class WeaponList : public engine::Component {
 public:
  static constexpr int kSlotCount = kStockWeaponCount + 1;  // bare hands, then the stock
  std::array<Weapon*, kSlotCount> slots{};                  // weapon objects; slot 0 = bare hands
  std::array<bool, kSlotCount> carried{};  // scenes may preset; slot 0 is always carried

  // Draws a carried slot: the weapon in hand is put away first. Before the list's set-up it
  // only chooses the slot. False (nothing changes) for a slot not carried or without weapon.
  bool Draw(int slot);
  // Next/previous carried slot with a weapon, wrapping round.
  void SelectNext();
  void SelectPrevious();
  // The slot in hand or coming up; -1 before anything was drawn.
  int selectedSlot() const { return selected_; }
  // The weapon of the selected slot, or nullptr.
  Weapon* current() const;
  // Set-up ran (hook, weapons' set-up, first draw); once per list.
  bool isSetUp() const { return setUp_; }
  // Runs the set-up now if it has not run (Start does it otherwise).
  void SetUp();

 protected:
  void Start() override;
  void Update() override;

 private:
  int Step(int from, int dir) const;
  int selected_ = -1;
  int inHand_ = -1;  // slot whose weapon is in hand or putting away
  bool setUp_ = false;
};

}  // namespace kit
