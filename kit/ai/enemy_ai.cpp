#include "kit/ai/enemy_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/primitives.h"
#include "engine/random.h"
#include "engine/time.h"
#include "kit/ai/ammo_pickup.h"
#include "kit/ai/path_cache.h"
#include "kit/ai/sight_cache.h"
#include "kit/kit_assets.h"
#include "kit/kit_math.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"

namespace kit::ai {

namespace {

// Angle in degrees between the body's facing and the flat direction to a point.
float FacingError(const engine::Transform& t, glm::vec3 point) {
  glm::vec3 f = t.forward();
  glm::vec2 fwd(f.x, f.z), to(point.x - t.position().x, point.z - t.position().z);
  if (glm::length(fwd) < 1e-5f || glm::length(to) < 1e-5f) return 0.f;
  float c = glm::dot(glm::normalize(fwd), glm::normalize(to));
  return std::acos(std::clamp(c, -1.f, 1.f)) * 180.f / kPi;
}

// Rounds fired by the player's weapons since they were made; counted once per frame.
int PlayerShotCount(const PlayerCharacter* p) {
  static int64_t frame = -1;
  static const PlayerCharacter* who = nullptr;
  static int count = 0;
  if (frame == engine::Time::frameCount && who == p) return count;
  frame = engine::Time::frameCount;
  who = p;
  count = 0;
  if (WeaponList* list = p->weapons())
    for (Weapon* w : list->slots)
      if (w) count += w->shotsFired();
  return count;
}

// Path searches on the grid each frame, shared by every enemy. Past it an enemy that has a
// path keeps following it and asks again next frame: a new answer can wait a frame or two.
constexpr int kPathSearchesPerFrame = 4;
struct SearchBudget {
  int64_t frame = -1;
  int spent = 0;
};
SearchBudget& Budget() {
  static SearchBudget b;
  if (b.frame != engine::Time::frameCount) b = {engine::Time::frameCount, 0};
  return b;
}

static_assert(EnemyAI::kSightCheckFrames == SightCache::kFreshFrames,
              "a shared sight answer lives one check period");

// Enemies made so far: each takes the next slot of the sight-check period, so the looks of a
// crowd spread evenly over the period's frames.
int64_t& EnemiesMade() {
  static int64_t made = 0;
  return made;
}

// The thin red line a marksman's sight throws ahead of its rifle, from the muzzle; the gun's
// own scale is taken out so the line keeps its width and reach.
engine::GameObject* AddLaser(engine::GameObject* gun, glm::vec3 gunScale) {
  constexpr float kReach = 40.f, kWidth = 0.012f;
  static const std::shared_ptr<engine::Mesh> beam = engine::primitives::Box({1.f, 1.f, 1.f});
  auto* obj = engine::GameObject::Create("Laser", gun);
  obj->transform().localPosition = {0.f, 0.02f, -0.66f - 0.5f * kReach / gunScale.z};
  obj->transform().localScale = {kWidth / gunScale.x, kWidth / gunScale.y, kReach / gunScale.z};
  auto* r = obj->AddComponent<engine::Renderer>();
  r->mesh = beam;
  engine::Material m;
  m.unlit = true;
  m.fog = false;  // a warning reads at any distance
  m.color = {1.f, 0.12f, 0.08f, 0.7f};
  r->materials = {m};
  r->castShadows = false;
  obj->SetActive(false);
  return obj;
}

bool PlayerAlive(const PlayerCharacter* p) {
  return p && !p->dead() && p->gameObject()->activeInHierarchy();
}

}  // namespace

const char* StateName(AiState s) {
  switch (s) {
    case AiState::Idle:
      return "idle";
    case AiState::Patrol:
      return "patrol";
    case AiState::Investigate:
      return "investigate";
    case AiState::Chase:
      return "chase";
    case AiState::Engage:
      return "engage";
    case AiState::TakeCover:
      return "cover";
    case AiState::Dead:
      return "dead";
  }
  return "?";
}

void EnemyAI::Awake() {
  enemy_ = GetComponent<Enemy>();
  if (openedAt < 0.0) openedAt = engine::Time::time;
  home_ = transform().position();
  if (enemy_) lastHitPoints_ = enemy_->hitPoints;
  if (grid) {
    auto c = grid->NearestWalkable(grid->CellAt(home_), 0, 2);
    area_ = c ? grid->Area(*c) : 1;
  }
  sightSlot_ = int(EnemiesMade()++ % kSightCheckFrames);
  idleTimer_ = engine::Random::RangeFloat(0.5f, 3.f);
}

glm::vec3 EnemyAI::PlayerFeet() const {
  PlayerCharacter* p = PlayerCharacter::Current();
  return p ? p->transform().position() : lastKnown_;
}

CellIndex EnemyAI::MyCell() const {
  CellIndex c = grid->CellAt(transform().position());
  if (grid->Area(c) == area_) return c;
  return grid->NearestWalkable(c, area_, 2).value_or(c);
}

void EnemyAI::HearNoise(glm::vec3 where) {
  if (!aware_ && !seeing_) reaction_ = difficulty.reactionTime;
  aware_ = true;
  lastKnown_ = where;
  lostFor_ = std::min(lostFor_, 0.5f);
  searchTimer_ = 0.f;
}

bool EnemyAI::LookForPlayer() {
  PlayerCharacter* p = PlayerCharacter::Current();
  glm::vec3 eye = enemy_->eyePosition();
  glm::vec3 target = p->eyePosition();
  float dist = glm::length(target - eye);
  if (dist > difficulty.sightRange) return false;
  // Once it tracks the player it turns with them; before that only what lies ahead counts.
  bool tracking = aware_ && lostFor_ < 1.5f;
  if (!tracking && FlatDistance(target, eye) > closeSense &&
      FacingError(transform(), target) > fieldOfView * 0.5f)
    return false;
  // Whether a clear line runs to the player is the same from anywhere in a cell to anywhere in
  // the player's: enemies looking from one cell share one answer for a check period.
  const float cell = grid ? grid->cellSize() : 2.f;
  const glm::vec3 origin = grid ? grid->origin() : glm::vec3(0.f);
  const SightCache::Key key{p, SightCache::CellOf(eye, cell, origin),
                            SightCache::CellOf(target, cell, origin)};
  const glm::vec3 chest = p->transform().position() + glm::vec3(0.f, 1.f, 0.f);
  return SightCache::Shared().Find(key, engine::Time::frameCount,
                                   [&] { return enemy_->CanSee(target) || enemy_->CanSee(chest); });
}

void EnemyAI::Perceive(float dt) {
  PlayerCharacter* p = PlayerCharacter::Current();
  if (!PlayerAlive(p)) {
    seeing_ = false;
    aware_ = false;
    return;
  }
  if ((engine::Time::frameCount + sightSlot_) % kSightCheckFrames == 0) {
    bool was = seeing_;
    seeing_ = LookForPlayer();
    if (seeing_ && !was) reaction_ = difficulty.reactionTime * (aware_ ? 0.5f : 1.f);
  }
  if (seeing_) {
    // The first to spot the player calls out; the others come looking.
    if (!aware_) CallAllies(PlayerFeet());
    aware_ = true;
    lastKnown_ = PlayerFeet();
    lostFor_ = 0.f;
    searchTimer_ = 0.f;
  } else {
    lostFor_ += dt;
  }
  // Being shot tells it where the shooter stands.
  if (enemy_->hitPoints < lastHitPoints_) HearNoise(PlayerFeet());
  lastHitPoints_ = enemy_->hitPoints;
  int shots = PlayerShotCount(p);
  if (heardShots_ >= 0 && shots > heardShots_ &&
      glm::length(PlayerFeet() - transform().position()) <= difficulty.hearingRange)
    HearNoise(PlayerFeet());
  heardShots_ = shots;
}

void EnemyAI::ChooseIdle() {
  state_ = AiState::Patrol;
  if (!grid) {
    float a = engine::Random::RangeFloat(0.f, 2.f * kPi);
    patrolGoal_ = home_ + glm::vec3(std::cos(a), 0.f, std::sin(a)) * 4.f;
    return;
  }
  CellIndex h = grid->CellAt(home_);
  for (int tries = 0; tries < 8; ++tries) {
    CellIndex c = h + CellIndex(engine::Random::Range(-5, 5), engine::Random::Range(-5, 5));
    if (grid->Area(c) == area_) {
      patrolGoal_ = grid->Center(c);
      return;
    }
  }
  patrolGoal_ = home_;
}

bool EnemyAI::WalkTo(glm::vec3 goal, float speed, float dt) {
  glm::vec3 me = transform().position();
  if (!grid) return enemy_->MoveToward(goal, speed);
  auto goalCell = grid->NearestWalkable(grid->CellAt(goal), area_, 3);
  if (!goalCell) {
    enemy_->Stop();
    return true;  // nowhere near it can be reached: as far as it gets
  }
  repathTimer_ -= dt;
  CellIndex moved = glm::abs(*goalCell - pathGoal_);
  bool wanted = path_.empty() || std::max(moved.x, moved.y) > 1 || repathTimer_ <= 0.f;
  if (wanted && (path_.empty() || Budget().spent < kPathSearchesPerFrame)) {
    // Enemies in one cell chasing one goal share the path: the same answer, found once.
    PathCache& cache = PathCache::Shared();
    int searched = cache.found();
    path_ = cache.Find(grid, MyCell(), *goalCell, 0.45f, engine::Time::time);
    Budget().spent += cache.found() - searched;
    ++paths_;
    pathStep_ = path_.size() > 1 ? 1 : 0;
    pathGoal_ = *goalCell;
    repathTimer_ = 0.5f;
    if (path_.empty()) {
      enemy_->Stop();
      return false;
    }
  }
  bool last = pathStep_ + 1 >= path_.size();
  glm::vec3 waypoint = grid->Center(path_[std::min(pathStep_, path_.size() - 1)]);
  if (last && grid->CellAt(goal) == *goalCell) waypoint = goal;
  bool arrived = enemy_->MoveToward(waypoint, speed);

  // Pushed against another body or a corner: try a fresh path soon, from a side step.
  float step = glm::length(transform().position() - me);
  stuckTimer_ = step < speed * dt * 0.25f ? stuckTimer_ + dt : 0.f;
  if (stuckTimer_ > 0.8f) {
    stuckTimer_ = 0.f;
    path_.clear();
    CellIndex side =
        MyCell() + CellIndex(engine::Random::Range(-1, 1), engine::Random::Range(-1, 1));
    if (grid->Area(side) == area_) enemy_->MoveToward(grid->Center(side), speed);
  }
  if (!arrived) return false;
  if (last) return true;
  ++pathStep_;
  return false;
}

void EnemyAI::CallAllies(glm::vec3 where) const {
  const glm::vec3 me = transform().position();
  for (Enemy* e : Enemy::All()) {
    if (e == enemy_ || !e->alive()) continue;
    auto* ai = e->GetComponent<EnemyAI>();
    if (!ai || ai->aware_) continue;
    if (glm::length(e->transform().position() - me) <= kCallRange) ai->HearNoise(where);
  }
}

void EnemyAI::ShowLaser(bool on) {
  if (laser && laser->activeSelf() != on) laser->SetActive(on);
}

void EnemyAI::Shoot(float dt, float distance) {
  const EnemyKindRow& habits = KindRow(kind);
  if (reloadLeft_ > 0.f) {
    reloadLeft_ -= dt;
    if (reloadLeft_ <= 0.f) roundsLeft_ = habits.magazine;
    return;
  }
  if (reaction_ > 0.f) {
    reaction_ -= dt;
    return;
  }
  // A fair start: the player gets a moment to see who is there before the first shot.
  if (shots_ == 0 && aimedFor_ < difficulty.firstShotDelay) {
    aimedFor_ += dt;
    return;
  }
  shotTimer_ -= dt;
  pauseTimer_ -= dt;
  glm::vec3 target = PlayerFeet() + glm::vec3(0.f, 1.1f, 0.f);
  if (FacingError(transform(), target) > 25.f) return;
  if (burstLeft_ <= 0) {
    if (pauseTimer_ > 0.f) return;
    // A marksman's laser rests on the player a moment before each shot: time to move.
    if (habits.aimTelegraph > 0.f && telegraph_ < habits.aimTelegraph) {
      telegraph_ += dt;
      ShowLaser(true);
      return;
    }
    burstLeft_ = std::max(difficulty.burstRounds, 1);
    shotTimer_ = 0.f;
  }
  if (shotTimer_ > 0.f) return;
  PlayerCharacter* p = PlayerCharacter::Current();
  glm::vec3 v = p ? p->velocity() : glm::vec3(0.f);
  float chance =
      HitChance(difficulty, distance, glm::length(glm::vec2(v.x, v.z)), p && p->sprinting()) *
      OpeningAccuracyShare(difficulty, float(engine::Time::time - openedAt));
  enemy_->FireAt(target, difficulty.damage, chance);
  ++shots_;
  --burstLeft_;
  shotTimer_ = 0.13f;
  if (roundsLeft_ < 0) roundsLeft_ = habits.magazine;
  if (--roundsLeft_ <= 0) {
    // Out of rounds: the burst ends and the magazine changes, a window for the player.
    burstLeft_ = 0;
    reloadLeft_ = habits.reloadSeconds;
  }
  if (burstLeft_ <= 0) {
    pauseTimer_ = difficulty.burstPause * engine::Random::RangeFloat(0.75f, 1.25f);
    telegraph_ = 0.f;
    ShowLaser(false);
  }
}

void EnemyAI::Decide(float dt) {
  const float speed = difficulty.moveSpeed;
  coverCooldown_ -= dt;
  coverTimer_ -= dt;
  PlayerCharacter* p = PlayerCharacter::Current();

  if (seeing_ && PlayerAlive(p)) {
    glm::vec3 pf = PlayerFeet();
    float dist = FlatDistance(pf, transform().position());
    auto standAndShoot = [&] {
      enemy_->Stop();
      enemy_->FaceToward(pf);
      enemy_->SetPose(EnemyPose::Aim);
      Shoot(dt, dist);
    };
    if (holdPosition) {
      state_ = AiState::Engage;
      standAndShoot();
      return;
    }
    // Hurt: fall back behind something between it and the player, and fight from there.
    if (state_ != AiState::TakeCover && grid && coverCooldown_ <= 0.f &&
        enemy_->hitPoints < 0.5f * enemy_->maxHitPoints) {
      coverCooldown_ = 10.f;
      if (auto spot = grid->FindCover(MyCell(), pf, 4, preferredMin)) {
        coverSpot_ = grid->Center(*spot);
        coverTimer_ = engine::Random::RangeFloat(2.5f, 4.f);
        state_ = AiState::TakeCover;
      }
    }
    if (state_ == AiState::TakeCover) {
      if (WalkTo(coverSpot_, speed * 1.2f, dt)) {
        standAndShoot();
        if (coverTimer_ <= 0.f) state_ = AiState::Engage;
      } else {
        enemy_->SetPose(EnemyPose::Walk);
      }
      return;
    }
    if (dist > preferredMax) {
      state_ = AiState::Chase;
      enemy_->SetPose(EnemyPose::Walk);
      WalkTo(pf, speed, dt);
      return;
    }
    state_ = AiState::Engage;
    if (dist < preferredMin && grid) {
      // Too close: a step back, away from the player.
      CellIndex me = MyCell(), best = me;
      float bestD = dist;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          CellIndex c = me + CellIndex(dx, dy);
          if (c == me || !grid->LineWalkable(me, c, 0.4f)) continue;
          float d = FlatDistance(grid->Center(c), pf);
          if (d > bestD) bestD = d, best = c;
        }
      if (best != me && burstLeft_ <= 0) {
        enemy_->MoveToward(grid->Center(best), speed);
        enemy_->SetPose(EnemyPose::Walk);
        return;
      }
    }
    standAndShoot();
    return;
  }

