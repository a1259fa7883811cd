// Kinematic capsule movement for the player and the enemies, and the climbing zones. The
// player character and enemy behaviour call CharacterController::Move; the physics world sees
// the capsule as a collider on the character layer.
#pragma once
#include <glm/glm.hpp>

#include "kit/physics.h"

namespace kit {

// A vertical capsule whose bottom sits at the object's origin. Move sweeps it through the
// world with Bullet (convex sweeps), sliding along walls, climbing steps up to stepOffset and
// keeping to ground no steeper than slopeLimit. It never passes through what it collides with.
class CharacterController : public Collider {
 public:
  CharacterController();
  float stepOffset = 0.35f;  // highest ledge climbed without a jump, world units
  float slopeLimit = 50.f;   // degrees; steeper ground is a wall
  float skinWidth = 0.02f;   // gap kept to surfaces
  int collideWith = layer::kWalkBlockers;

  // Sets the capsule: radius and full height (the object's origin is its bottom).
  void SetSize(float radius, float height);
  // Moves by `delta` (world units) and returns the movement made. Vertical movement down
  // lands on ground; a blocked upward movement stops at the ceiling.
  glm::vec3 Move(glm::vec3 delta);
  // Puts the character at a world position at once (no sweep): spawning, teleports.
  void Teleport(glm::vec3 worldFeetPosition);
  // Standing on walkable ground after the last Move.
  bool isGrounded() const { return grounded_; }
  glm::vec3 groundNormal() const { return groundNormal_; }
  // The last Move met its ceiling (an upward movement was blocked).
  bool hitCeiling() const { return ceiling_; }
  // Inside an enabled climbing zone now.
  bool inClimbZone() const { return climbZones_ > 0; }
  // Settled on still ground: the last Move stood still, so the next one that asks for no
  // horizontal or upward movement returns at once without sweeping. Anything that moves the
  // character, or changes what could be under it, ends the rest.
  bool atRest() const { return resting_; }
  // Ends the rest now: the next Move sweeps in full.
  void Wake() { resting_ = false; }

 private:
  friend class ClimbZone;
  glm::vec3 SlideAlong(glm::vec3 start, glm::vec3 delta, bool& blocked, int iterations,
                       int* metLayers = nullptr);
  bool Walkable(const RayHit& hit) const;
  // `contactY`, when given, gets the height of the point the sweep met.
  bool FindGround(glm::vec3 feet, float maxDrop, glm::vec3& groundPoint, glm::vec3& normal,
                  int& groundLayer, float* contactY = nullptr);
  bool StillAtRest(glm::vec3 delta) const;
  bool grounded_ = false;
  // Rest: where it settled, in which world and at which walk revision.
  bool resting_ = false;
  glm::vec3 restAt_{0.f};
  const PhysicsWorld* restWorld_ = nullptr;
  long long restRevision_ = -1;
  bool ceiling_ = false;
  glm::vec3 groundNormal_{0.f, 1.f, 0.f};
  int climbZones_ = 0;
};

// A box trigger volume in which characters climb (up and down with the forward input)
// instead of falling. It works only while enabled; scenes start it disabled where a climb
// must be unlocked first.
class ClimbZone : public Collider, public TriggerReceiver {
 public:
  ClimbZone();
  // Climbing speed, world units per second.
  float climbSpeed = 2.5f;

  void OnTriggerEnter(Collider& trigger, Collider& other) override;
  void OnTriggerExit(Collider& trigger, Collider& other) override;

 protected:
  void OnDisable() override;

 private:
  std::vector<engine::Weak<CharacterController>> inside_;
};

}  // namespace kit
