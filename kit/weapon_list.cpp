#include "kit/weapon_list.h"

#include "engine/input.h"
#include "engine/time.h"
#include "kit/hooks.h"
#include "kit/input_names.h"
#include "kit/player.h"
#include "kit/weapon.h"

namespace kit {

Weapon* WeaponList::current() const {
  return selected_ >= 0 && selected_ < kSlotCount ? slots[selected_] : nullptr;
}

// A refused request leaves the selection unchanged. Slot 0 needs no carried flag, only a weapon in
// it.
bool WeaponList::Draw(int slot) {
  if (slot < 0 || slot >= kSlotCount || !slots[slot]) return false;
  if (slot != 0 && !carried[slot]) return false;
  selected_ = slot;
  return true;
}

int WeaponList::Step(int from, int dir) const {
  for (int i = 1; i <= kSlotCount; ++i) {
    // The second modulo keeps the index non-negative: from slot 0 going back, -1 becomes
    // kSlotCount - 1.
    int s = ((from + dir * i) % kSlotCount + kSlotCount) % kSlotCount;
    if (slots[s] && (s == 0 || carried[s])) return s;
  }
  return from;
}

void WeaponList::SelectNext() {
  Draw(Step(selected_ < 0 ? 0 : selected_, 1));
}
void WeaponList::SelectPrevious() {
  Draw(Step(selected_ < 0 ? 0 : selected_, -1));
}

void WeaponList::Start() {
  SetUp();
}

void WeaponList::SetUp() {
  if (setUp_) return;
  carried[0] = true;
  // Slots not filled by the builder: bare hands by class, the rest by stock name.
  bool empty = true;
  for (Weapon* w : slots) empty = empty && !w;
  if (empty) {
    std::vector<Weapon*> found;
    gameObject()->GetComponentsInChildren<Weapon>(found, true);
    for (Weapon* w : found) {
      if (w->weaponClass == WeaponClass::Hands) {
        if (!slots[0]) slots[0] = w;
        continue;
      }
      const auto& stock = StockWeapons();
      for (size_t i = 0; i < stock.size(); ++i)
        if (w->gameObject()->name() == stock[i].name && !slots[i + 1]) slots[i + 1] = w;
    }
  }
  int before = selected_;
  // Cleared so that a choice made by the hook can be told apart; it wins over the earlier
  // selection, then comes the first carried slot, then slot 0.
  selected_ = -1;
  Hooks().OnWeaponListSetUp(*this);
  for (Weapon* w : slots)
    if (w) w->SetUp();
  setUp_ = true;
  if (selected_ < 0 && before >= 0) Draw(before);
  if (selected_ < 0) {
    for (int s = 1; s < kSlotCount && selected_ < 0; ++s) Draw(s);
    if (selected_ < 0) Draw(0);
  }
  for (int s = 0; s < kSlotCount; ++s)
    if (slots[s] && s != selected_ && slots[s]->gameObject()->activeSelf())
      slots[s]->gameObject()->SetActive(false);
  if (Weapon* w = current()) w->BeginDraw(true);
  inHand_ = selected_;
}

void WeaponList::Update() {
  if (!setUp_) return;
  PlayerCharacter* p = nullptr;
  for (engine::GameObject* o = gameObject(); o && !p; o = o->parent())
    p = o->GetComponent<PlayerCharacter>();
  // Zero delta time blocks weapon input, but a switch already requested still proceeds below.
  if (p && !p->dead() && engine::Time::deltaTime > 0) {
    using engine::Input;
    if (Input::GetButtonDown(input::kNextWeapon) || Input::GetAxis(input::kWheel) > 0.f)
      SelectNext();
    if (Input::GetButtonDown(input::kPrevWeapon) || Input::GetAxis(input::kWheel) < 0.f)
      SelectPrevious();
    for (int i = 0; i < 9; ++i)
      if (Input::GetButtonDown(input::kWeaponKeys[i])) Draw(i + 1);
  }
  if (inHand_ == selected_) return;
  // Put the old weapon away, then bring the new one up.
  Weapon* old = inHand_ >= 0 ? slots[inHand_] : nullptr;
  // A disabled weapon may never finish lowering, which would hold up the switch forever.
  if (old && !old->isActiveAndEnabled()) old->state_ = Weapon::State::Away;
  if (old && old->state_ != Weapon::State::Away) {
    if (old->state_ != Weapon::State::PuttingAway) old->BeginPutAway();
    // Retried each frame until the old weapon is away; the latest selection is the one drawn.
    return;
  }
  inHand_ = selected_;
  if (Weapon* w = current()) w->BeginDraw(false);
}

}  // namespace kit
