#include "kit/ai/bot.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "engine/time.h"
#include "kit/ai/ammo_pickup.h"
#include "kit/ai/navigation.h"
#include "kit/character.h"
#include "kit/enemy.h"
#include "kit/kit_math.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"

namespace kit::ai {

namespace {

// How much a weapon is worth in a fight: damage over time.
float WeaponScore(const Weapon& w) {
  if (w.weaponClass == WeaponClass::Hands) return 0.01f;
  if (w.roundsLoaded + w.reserveAmmo <= 0) return 0.f;
  return float(w.damage) * float(std::max(w.pellets, 1)) * std::min(w.fireRate, 10.f);
}

// A point in the disc of `radius` degrees, flattened a little: hands shake more sideways.
glm::vec2 RandomAimOff(float radius) {
  float a = engine::Random::RangeFloat(0.f, 2.f * kPi);
  float r = radius * std::sqrt(engine::Random::Value());
  return glm::vec2(std::cos(a), 0.6f * std::sin(a)) * r;
}

BodyPart* Part(const Enemy& e, const char* name) {
  for (BodyPart* p : e.parts)
    if (p->gameObject()->name() == name) return p;
  return nullptr;
}

}  // namespace

void Bot::Awake() {
  player_ = GetComponent<PlayerCharacter>();
  if (!player_) player_ = PlayerCharacter::Current();
  if (player_) lastPos_ = player_->transform().position();
  if (player_) lastHitPoints_ = player_->hitPoints;
}

Enemy* Bot::target() const {
  return target_.get();
}

const WalkGrid* Bot::Grid() const {
  if (grid) return grid.get();
  LevelNavigation* nav = LevelNavigation::Active();
  return nav ? nav->grid.get() : nullptr;
}

void Bot::ChooseWeapon() {
  WeaponList* list = player_->weapons();
  if (!list || !list->isSetUp()) return;
  Weapon* current = list->current();
  int best = -1;
  float bestScore = 0.f;
  for (int i = 0; i < WeaponList::kSlotCount; ++i) {
    Weapon* w = list->slots[i];
    if (!w || !list->carried[i]) continue;
    float s = WeaponScore(*w);
    if (s > bestScore) bestScore = s, best = i;
  }
  if (best < 0 || best == list->selectedSlot()) return;
  // Switching costs a draw: only for a clearly better weapon, or when this one is dry.
  float now = current ? WeaponScore(*current) : 0.f;
  if (now <= 0.01f || bestScore > now * 1.3f) list->Draw(best);
}

Enemy* Bot::FindTarget(BodyPart*& aimPart) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return nullptr;
  glm::vec3 eye = player_->eyePosition();
  WeaponList* list = player_->weapons();
  Weapon* w = list ? list->current() : nullptr;
  float range = w && w->weaponClass != WeaponClass::Hands ? w->range * 0.95f : 30.f;
  Enemy* best = nullptr;
  float bestScore = 1e9f;
  // Just hurt: it looks all round for the shooter.
  const bool lookingRound = skill.noticeAngle >= 180.f || hurtFor_ < 2.f;
  for (Enemy* e : Enemy::All()) {
    if (!e || e->dead() || !e->gameObject()->activeInHierarchy()) continue;
    float dist = glm::length(e->position() - eye);
    if (dist > range) continue;
    if (!lookingRound && e != target()) {
      glm::vec3 d = e->position() - eye;
      float bearing = Deg(std::atan2(-d.x, -d.z));
      if (std::abs(AngleDelta(player_->yaw(), bearing)) > skill.noticeAngle) continue;
    }
    // Up close the head, else the chest: whichever the line of fire reaches first.
    BodyPart* head = Part(*e, "Head");
    BodyPart* body = Part(*e, "Body");
    const bool forHead = skill.aimsForHead && dist < 10.f;
    BodyPart* order[2] = {forHead ? head : body, forHead ? body : head};
    for (BodyPart* part : order) {
      if (!part) continue;
      glm::vec3 p = part->transform().position();
      RayHit hit;
      if (!world->Raycast(eye, p - eye, glm::length(p - eye) + 0.5f, hit, layer::kShots,
                          player_->controller()))
        continue;
      if (!hit.part || hit.part->owner() != e) continue;
      // The one it already fights keeps its place unless another is much nearer.
      float score = dist * (e == target() ? 0.7f : 1.f);
      if (score < bestScore) {
        bestScore = score;
        best = e;
        aimPart = part;
      }
      break;
    }
  }
  return best;
}