  burstLeft_ = 0;
  telegraph_ = 0.f;
  ShowLaser(false);
  if (aware_ && PlayerAlive(p)) {
    if (holdPosition) {
      state_ = AiState::Investigate;
      enemy_->Stop();
      enemy_->FaceToward(lastKnown_);
      enemy_->SetPose(EnemyPose::Aim);
      if (lostFor_ > 15.f) aware_ = false;
      return;
    }
    if (lostFor_ > 15.f) {
      aware_ = false;
      ChooseIdle();
      return;
    }
    state_ = lostFor_ < 3.f ? AiState::Chase : AiState::Investigate;
    enemy_->SetPose(EnemyPose::Walk);
    if (WalkTo(lastKnown_, speed * (lostFor_ < 3.f ? 1.f : 0.8f), dt)) {
      // At the spot: look around, then give up.
      enemy_->Stop();
      enemy_->SetPose(EnemyPose::Idle);
      glm::vec3 f = transform().forward();
      float a = 90.f * dt * kPi / 180.f;
      enemy_->FaceDirection(
          {f.x * std::cos(a) - f.z * std::sin(a), 0.f, f.x * std::sin(a) + f.z * std::cos(a)});
      searchTimer_ += dt;
      if (searchTimer_ > 4.f) {
        aware_ = false;
        ChooseIdle();
      }
    }
    return;
  }

