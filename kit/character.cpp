#include "kit/character.h"

#include <algorithm>
#include <cmath>

#include "kit/kit_math.h"

namespace kit {

namespace {
glm::vec3 Flat(glm::vec3 v) {
  return glm::vec3(v.x, 0.f, v.z);
}
}  // namespace

CharacterController::CharacterController() {
  layer = layer::kCharacter;
  SetSize(0.35f, 1.8f);
}

void CharacterController::SetSize(float r, float h) {
  r = std::max(r, 0.05f);
  h = std::max(h, 2.f * r);
  SetCapsule(r, h, glm::vec3(0.f, h * 0.5f, 0.f));
  resting_ = false;
}

void CharacterController::Teleport(glm::vec3 feet) {
  transform().SetPosition(feet);
  SyncTransform();
  grounded_ = false;
  resting_ = false;
}

// Sweeps the capsule from `start` along `delta`, sliding along what it meets; returns the end.
// `metLayers` gathers the layers of what it met.
glm::vec3 CharacterController::SlideAlong(glm::vec3 start, glm::vec3 delta, bool& blocked,
                                          int iterations, int* metLayers) {
  blocked = false;
  PhysicsWorld* world = PhysicsWorld::Current();
  glm::vec3 pos = start;
  if (!world || !inWorld()) return start + delta;
  glm::vec3 remaining = delta;
  const float minWalkY = std::cos(slopeLimit * kPi / 180.f);
  const glm::vec3 original = delta;
  for (int i = 0; i < iterations; ++i) {
    float len = glm::length(remaining);
    if (len < 1e-5f) break;
    glm::vec3 dir = remaining / len;
    glm::vec3 c0 = pos + center, c1 = pos + remaining + center;
    RayHit hit;
    if (!world->SweepCapsule(radius, height, c0, c1, hit, collideWith, this)) {
      pos += remaining;
      break;
    }
    blocked = true;
    if (metLayers && hit.collider) *metLayers |= hit.collider->layer;
    float travel = std::max(0.f, hit.distance - skinWidth);
    pos += dir * travel;
    remaining -= dir * travel;
    glm::vec3 n = hit.normal;
    // Horizontal moves treat steep ground as a wall, so they never climb it.
    if (std::abs(original.y) < 1e-6f && n.y < minWalkY) {
      n = Flat(n);
      if (glm::length(n) < 1e-5f) break;
      n = glm::normalize(n);
    }
    remaining -= n * glm::dot(remaining, n);
    // Never slide back against the wanted direction.
    if (glm::dot(remaining, original) <= 0.f) break;
  }
  return pos;
}

// True when what a downward sweep met can be stood on: walkable ground, or the edge of it
// (the capsule's round bottom touches a step's corner with a steep normal).
bool CharacterController::Walkable(const RayHit& hit) const {
  const float minWalkY = std::cos(slopeLimit * kPi / 180.f);
  if (hit.normal.y >= minWalkY) return true;
  if (hit.normal.y <= 0.f) return false;
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return false;
  glm::vec3 inward = Flat(-hit.normal);
  if (glm::length(inward) < 1e-5f) return false;
  inward = glm::normalize(inward) * 0.02f;
  RayHit below;
  glm::vec3 from = hit.point + inward + glm::vec3(0.f, 0.05f, 0.f);
  return world->Raycast(from, glm::vec3(0.f, -1.f, 0.f), 0.12f, below, collideWith, this) &&
         below.normal.y >= minWalkY;
}

bool CharacterController::FindGround(glm::vec3 feet, float maxDrop, glm::vec3& groundPoint,
                                     glm::vec3& normal, int& groundLayer, float* contactY) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world || !inWorld()) return false;
  RayHit hit;
  glm::vec3 c0 = feet + center;
  glm::vec3 c1 = c0 - glm::vec3(0.f, maxDrop + skinWidth, 0.f);
  if (!world->SweepCapsule(radius, height, c0, c1, hit, collideWith, this)) return false;
  groundPoint = feet - glm::vec3(0.f, std::max(0.f, hit.distance - skinWidth), 0.f);
  groundLayer = hit.collider ? hit.collider->layer : 0;
  if (contactY) *contactY = hit.point.y;
  normal = Walkable(hit) ? glm::vec3(0.f, 1.f, 0.f) : hit.normal;
  if (hit.normal.y >= std::cos(slopeLimit * kPi / 180.f)) normal = hit.normal;
  return true;
}

// A standing move from where it settled, with nothing changed in the world since: the sweeps
// would find the same ground at the same place.
bool CharacterController::StillAtRest(glm::vec3 delta) const {
  return resting_ && delta.y <= 0.f && glm::length(Flat(delta)) <= 1e-6f && grounded_ &&
         climbZones_ == 0 && restWorld_ == PhysicsWorld::Current() &&
         restRevision_ == PhysicsWorld::walkRevision() && transform().position() == restAt_;
}

