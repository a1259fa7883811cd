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
  float turnSpeed = 540.f;  // degrees per second the view turns
  bool strafing = true;     // side-steps while it shoots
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
  bool TurnToward(glm::vec3 point, float dt);  // true once aimed within a degree or so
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
