// A bot that plays the player character. Automation adds a Bot to the player's object; from
// its Update it drives the player through the kit's own calls, as a player's input would:
// walking (PlayerCharacter::SetScriptedMove), looking (SetLook), firing, reloading and
// switching weapons (Weapon, WeaponList). It asks for the shield through a callback, since the
// shield belongs to the game.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "kit/ai/grid_path.h"

namespace kit {
class BodyPart;
class Enemy;
class PlayerCharacter;
}  // namespace kit

namespace kit::ai {

class AmmoPickup;

// How well the bot plays: its reaction to an enemy coming into sight and its hand on the aim.
struct BotSkill {
  float reactionTime = 0.f;  // seconds from seeing an enemy after a quiet moment to aiming
  float turnSpeed = 540.f;   // degrees per second the view turns
  float aimError = 0.f;      // degrees the first aim at a new enemy lands off it, at most
  float aimSettle = 0.f;     // seconds it takes to work that error away
  float aimJitter = 0.f;     // degrees each shot may land off where it meant, at most
  bool aimsForHead = true;   // up close it goes for the head, else always the chest
  bool strafing = true;      // side-steps while it shoots
  bool reloadsEarly = true;  // tops up a half-empty magazine between fights
  // Degrees either side of the view within which it notices an enemy; wider for a moment
  // after being hurt, as a player turns toward the screen's red edge.
  float noticeAngle = 180.f;
};
// A practised player: sees, turns and hits at once, and side-steps while it fights.
inline constexpr BotSkill kPractisedSkill{};
// Someone on their first mission: stops when an enemy appears and reacts a second later,
// turns slowly, its first aim lands well off and settles over seconds, every shot shakes,
// it sees only what is near the middle of the view, and it neither side-steps nor tops up.
inline constexpr BotSkill kNewcomerSkill{.reactionTime = 1.f,
                                         .turnSpeed = 90.f,
                                         .aimError = 12.f,
                                         .aimSettle = 3.f,
                                         .aimJitter = 6.f,
                                         .aimsForHead = false,
                                         .strafing = false,
                                         .reloadsEarly = false,
                                         .noticeAngle = 30.f};

class Bot : public engine::Component {
 public:
  enum class Mode {
    Play,       // hunt and shoot every enemy
    StandStill  // do nothing at all (waits to be killed)
  };
  Mode mode = Mode::Play;
  // Called when the player is hurt below shieldBelow hit points, at most every shieldEvery s.
  std::function<void()> useShield;
  float shieldBelow = 60.f;
  float shieldEvery = 1.f;
  BotSkill skill = kPractisedSkill;
  // The walk grid; nullptr: the grid of LevelNavigation::Active().
  std::shared_ptr<const WalkGrid> grid;

  // What it did, for reports.
  int shotsFired() const { return shots_; }
  int shieldRequests() const { return shieldRequests_; }
  // The enemy it aims at now, or nullptr.
  Enemy* target() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  const WalkGrid* Grid() const;
  void ChooseWeapon();
  // The nearest enemy in the line of fire and the part to aim at, or nullptr.
  Enemy* FindTarget(BodyPart*& aimPart);
  // Turns the view toward `point`, off by `offset` degrees (yaw, pitch); true once aimed
  // within a degree or so.
  bool TurnToward(glm::vec3 point, float dt, glm::vec2 offset = glm::vec2(0.f));
  // Where its aim at the enemy in sight stands now: off by the error it started with, less
  // what it has corrected since, and by this shot's shake.
  glm::vec2 AimOffset() const;
  // Walks along the grid toward `goal`; true once it stands as near as the ground allows.
  bool WalkToward(glm::vec3 goal, float dt);
  // Hunts an enemy it cannot see: walks up to it, or to other ground near it when the place
  // nearest to it gives no line of fire (enemies on platforms).
  void Hunt(Enemy& enemy, float dt);
  void Wander(float dt);

  PlayerCharacter* player_ = nullptr;
  engine::Weak<Enemy> target_;
  float targetTimer_ = 0.f;
  engine::Weak<BodyPart> aimPart_;
  engine::Weak<Enemy> noticed_;  // the enemy it last took in, for the reaction and aim error
  float noticedFor_ = 0.f;       // seconds since it took that one in
  float quietFor_ = 1e9f;        // seconds since it last had an enemy in sight
  float reactLeft_ = 0.f;        // seconds before it starts to aim at the one it just saw
  glm::vec2 aimError_{0.f};      // degrees its first aim at that one landed off
  glm::vec2 jitter_{0.f};        // degrees the next shot's aim shakes off
  float hurtFor_ = 1e9f;         // seconds since it last lost hit points
  float lastHitPoints_ = 0.f;
  std::vector<CellIndex> path_;
  size_t pathStep_ = 0;
  CellIndex pathGoal_{-1000, -1000};
  float repathTimer_ = 0.f;
  glm::vec3 wanderGoal_{0.f};
  engine::Weak<Enemy> hunted_;
  engine::Weak<AmmoPickup> fetching_;  // the box it set out for, kept until it gets far
  glm::vec3 vantage_{0.f};
  float vantageTimer_ = 0.f;
  float wanderTimer_ = 0.f;
  glm::vec3 lastPos_{0.f};
  float stuckTimer_ = 0.f, unstickTimer_ = 0.f;
  glm::vec2 unstickMove_{0.f};
  float strafeTimer_ = 0.f, strafe_ = 1.f;
  float shieldTimer_ = 0.f;
  float weaponTimer_ = 0.f;
  int shots_ = 0, shieldRequests_ = 0;
};

}  // namespace kit::ai