bool Bot::TurnToward(glm::vec3 point, float dt, glm::vec2 offset) {
  glm::vec3 d = point - player_->eyePosition();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-4f) return true;
  float yaw = Deg(std::atan2(-d.x, -d.z)) + offset.x;
  float pitch = Deg(std::atan2(d.y, flat)) + offset.y;
  float dy = AngleDelta(player_->yaw(), yaw);
  float dp = pitch - player_->pitch();
  float maxStep = skill.turnSpeed * dt;
  float err = std::sqrt(dy * dy + dp * dp);
  if (err > maxStep) {
    dy *= maxStep / err;
    dp *= maxStep / err;
  }
  player_->SetLook(player_->yaw() + dy, player_->pitch() + dp);
  // Aimed once the rest of the turn is within a good part of the target's size.
  float tolerance = std::max(0.6f, Deg(std::atan2(0.12f, glm::length(d))));
  return err - std::min(err, maxStep) <= tolerance;
}

glm::vec2 Bot::AimOffset() const {
  float left = skill.aimSettle > 0.f ? std::max(0.f, 1.f - noticedFor_ / skill.aimSettle) : 0.f;
  return aimError_ * left + jitter_;
}

bool Bot::WalkToward(glm::vec3 goal, float dt) {
  glm::vec3 me = player_->transform().position();
  glm::vec3 next = goal;
  if (const WalkGrid* g = Grid()) {
    auto mine = g->NearestWalkable(g->CellAt(me), 1, 3);
    auto there = g->NearestWalkable(g->CellAt(goal), 1, 5);
    if (mine && there) {
      repathTimer_ -= dt;
      CellIndex moved = glm::abs(*there - pathGoal_);
      if (path_.empty() || repathTimer_ <= 0.f || std::max(moved.x, moved.y) > 1) {
        path_ = g->Smooth(g->FindPath(*mine, *there), 0.45f);
        pathStep_ = path_.size() > 1 ? 1 : 0;
        pathGoal_ = *there;
        repathTimer_ = 0.5f;
      }
      while (pathStep_ < path_.size() && FlatDistance(me, g->Center(path_[pathStep_])) < 0.5f)
        ++pathStep_;
      if (pathStep_ < path_.size()) {
        next = g->Center(path_[pathStep_]);
      } else if (g->CellAt(goal) != *there) {
        // The goal itself is off the ground (a platform, a crate): this is as near as it gets.
        player_->SetScriptedMove({0.f, 0.f}, 0.05);
        return true;
      }
    }
  }
  glm::vec3 dir(next.x - me.x, 0.f, next.z - me.z);
  float len = glm::length(dir);
  if (len < 0.3f) {
    player_->SetScriptedMove({0.f, 0.f}, 0.05);
    return true;
  }
  dir /= len;
  // A player looks where they walk.
  TurnToward(player_->eyePosition() + dir * 6.f, dt);
  float y = player_->yaw() * kPi / 180.f;
  glm::vec3 fwd(-std::sin(y), 0.f, -std::cos(y)), right(std::cos(y), 0.f, -std::sin(y));
  glm::vec2 in(glm::dot(dir, right), glm::dot(dir, fwd));

  // Caught on a corner or a body: step sideways for a moment, then find the way again.
  float moved = FlatDistance(me, lastPos_);
  stuckTimer_ = moved < player_->walkSpeed * dt * 0.2f ? stuckTimer_ + dt : 0.f;
  if (stuckTimer_ > 0.7f) {
    stuckTimer_ = 0.f;
    unstickTimer_ = 0.5f;
    unstickMove_ = glm::vec2(engine::Random::Value() < 0.5f ? -1.f : 1.f, -0.3f);
    path_.clear();
  }
  if (unstickTimer_ > 0.f) {
    unstickTimer_ -= dt;
    in = unstickMove_;
  }
  player_->SetScriptedMove(in, 0.1);
  return false;
}

