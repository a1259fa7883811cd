// Mission commands: report kills and damage the way the kit's rules do, and check the mission
// controller's counters.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "app/driver.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "kit/player.h"
#include "mission/game_manager.h"

namespace app {

namespace {

using mission::GameManager;

// Owns the pending kill reports, as a dead enemy owns its own: 0.5 s of scaled time, so a
// pause holds them back. Lives in the mission scene and ends with it.
class KillReporter : public engine::Component {
 public:
  // The controller is looked up after the wait, not before it: if it has gone in the meantime, the
  // report is dropped instead of reaching a dead pointer.
  engine::Sequence Report() {
    co_await engine::Wait(0.5);
    if (GameManager* gm = GameManager::Instance.get()) gm->OnEnemyKilled();
  }
};

// Finds or creates the object that carries the reports, and adds the component if the object lacks
// it. Later kills share it, each as its own sequence, so several can be waiting at once.
KillReporter* Reporter() {
  engine::GameObject* obj = Driver::FindObject("DriverKillReports");
  if (!obj) obj = engine::GameObject::Create("DriverKillReports");
  auto* r = obj->GetComponent<KillReporter>();
  return r ? r : obj->AddComponent<KillReporter>();
}

GameManager* Controller(Driver& d, const std::string& command) {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) d.Fail(command + ": no mission controller (the Game scene is not loaded)");
  return gm;
}

// Null both when no player object is set and when the object has no PlayerCharacter; the readers
// in kFields turn either into -1.
kit::PlayerCharacter* Player(const GameManager& g) {
  return g.fpsPlayer ? g.fpsPlayer->GetComponent<kit::PlayerCharacter>() : nullptr;
}

// -1 stands for a missing image, so a check for an empty bar (0) does not pass by accident.
double Fill(const engine::Image* image) {
  return image ? image->fillAmount() : -1.0;
}

// Controller values the scripts may check (flags as 0/1), and the player's points and bars
// that the damage rule moves.
struct Field {
  const char* name;
  // Lets expect-field take "true" and "false" for this row as well as 1 and 0.
  bool flag;
  std::function<double(const GameManager&)> read;
};
// Names are matched exactly, dots included: "fpsPlayer.hitPoints" is a plain key, not a path that
// is followed. A new row is picked up by the search and by FieldNames.
const Field kFields[] = {
    {"enemyKilled", false, [](const GameManager& g) { return g.enemyKilled; }},
    {"totalEnemies", false, [](const GameManager& g) { return g.totalEnemies; }},
    {"headShots", false, [](const GameManager& g) { return g.headShots; }},
    {"isShieldOn", true, [](const GameManager& g) { return g.isShieldOn ? 1 : 0; }},
    {"isShow", true, [](const GameManager& g) { return g.isShow ? 1 : 0; }},
    {"isDoubleReward", true, [](const GameManager& g) { return g.isDoubleReward ? 1 : 0; }},
    {"getTwoShields", true, [](const GameManager& g) { return g.getTwoShields ? 1 : 0; }},
    {"cashReward", false, [](const GameManager& g) { return g.cashRewardPaid(); }},
    {"goldReward", false, [](const GameManager& g) { return g.goldRewardPaid(); }},
    {"fpsPlayer.hitPoints", false,
     [](const GameManager& g) { return Player(g) ? Player(g)->hitPoints : -1.0; }},
    {"fpsPlayer.shieldPoints", false,
     [](const GameManager& g) { return Player(g) ? Player(g)->shieldPoints : -1.0; }},
    // The player's values under their plain names too.
    {"hitPoints", false,
     [](const GameManager& g) { return Player(g) ? Player(g)->hitPoints : -1.0; }},
    {"shieldPoints", false,
     [](const GameManager& g) { return Player(g) ? Player(g)->shieldPoints : -1.0; }},
    {"healthFillImage.fillAmount", false,
     [](const GameManager& g) { return Fill(g.healthFillImage); }},
    {"shieldHalthFillImage.fillAmount", false,
     [](const GameManager& g) { return Fill(g.shieldHalthFillImage); }},
};

std::string FieldNames() {
  std::string out;
  for (const Field& f : kFields) out += (out.empty() ? "" : ", ") + std::string(f.name);
  return out;
}

}  // namespace

