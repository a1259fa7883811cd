// Bot commands: `bot play` lets a bot play the current mission until its completion or
// failure panel shows; `bot newcomer` does the same with a first-time player's reactions and
// aim, and no shield; `bot die` stands still until the enemies have killed the player. All
// drive the kit's player through kit::ai::Bot; the shield is pressed through its button.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/driver.h"
#include "core/save_keys.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "kit/ai/bot.h"
#include "kit/ai/enemy_ai.h"
#include "kit/enemy.h"
#include "kit/player.h"
#include "mission/game_manager.h"

namespace app {

namespace {

using kit::ai::Bot;

constexpr double kDefaultLimit = 600.0;  // game seconds before a bot run counts as stuck

// What one `bot` line keeps between its frames.
struct BotRun {
  double started = 0;  // scaled time at the start
  double limit = kDefaultLimit;
  double lastAlert = -100;
  long long frames = 0;
  int shields = 0;  // shield button presses
};
BotRun& Run() {
  static BotRun run;
  return run;
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

bool Shown(const char* name) {
  return Driver::FindObject(name) != nullptr;
}

// Presses the Game scene's shield button when a shield is in stock and none is on.
void PressShield() {
  mission::GameManager* gm = mission::GameManager::Instance.get();
  if (!gm || gm->isShieldOn || engine::Prefs::GetInt(core::keys::kShieldCount) < 1) return;
  if (engine::Selectable* s = Driver::FindClickable("_ShieldButton")) {
    s->Press();
    ++Run().shields;
  }
}

std::string Summary(const kit::PlayerCharacter* player, const Bot* bot) {
  mission::GameManager* gm = mission::GameManager::Instance.get();
  std::string out = "(";
  if (gm)
    out += std::to_string(gm->enemyKilled) + " kills, " + std::to_string(gm->headShots) +
           " headshots, ";
  if (bot)
    out += std::to_string(bot->shotsFired()) + " shots, " + std::to_string(Run().shields) +
           " shields, ";
  // A killing blow takes the points below zero; the player has none left, not fewer.
  if (player) out += std::to_string(std::max(0, int(std::ceil(player->hitPoints)))) + " hit points";
  return out + ")";
}

// Where the player and the enemies still standing are, for a run that got stuck.
std::string Situation(const kit::PlayerCharacter* player) {
  glm::vec3 p = player ? player->transform().position() : glm::vec3(0.f);
  std::string out = "player at " + Seconds(p.x) + "," + Seconds(p.z) + "; standing enemies:";
  int n = 0;
  for (kit::Enemy* e : kit::Enemy::All()) {
    if (e->dead() || !e->gameObject()->activeInHierarchy()) continue;
    glm::vec3 q = e->position();
    auto* ai = e->GetComponent<kit::ai::EnemyAI>();
    out += " " + Seconds(q.x) + "," + Seconds(q.y) + "," + Seconds(q.z) + " " +
           (ai ? kit::ai::StateName(ai->state()) : "?") + ";";
    if (++n == 8) break;
  }
  return n ? out : out + " none";
}

StepResult BotStep(Driver& dr, Command& c) {
  const std::string what = c.words.empty() ? "" : c.words[0];
  const bool fight = what == "fight";
  const bool newcomer = what == "newcomer";
  if ((what != "play" && what != "die" && !fight && !newcomer) || c.words.size() > 2 ||
      (fight && c.words.size() != 2)) {
    dr.Fail(
        "usage: bot play [SECONDS] | bot newcomer [SECONDS] | bot die [SECONDS] | bot fight "
        "SECONDS");
    return StepResult::Done;
  }
  BotRun& run = Run();
  kit::PlayerCharacter* player = kit::PlayerCharacter::Current();

  if (c.framesRun == 0) {
    if (!mission::GameManager::Instance.get() || !player) {
      dr.Fail("bot " + what + ": no mission is being played (the Game scene is not loaded)");
      return StepResult::Done;
    }
    run = BotRun{};
    run.started = engine::Time::time;
    if (c.words.size() == 2) {
      double limit = 0;
      if (!dr.ParseFloat(c.words[1], limit)) return StepResult::Done;
      run.limit = limit;
    }
    Bot* bot = player->GetComponent<Bot>();
    if (!bot) bot = player->gameObject()->AddComponent<Bot>();
    bot->mode = what == "die" ? Bot::Mode::StandStill : Bot::Mode::Play;
    bot->skill = newcomer ? kit::ai::kNewcomerSkill : kit::ai::kPractisedSkill;
    // Someone new to the game does not know the shield yet.
    bot->useShield = what == "die" || newcomer ? std::function<void()>() : PressShield;
    bot->SetEnabled(true);
  }
  ++run.frames;
  Bot* bot = player ? player->GetComponent<Bot>() : nullptr;
  const double took = engine::Time::time - run.started;
  auto finish = [&](const std::string& outcome) {
    dr.Say("bot: mission " + outcome + " in " + Seconds(took) + " s of game time " +
           Summary(player, bot));
    if (bot) bot->SetEnabled(false);
    return StepResult::Done;
  };
  if (Shown("levelCompletePanel")) return finish("completed");
  if (Shown("levelFailPanel")) return finish("failed");
  if (!player) {
    dr.Fail("bot " + what + ": the player is gone and no mission panel is shown");
    return StepResult::Done;
  }
  // Standing still: call the enemies over now and then, as a player shouting would.
  if (what == "die" && engine::Time::time - run.lastAlert > 2.0) {
    run.lastAlert = engine::Time::time;
    for (kit::Enemy* e : kit::Enemy::All())
      if (auto* ai = e->GetComponent<kit::ai::EnemyAI>())
        ai->HearNoise(player->transform().position());
  }
  // A fight for screenshots and demos ends after its time, whatever the mission's state.
  if (fight && took >= run.limit) return finish("still under way");
  // Paused play that never resumes would hold the run for ever: count real frames as well.
  if (took > run.limit || double(run.frames) > run.limit * 60.0 * 4.0) {
    dr.Fail("bot " + what + ": neither completed nor failed after " + Seconds(took) +
            " s of game time " + Summary(player, bot) + "; " + Situation(player));
    if (bot) bot->SetEnabled(false);
    return StepResult::Done;
  }
  return StepResult::Again;
}

}  // namespace

void RegisterBotCommands(Driver& d) {
  d.Register("bot",
             "bot play [SECONDS] | bot newcomer [SECONDS] | bot die [SECONDS] | bot fight SECONDS "
             "(plays the mission until it is completed or failed; the same as a first-time "
             "player; stands still until dead; plays for a while)",
             BotStep);
}

}  // namespace app