void Bot::Hunt(Enemy& enemy, float dt) {
  if (hunted_.get() != &enemy) {
    hunted_ = engine::Weak<Enemy>(&enemy);
    vantageTimer_ = 0.f;
  }
  if (vantageTimer_ > 0.f) {
    vantageTimer_ -= dt;
    if (WalkToward(vantage_, dt)) vantageTimer_ = std::min(vantageTimer_, 1.f);
    return;
  }
  if (!WalkToward(enemy.position(), dt)) return;
  // Standing as near as it can without a line of fire: try other ground around the enemy.
  const WalkGrid* g = Grid();
  if (!g) return;
  CellIndex e = g->CellAt(enemy.position());
  for (int tries = 0; tries < 30; ++tries) {
    CellIndex c = e + CellIndex(engine::Random::Range(-6, 6), engine::Random::Range(-6, 6));
    if (g->Area(c) != 1) continue;
    vantage_ = g->Center(c);
    vantageTimer_ = 5.f;
    break;
  }
}

void Bot::Wander(float dt) {
  const WalkGrid* g = Grid();
  wanderTimer_ -= dt;
  if (wanderTimer_ <= 0.f && g) {
    wanderTimer_ = 6.f;
    for (int tries = 0; tries < 20; ++tries) {
      CellIndex c(engine::Random::Range(0, g->width() - 1),
                  engine::Random::Range(0, g->height() - 1));
      if (g->Area(c) == 1) {
        wanderGoal_ = g->Center(c);
        break;
      }
    }
  }
  if (g && FlatDistance(wanderGoal_, player_->transform().position()) > 1.f)
    WalkToward(wanderGoal_, dt);
  else
    player_->SetScriptedMove({0.f, 0.f}, 0.05);
}