  if (holdPosition) {
    state_ = AiState::Idle;
    enemy_->Stop();
    enemy_->SetPose(EnemyPose::Idle);
    return;
  }
  if (state_ == AiState::Patrol) {
    enemy_->SetPose(EnemyPose::Walk);
    if (WalkTo(patrolGoal_, speed * 0.55f, dt)) {
      state_ = AiState::Idle;
      idleTimer_ = engine::Random::RangeFloat(2.f, 5.f);
    }
    return;
  }
  state_ = AiState::Idle;
  enemy_->Stop();
  enemy_->SetPose(EnemyPose::Idle);
  idleTimer_ -= dt;
  if (idleTimer_ <= 0.f) ChooseIdle();
}

void EnemyAI::Update() {
  if (!enemy_) return;
  if (enemy_->dead()) {
    state_ = AiState::Dead;
    if (!fell_) {
      fell_ = true;
      ShowLaser(false);
      if (dropsAmmo) DropAmmo(gameObject()->parent(), transform().position());
      // Those near enough to see a comrade fall come to where it happened.
      CallAllies(transform().position());
    }
    return;
  }
  float dt = float(engine::Time::deltaTime);
  if (dt <= 0.f) return;
  Perceive(dt);
  Decide(dt);
}

float HitChance(const Difficulty& d, float distance, float playerSpeed, bool sprinting) {
  // Aim is best up close and on a player standing still.
  float rangeFactor = std::clamp(1.1f - distance / std::max(d.sightRange, 1.f), 0.3f, 1.f);
  float moveFactor = playerSpeed < 0.5f ? 1.f : (sprinting ? 0.45f : 0.7f);
  return std::clamp(d.accuracy * rangeFactor * moveFactor, 0.02f, 0.95f);
}