glm::vec3 CharacterController::Move(glm::vec3 delta) {
  glm::vec3 start = transform().position();
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world || !inWorld()) {
    transform().SetPosition(start + delta);
    grounded_ = false;
    ceiling_ = false;
    resting_ = false;
    return delta;
  }
  if (StillAtRest(delta)) {
    ceiling_ = false;
    return glm::vec3(0.f);
  }
  resting_ = false;
  SyncTransform();
  const float minWalkY = std::cos(slopeLimit * kPi / 180.f);
  const bool wasGrounded = grounded_;
  ceiling_ = false;
  glm::vec3 pos = start;

  // Horizontal: plain slide, or lifted by the step height when that gets farther.
  glm::vec3 flat = Flat(delta);
  if (glm::length(flat) > 1e-6f) {
    bool blocked = false;
    int met = 0;
    glm::vec3 plain = SlideAlong(pos, flat, blocked, 4, &met);
    // Another character is no step: lifted, its upright side stops the capsule just the same.
    if (blocked && wasGrounded && stepOffset > 0.f && (met & ~layer::kCharacter) != 0) {
      bool upBlocked = false;
      glm::vec3 up = SlideAlong(pos, glm::vec3(0.f, stepOffset, 0.f), upBlocked, 1);
      bool b2 = false;
      glm::vec3 across = SlideAlong(up, flat, b2, 4);
      glm::vec3 gp, gn;
      int unused = 0;
      float lifted = up.y - pos.y, contactY = 0.f;
      // The round foot settles on a ledge's corner below its top, so the ledge itself is what
      // must be no higher than the step.
      if (glm::length(Flat(across - pos)) > glm::length(Flat(plain - pos)) + 1e-3f &&
          FindGround(across, lifted + 0.05f, gp, gn, unused, &contactY) && gn.y >= minWalkY &&
          contactY - pos.y <= stepOffset + 0.01f) {
        plain = gp;
      }
    }
    pos = plain;
  }

  // Vertical.
  bool landed = false;
  int groundLayer = 0;
  if (std::abs(delta.y) > 1e-7f) {
    glm::vec3 dir(0.f, delta.y > 0 ? 1.f : -1.f, 0.f);
    RayHit hit;
    glm::vec3 c0 = pos + center;
    if (world->SweepCapsule(radius, height, c0, c0 + glm::vec3(0.f, delta.y, 0.f), hit, collideWith,
                            this)) {
      float travel = std::max(0.f, hit.distance - skinWidth);
      pos += dir * travel;
      if (delta.y > 0) {
        ceiling_ = true;
      } else if (Walkable(hit)) {
        landed = true;
        groundLayer = hit.collider ? hit.collider->layer : 0;
        groundNormal_ = hit.normal.y >= minWalkY ? hit.normal : glm::vec3(0.f, 1.f, 0.f);
      } else {
        // Steep ground: slide down along it.
        glm::vec3 rest = glm::vec3(0.f, delta.y, 0.f) - dir * travel;
        glm::vec3 n = hit.normal;
        rest -= n * glm::dot(rest, n);
        bool b = false;
        pos = SlideAlong(pos, rest, b, 2);
      }
    } else {
      pos.y += delta.y;
    }
  }

  // Keep to the ground going down slopes and steps, unless moving up.
  if (!landed && wasGrounded && delta.y <= 0.f) {
    glm::vec3 gp, gn;
    if (FindGround(pos, stepOffset, gp, gn, groundLayer) && gn.y >= minWalkY) {
      pos = gp;
      landed = true;
      groundNormal_ = gn;
    }
  }
  grounded_ = landed;
  if (!landed) groundNormal_ = glm::vec3(0.f, 1.f, 0.f);
  transform().SetPosition(pos);
  SyncTransform();
  // Settled: a standing move that left it where it was, on ground that is not another
  // character (which walks away without telling anyone).
  if (landed && pos == start && glm::length(flat) <= 1e-6f && delta.y <= 0.f &&
      groundLayer != layer::kCharacter && climbZones_ == 0) {
    resting_ = true;
    restAt_ = transform().position();
    restWorld_ = world;
    restRevision_ = PhysicsWorld::walkRevision();
  }
  return pos - start;
}

// ---- ClimbZone ----

ClimbZone::ClimbZone() {
  isTrigger = true;
  layer = layer::kTrigger;
}

void ClimbZone::OnTriggerEnter(Collider&, Collider& other) {
  auto* cc = dynamic_cast<CharacterController*>(&other);
  if (!cc) return;
  for (auto& w : inside_)
    if (w.get() == cc) return;
  inside_.emplace_back(cc);
  ++cc->climbZones_;
}

void ClimbZone::OnTriggerExit(Collider&, Collider& other) {
  auto* cc = dynamic_cast<CharacterController*>(&other);
  if (!cc) return;
  for (auto it = inside_.begin(); it != inside_.end(); ++it) {
    if (it->get() == cc) {
      inside_.erase(it);
      cc->climbZones_ = std::max(0, cc->climbZones_ - 1);
      return;
    }
  }
}

void ClimbZone::OnDisable() {
  for (auto& w : inside_)
    if (auto* cc = w.get()) cc->climbZones_ = std::max(0, cc->climbZones_ - 1);
  inside_.clear();
  Collider::OnDisable();
}

}  // namespace kit
