// Kit commands: fire, reload and switch the player's weapons, aim at scene objects, walk, and
// check the drawn weapon's values. They act on the live player character of the mission.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "app/driver.h"
#include "engine/object.h"
#include "kit/enemy.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"

namespace app {

namespace {

// Frames a command waits for a weapon to come up before it gives up (10 s).
constexpr int kReadyFrames = 600;

// A null result has already been reported through Fail under the command's name, so callers simply
// end with Done. Commands that last several frames call this again on each run instead of keeping
// the pointer.
kit::PlayerCharacter* Player(Driver& d, const std::string& command) {
  kit::PlayerCharacter* p = kit::PlayerCharacter::Current();
  if (!p) d.Fail(command + ": no player character (is a mission loaded?)");
  return p;
}

// Needs a non-null player, so it comes after Player. A missing weapon list and a list with nothing
// drawn end in the same failure.
kit::Weapon* Drawn(Driver& d, kit::PlayerCharacter* p, const std::string& command) {
  kit::WeaponList* list = p->weapons();
  kit::Weapon* w = list ? list->current() : nullptr;
  if (!w) d.Fail(command + ": the player holds no weapon");
  return w;
}

std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Weapon values the scripts may check.
struct Field {
  const char* name;
  std::function<double(const kit::Weapon&)> read;
};
// A row here is enough to make a value checkable and to list it in the help and the error text.
// Readers return double, so the flag becomes 1 or 0, and "magazine" is a second name for
// magazineSize.
const Field kFields[] = {
    {"damage", [](const kit::Weapon& w) { return w.damage; }},
    {"magazine", [](const kit::Weapon& w) { return w.magazineSize; }},
    {"magazineSize", [](const kit::Weapon& w) { return w.magazineSize; }},
    {"roundsLoaded", [](const kit::Weapon& w) { return w.roundsLoaded; }},
    {"roundsPerReload", [](const kit::Weapon& w) { return w.roundsPerReload; }},
    {"range", [](const kit::Weapon& w) { return w.range; }},
    {"reserveAmmo", [](const kit::Weapon& w) { return w.reserveAmmo; }},
    {"burstAvailable", [](const kit::Weapon& w) { return w.burstAvailable ? 1 : 0; }},
};

// The weapon's name is text and has no row in kFields, so it is put in by hand; expect-weapon
// likewise handles it before searching the table.
std::string FieldNames() {
  std::string out = "name";
  for (const Field& f : kFields) out += ", " + std::string(f.name);
  return out;
}

// Where `aim` points: an enemy's head or torso, a body part, or the object's origin.
glm::vec3 AimPoint(engine::GameObject* obj, bool head) {
  // Climbs from the object through its parents to the nearest Enemy, so naming a limb finds the
  // enemy it belongs to. Without one, the object's own position is used and `head` makes no
  // difference.
  kit::Enemy* enemy = nullptr;
  for (engine::GameObject* o = obj; o && !enemy; o = o->parent())
    enemy = o->GetComponent<kit::Enemy>();
  if (enemy) {
    // A requested head comes before the part test, so asking for the head of an arm aims at its
    // enemy's head. If the enemy has no head, the choice goes on as if it had not been asked for.
    if (head)
      if (kit::BodyPart* h = enemy->head()) return h->transform().position();
    if (obj->GetComponent<kit::BodyPart>()) return obj->transform().position();
    if (auto* body = enemy->gameObject()->FindChild("Body")) return body->transform().position();
    return enemy->eyePosition();
  }
  return obj->transform().position();
}

}  // namespace

void RegisterKitCommands(Driver& d) {
  d.Register("fire", "fire (one trigger pull of the drawn weapon, once it is up)",
             [](Driver& dr, Command& c) {
               kit::PlayerCharacter* p = Player(dr, "fire");
               if (!p) return StepResult::Done;
               kit::Weapon* w = Drawn(dr, p, "fire");
               if (!w) return StepResult::Done;
               // Player and weapon are looked up afresh while waiting, so a weapon drawn meanwhile
               // is the one that fires. Runs with framesRun 0 to 599 ask for another frame; at 600
               // the command fails.
               if (!w->ready() || w->reloading() || w->meleeing()) {
                 if (c.framesRun < kReadyFrames) return StepResult::Again;
                 dr.Fail("fire: " + w->gameObject()->name() + " never became ready");
                 return StepResult::Done;
               }
               // Fire must stay first in the test: it is the trigger pull itself, and the class
               // check just keeps bare hands from printing the message. A shot that does not go
               // off is said, not failed.
               if (!w->Fire() && w->weaponClass != kit::WeaponClass::Hands)
                 dr.Say("fire: " + w->gameObject()->name() + " did not fire (magazine empty?)");
               return StepResult::Done;
             });

  d.Register("reload", "reload (starts a reload of the drawn weapon if the kit goes on)",
             [](Driver& dr, Command&) {
               kit::PlayerCharacter* p = Player(dr, "reload");
               if (!p) return StepResult::Done;
               kit::Weapon* w = Drawn(dr, p, "reload");
               // Drawn has already reported a null weapon, hence the guard. The command ends in
               // the same frame without waiting for the reload; a `fire` after it waits through
               // reloading().
               if (w && !w->Reload())
                 dr.Say("reload: " + w->gameObject()->name() + " did not reload");
               return StepResult::Done;
             });

  d.Register("switch", "switch N (draws carried slot N, 0 = bare hands, and waits for it)",
             [](Driver& dr, Command& c) {
               long long n = 0;
               if (c.words.size() != 1) {
                 dr.Fail("usage: switch N");
                 return StepResult::Done;
               }
               if (!dr.ParseInt(c.words[0], n)) return StepResult::Done;
               kit::PlayerCharacter* p = Player(dr, "switch");
               if (!p) return StepResult::Done;
               kit::WeaponList* list = p->weapons();
               if (!list) {
                 dr.Fail("switch: the player has no weapon list");
                 return StepResult::Done;
               }
               // The range is tested on the long long before narrowing to int, or 4294967297 would
               // turn into slot 1.
               if (n < 0 || n >= kit::WeaponList::kSlotCount) {
                 dr.Fail("switch: slot " + c.words[0] + " is outside 0..12");
                 return StepResult::Done;
               }
               int slot = int(n);
               // Draw is called on the first run alone; later runs skip it and just poll the
               // weapon, so the draw is not started again each frame.
               if (c.framesRun == 0 && !list->Draw(slot)) {
                 dr.Fail("switch: slot " + c.words[0] + " is not carried");
                 return StepResult::Done;
               }
               kit::Weapon* w = list->slots[slot];
               // An empty slot has nothing to wait for and ends at once. Reaching kReadyFrames
               // also ends with Done and no failure, unlike `fire`.
               if (w && !w->ready() && c.framesRun < kReadyFrames) return StepResult::Again;
               return StepResult::Done;
             });

  d.Register("aim", "aim OBJECT [head] (turns the player's view to the object or its head)",
             [](Driver& dr, Command& c) {
               bool head = c.words.size() == 2 && c.words[1] == "head";
               if (c.words.empty() || c.words.size() > 2 || (c.words.size() == 2 && !head)) {
                 dr.Fail("usage: aim OBJECT [head]");
                 return StepResult::Done;
               }
               kit::PlayerCharacter* p = Player(dr, "aim");
               if (!p) return StepResult::Done;
               engine::GameObject* obj = Driver::FindObject(c.words[0]);
               if (!obj) {
                 dr.Fail("aim: no active object named " + c.words[0]);
                 return StepResult::Done;
               }
               p->LookAt(AimPoint(obj, head));
               return StepResult::Done;
             });

  d.Register("walk", "walk SECONDS (walks forward for that long in scaled time)",
             [](Driver& dr, Command& c) {
               double s = 0;
               if (c.words.size() != 1) {
                 dr.Fail("usage: walk SECONDS");
                 return StepResult::Done;
               }
               if (!dr.ParseFloat(c.words[0], s)) return StepResult::Done;
               kit::PlayerCharacter* p = Player(dr, "walk");
               if (!p) return StepResult::Done;
               if (c.framesRun == 0) {
                 // The move is handed over once, on the first run, and later runs poll what is
                 // left of it until it runs out or the player dies. With 0 seconds or less there
                 // is no wait.
                 p->SetScriptedMove({0.f, 1.f}, s);
                 return s > 0 ? StepResult::Again : StepResult::Done;
               }
               return p->scriptedMoveLeft() > 0 && !p->dead() ? StepResult::Again
                                                              : StepResult::Done;
             });

  d.Register("expect-weapon", "expect-weapon FIELD V (the drawn weapon's " + FieldNames() + ")",
             [](Driver& dr, Command& c) {
               if (c.words.size() != 2) {
                 dr.Fail("usage: expect-weapon FIELD V");
                 return StepResult::Done;
               }
               kit::PlayerCharacter* p = Player(dr, "expect-weapon");
               if (!p) return StepResult::Done;
               kit::Weapon* w = Drawn(dr, p, "expect-weapon");
               if (!w) return StepResult::Done;
               const std::string& field = c.words[0];
               const std::string& name = w->gameObject()->name();
               if (field == "name") {
                 if (name != c.words[1])
                   dr.Fail("expect-weapon name: expected " + c.words[1] + ", found " + name);
                 return StepResult::Done;
               }
               for (const Field& f : kFields) {
                 if (field != f.name) continue;
                 double want = 0;
                 if (!dr.ParseFloat(c.words[1], want)) return StepResult::Done;
                 double got = f.read(*w);
                 // The tolerance is relative above 1 and absolute below: 250 may be off by 0.025,
                 // 0.5 by 0.0001. This absorbs float values that do not equal the typed decimal.
                 if (std::abs(got - want) > 1e-4 * std::max(1.0, std::abs(want)))
                   dr.Fail("expect-weapon " + field + ": expected " + Number(want) + ", found " +
                           Number(got) + " (" + name + ")");
                 return StepResult::Done;
               }
               dr.Fail("expect-weapon: unknown field " + field + " (one of " + FieldNames() + ")");
               return StepResult::Done;
             });
}

}  // namespace app