float OpeningAccuracyShare(const Difficulty& d, float secondsIntoFight) {
  if (!(d.accuracyRampSeconds > 0.f)) return 1.f;
  float start = std::clamp(d.openingAccuracy, 0.f, 1.f);
  float t = secondsIntoFight >= 0.f ? std::min(secondsIntoFight / d.accuracyRampSeconds, 1.f) : 0.f;
  return start + (1.f - start) * t;
}

Enemy* SpawnAiEnemy(engine::GameObject* parent, glm::vec3 feet, float yawDegrees,
                    const Difficulty& level, std::shared_ptr<const WalkGrid> grid,
                    bool holdPosition, EnemyOptions look, EnemyKind kind) {
  const EnemyKindRow& habits = KindRow(kind);
  const Difficulty difficulty = ForKind(level, kind);
  look.hitPoints = difficulty.hitPoints;
  look.yawDegrees = yawDegrees;
  if (habits.gear) look.gear = habits.gear;
  Enemy* enemy = CreateEnemy(parent, feet, look);
  enemy->moveSpeed = difficulty.moveSpeed;
  enemy->shotClip = KitClip("sfx/enemy_shot");  // the player tells their fire from its own
  auto* ai = enemy->gameObject()->AddComponent<EnemyAI>();
  ai->difficulty = difficulty;
  ai->kind = kind;
  ai->grid = std::move(grid);
  ai->holdPosition = holdPosition;
  ai->preferredMin = habits.preferredMin;
  ai->preferredMax = std::min(habits.preferredMax, difficulty.sightRange * 0.7f);
  // Told apart at a glance: a short gun, a machine gun or a long rifle in its hands.
  if (enemy->gun) enemy->gun->transform().localScale = habits.gunScale;
  if (habits.aimTelegraph > 0.f && enemy->gun) ai->laser = AddLaser(enemy->gun, habits.gunScale);
  return enemy;
}

}  // namespace kit::ai
