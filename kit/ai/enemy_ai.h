// Enemy behaviour. Level code spawns enemies with SpawnAiEnemy; the EnemyAI component then
// runs itself from its Update and drives the kit::Enemy on its object through the enemy
// behaviour API (move, face, pose, see, fire). It reads the player through
// PlayerCharacter::Current() and hurts it only through Enemy::FireAt, so the player's damage
// path (and every hook on it) applies.
//
// What an enemy does: it idles and patrols near its spawn; it notices the player by sight
// (within its field of view and sight range, with a clear line through the physics world, looked
// for every few frames and shared by the enemies in one cell: SightCache),
// by the sound of the player's shots within hearing range, and by being shot; it then chases
// along A* paths on the level's walk grid (recomputed when the player has moved more than a
// cell, or twice a second), keeps its distance, falls back to cover when hurt, and fires
// bursts whose accuracy falls with distance and with the player's movement. When it loses the
// player it searches the last place it saw or heard them, then goes back to patrolling.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "kit/ai/difficulty.h"
#include "kit/ai/enemy_kind.h"
#include "kit/ai/grid_path.h"
#include "kit/enemy.h"

namespace kit::ai {

enum class AiState { Idle, Patrol, Investigate, Chase, Engage, TakeCover, Dead };
// A lower-case name for logs and tests ("patrol", "engage", ...).
const char* StateName(AiState s);

class EnemyAI : public engine::Component {
 public:
  // It looks for the player once every this many frames, in a frame of the period of its own
  // (by the order enemies were made), and holds the answer in between.
  static constexpr int kSightCheckFrames = 6;

  Difficulty difficulty;
  EnemyKind kind = EnemyKind::Rifleman;  // its habits: magazine, reload, laser (KindRow)
  engine::GameObject* laser = nullptr;   // a marksman's aim line, shown while it aims
  std::shared_ptr<const WalkGrid> grid;  // nullptr: it walks straight toward its goals
  bool holdPosition = false;             // a sentry (on a platform): turns and fires, never walks
  float fieldOfView = 140.f;             // degrees, the whole angle ahead
  float closeSense = 3.f;                // within this distance it notices the player behind it
  float preferredMin = 5.f;              // closer than this it backs off while engaging
  float preferredMax = 17.f;             // farther than this it closes in
  bool dropsAmmo = true;                 // leaves an AmmoPickup where it falls
  // Scaled time the fight opened, from which the accuracy ramp runs; negative: its own spawn.
  double openedAt = -1.0;

  AiState state() const { return state_; }
  // It knows where the player is or was lately (saw, heard or was shot).
  bool aware() const { return aware_; }
  bool seesPlayer() const { return seeing_; }
  glm::vec3 lastKnownPlayerPosition() const { return lastKnown_; }
  // Shots fired and paths computed since spawn (tests, benchmarks).
  int shotsFired() const { return shots_; }
  int pathsComputed() const { return paths_; }
  // A noise at `where` (the player's shot) reaches this enemy.
  void HearNoise(glm::vec3 where);
  // Out of rounds and changing its magazine: it fires nothing for the kind's reload time.
  bool reloading() const { return reloadLeft_ > 0.f; }
  // Its laser is on the player, the warning before a marksman's shot.
  bool aiming() const { return telegraph_ > 0.f; }
  // Allies within this many units hear it call out the player it has just seen, and come to
  // the place where one of them fell.
  static constexpr float kCallRange = 16.f;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Perceive(float dt);
  bool LookForPlayer();
  void Decide(float dt);
  void Shoot(float dt, float distance);
  // Calls the allies within kCallRange toward `where`.
  void CallAllies(glm::vec3 where) const;
  void ShowLaser(bool on);
  // Walks toward a goal along the grid; true once there.
  bool WalkTo(glm::vec3 goal, float speed, float dt);
  void ChooseIdle();
  glm::vec3 PlayerFeet() const;
  CellIndex MyCell() const;

  Enemy* enemy_ = nullptr;
  AiState state_ = AiState::Idle;
  uint8_t area_ = 1;
  glm::vec3 home_{0.f};
  // Awareness.
  bool aware_ = false, seeing_ = false;
  glm::vec3 lastKnown_{0.f};
  float lostFor_ = 0.f;   // seconds since it last saw the player
  int sightSlot_ = 0;     // 0..kSightCheckFrames-1: when in each period it looks
  float reaction_ = 0.f;  // seconds left before it may fire
  float lastHitPoints_ = 0.f;
  int heardShots_ = -1;
  // Movement.
  std::vector<CellIndex> path_;
  size_t pathStep_ = 0;
  CellIndex pathGoal_{-1000, -1000};
  float repathTimer_ = 0.f;
  glm::vec3 patrolGoal_{0.f};
  float idleTimer_ = 0.f;
  float searchTimer_ = 0.f;
  float stuckTimer_ = 0.f;
  // Cover.
  glm::vec3 coverSpot_{0.f};
  float coverTimer_ = 0.f, coverCooldown_ = 0.f;
  // Shooting.
  int burstLeft_ = 0;
  float shotTimer_ = 0.f, pauseTimer_ = 0.f;
  float aimedFor_ = 0.f;  // seconds spent ready to shoot, until its first shot
  int roundsLeft_ = -1;   // in the magazine (-1: a full one, set at the first shot)
  float reloadLeft_ = 0.f;
  float telegraph_ = 0.f;  // seconds its laser has been on the player before this burst

  int shots_ = 0, paths_ = 0;
  bool fell_ = false;
};

// Chance 0..1 that one shot strikes: the difficulty's accuracy, less with distance (world
// units) and less against a player moving at `playerSpeed` (units per second), least sprinting.
float HitChance(const Difficulty& difficulty, float distance, float playerSpeed, bool sprinting);

// Share of the difficulty's accuracy a shot has `secondsIntoFight` after the fight opened.
float OpeningAccuracyShare(const Difficulty& difficulty, float secondsIntoFight);

// Builds a kit enemy (kit::CreateEnemy, which runs the enemy creation hook when it wakes) of
// `kind`, with the level's `difficulty` as that kind fights it, facing `yawDegrees`, and gives it
// an EnemyAI.
Enemy* SpawnAiEnemy(engine::GameObject* parent, glm::vec3 feet, float yawDegrees,
                    const Difficulty& difficulty, std::shared_ptr<const WalkGrid> grid,
                    bool holdPosition = false, EnemyOptions look = {},
                    EnemyKind kind = EnemyKind::Rifleman);

}  // namespace kit::ai