void Bot::Update() {
  const float dt = float(engine::Time::deltaTime);
  if (!player_ || dt <= 0.f || mode == Mode::StandStill || player_->dead()) return;
  WeaponList* list = player_->weapons();

  weaponTimer_ -= dt;
  if (weaponTimer_ <= 0.f) {
    weaponTimer_ = 1.f;
    ChooseWeapon();
  }
  Weapon* w = list ? list->current() : nullptr;

  hurtFor_ = player_->hitPoints < lastHitPoints_ ? 0.f : hurtFor_ + dt;
  lastHitPoints_ = player_->hitPoints;

  shieldTimer_ -= dt;
  if (useShield && player_->hitPoints < shieldBelow && shieldTimer_ <= 0.f) {
    shieldTimer_ = shieldEvery;
    ++shieldRequests_;
    useShield();
  }

  targetTimer_ -= dt;
  Enemy* t = target();
  if (targetTimer_ <= 0.f || !t || t->dead() || !aimPart_) {
    targetTimer_ = 0.1f;
    BodyPart* part = nullptr;
    t = FindTarget(part);
    target_ = engine::Weak<Enemy>(t);
    aimPart_ = engine::Weak<BodyPart>(part);
  }

  const bool hands = !w || w->weaponClass == WeaponClass::Hands;
  glm::vec3 me = player_->transform().position();
  // Rounds left in every carried weapon, and the nearest box of them lying about.
  int rounds = 0;
  if (list)
    for (int i = 1; i < WeaponList::kSlotCount; ++i)
      if (Weapon* x = list->slots[i]; x && list->carried[i])
        rounds += x->roundsLoaded + x->reserveAmmo;
  AmmoPickup* pickup = nullptr;
  float pickupD = 1e9f;
  const WalkGrid* walk = Grid();
  for (AmmoPickup* a : AmmoPickup::All()) {
    glm::vec3 at = a->transform().position();
    // Only what lies on the ground it walks: not up on a platform.
    if (std::abs(at.y - me.y) > 0.6f || (walk && walk->Area(walk->CellAt(at)) != 1)) continue;
    float d = FlatDistance(at, me);
    if (d < pickupD) pickupD = d, pickup = a;
  }
  const bool low = rounds < (hands ? 1 : std::max(2 * w->magazineSize, 16));

  // An enemy in sight after a quiet moment: it takes a moment to react. Any new one, even in
  // the middle of a fight, draws a first aim that lands off.
  if (t != noticed_.get()) {
    noticed_ = engine::Weak<Enemy>(t);
    noticedFor_ = 0.f;
    if (t && quietFor_ > 1.f) reactLeft_ = skill.reactionTime;
    aimError_ = glm::vec2(0.f);
    if (t && skill.aimError > 0.f) {
      aimError_ = RandomAimOff(skill.aimError);
      if (glm::length(aimError_) < 0.5f * skill.aimError)
        aimError_ *= 0.5f * skill.aimError / std::max(glm::length(aimError_), 1e-3f);
    }
  } else {
    noticedFor_ += dt;
  }
  quietFor_ = t ? 0.f : quietFor_ + dt;
  reactLeft_ = std::max(0.f, reactLeft_ - dt);

  if (t && reactLeft_ > 0.f) {
    player_->SetScriptedMove({0.f, 0.f}, 0.05);  // caught by surprise: it stops, then aims
  } else if (t && aimPart_ && !(rounds == 0 && pickup)) {
    if (hands && FlatDistance(t->position(), me) > 1.3f) {
      WalkToward(t->position(), dt);  // bare hands: close in first
    } else {
      // Side-steps while it fights, as players do: a moving target is harder to hit.
      strafeTimer_ -= dt;
      if (strafeTimer_ <= 0.f) {
        strafeTimer_ = engine::Random::RangeFloat(0.6f, 1.4f);
        strafe_ = engine::Random::Value() < 0.5f ? -1.f : 1.f;
      }
      float y = player_->yaw() * kPi / 180.f;
      glm::vec3 right(std::cos(y), 0.f, -std::sin(y));
      if (walk && walk->Area(walk->CellAt(me + right * strafe_ * 1.2f)) != 1) strafe_ = -strafe_;
      player_->SetScriptedMove({skill.strafing ? strafe_ : 0.f, 0.f}, 0.05);
      if (TurnToward(aimPart_->transform().position(), dt, AimOffset()) && w && w->Fire()) {
        ++shots_;
        if (skill.aimJitter > 0.f) jitter_ = RandomAimOff(skill.aimJitter);
      }
    }
  } else {
    if (!hands && skill.reloadsEarly && !w->reloading() &&
        w->roundsLoaded < std::max(1, w->magazineSize / 2) && w->reserveAmmo > 0)
      w->Reload();
    // Hunt the nearest enemy still standing, picking up ammunition on the way or when low.
    Enemy* goal = nullptr;
    float bestD = 1e9f;
    for (Enemy* e : Enemy::All()) {
      if (!e || e->dead() || !e->gameObject()->activeInHierarchy()) continue;
      float d = FlatDistance(e->position(), me);
      if (d < bestD) bestD = d, goal = e;
    }
    // A box it already set out for stays wanted farther away: the way round a crate row can
    // lead off from it, and it must not turn back and forth where it would first go for it.
    const float nearBox = pickup && pickup == fetching_.get() ? 20.f : 8.f;
    const bool fetch = pickup && (low || pickupD < nearBox || !goal);
    fetching_ = engine::Weak<AmmoPickup>(fetch ? pickup : nullptr);
    if (fetch)
      WalkToward(pickup->transform().position(), dt);
    else if (goal)
      Hunt(*goal, dt);
    else
      Wander(dt);
  }
  lastPos_ = player_->transform().position();
}

}  // namespace kit::ai