void RegisterMissionCommands(Driver& d) {
  d.Register("report-kill", "report-kill [headshot] (one enemy kill, reported 0.5 s later)",
             [](Driver& dr, Command& c) {
               bool headshot = c.words.size() == 1 && c.words[0] == "headshot";
               if (!c.words.empty() && !headshot) {
                 dr.Fail("usage: report-kill [headshot]");
                 return StepResult::Done;
               }
               // Checked here though Report looks the controller up again: a missing one fails the
               // command now, while half a second later it would pass in silence.
               GameManager* gm = Controller(dr, "report-kill");
               if (!gm) return StepResult::Done;
               if (headshot) gm->headShots += 1;  // as the headshot rule does, before the report
               KillReporter* r = Reporter();
               // The sequence outlives the command, which ends at once. headShots is up already,
               // but the effects of OnEnemyKilled need the 0.5 s to pass before a script can check
               // them.
               r->StartSequence(r->Report());
               return StepResult::Done;
             });

  d.Register("damage", "damage AMOUNT (the player takes a hit through the shield rule)",
             [](Driver& dr, Command& c) {
               double amount = 0;
               if (c.words.size() != 1) {
                 dr.Fail("usage: damage AMOUNT");
                 return StepResult::Done;
               }
               if (!dr.ParseFloat(c.words[0], amount)) return StepResult::Done;
               GameManager* gm = Controller(dr, "damage");
               if (!gm) return StepResult::Done;
               auto* player =
                   gm->fpsPlayer ? gm->fpsPlayer->GetComponent<kit::PlayerCharacter>() : nullptr;
               // Covers both an unset fpsPlayer and one without the component, so the call below
               // has an object to act on.
               if (!player) {
                 dr.Fail("damage: fpsPlayer carries no player character");
                 return StepResult::Done;
               }
               player->TakeDamage(float(amount));  // the kit's own path, hooks included
               return StepResult::Done;
             });

  d.Register("expect-field",
             "expect-field NAME V (mission controller counter or flag, player points, bar fill)",
             [](Driver& dr, Command& c) {
               if (c.words.size() != 2) {
                 dr.Fail("usage: expect-field NAME V");
                 return StepResult::Done;
               }
               GameManager* gm = Controller(dr, "expect-field");
               if (!gm) return StepResult::Done;
               const std::string& name = c.words[0];
               const std::string& text = c.words[1];
               for (const Field& f : kFields) {
                 if (name != f.name) continue;
                 double want = 0;
                 // The words count for flag rows alone. `expect-field headShots true` goes to
                 // ParseFloat as a number would, while `expect-field isShieldOn true` gives a want
                 // of 1.
                 if (f.flag && (text == "true" || text == "false")) {
                   want = text == "true" ? 1 : 0;
                 } else if (!dr.ParseFloat(text, want)) {
                   return StepResult::Done;
                 }
                 double got = f.read(*gm);
                 // Values held as float may not equal the typed decimal: 0.3f read as a double is
                 // about 1.2e-8 off 0.3. The tolerance is absolute, so it is the same for a bar
                 // fill and a large count.
                 if (std::fabs(got - want) > 1e-4) {
                   char found[64];
                   std::snprintf(found, sizeof found, "%g", got);
                   // The expected value is shown as typed and the one read as a number, so a
                   // failed flag may say: expected true, found 0.
                   dr.Fail("expect-field " + name + ": expected " + text + ", found " + found);
                 }
                 return StepResult::Done;
               }
               dr.Fail("expect-field: no field \"" + name + "\" (known: " + FieldNames() + ")");
               return StepResult::Done;
             });
}

}  // namespace app
