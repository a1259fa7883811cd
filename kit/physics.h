// Collision and rigid-body physics on Bullet. Kit and game code add Collider components to
// scene objects and ask the scene's PhysicsWorld for rays and sweeps; the world steps itself
// in its Update (fixed substeps of scaled time) and moves dynamic bodies' objects.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

namespace kit {

class BodyPart;
class PhysicsWorld;

// Collision layers, as bits. A collider sits on one layer; queries pick layers by mask.
namespace layer {
inline constexpr int kStatic = 1;     // level geometry; never moves
inline constexpr int kCharacter = 2;  // movement capsules of the player and the enemies
inline constexpr int kHitbox = 4;     // body parts of living enemies (moved with them)
inline constexpr int kRagdoll = 8;    // tumbling body parts of dead enemies
inline constexpr int kTrigger = 16;   // trigger volumes; only overlaps, no contact
inline constexpr int kDynamic = 32;   // other rigid bodies (props)
// What the player's shots strike: body parts, not the movement capsules around them.
inline constexpr int kShots = kStatic | kHitbox | kRagdoll | kDynamic;
// What enemies' shots strike: the player's capsule (and anything in the way).
inline constexpr int kEnemyShots = kStatic | kCharacter | kDynamic;
// What blocks a walking character.
inline constexpr int kWalkBlockers = kStatic | kCharacter | kDynamic;
}  // namespace layer

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// A collision shape on an object. It joins the scene's PhysicsWorld while it is enabled and
// its object is active, and leaves it when disabled, hidden or destroyed. Sizes are in world
// units; the object's world scale multiplies them when the collider joins the world.
class Collider : public engine::Component {
 public:
  ShapeKind shape = ShapeKind::Box;
  glm::vec3 size{1.f};                 // box: full size
  float radius = 0.5f;                 // sphere and capsule
  float height = 2.f;                  // capsule: full height along local Y, caps included
  glm::vec3 center{0.f};               // offset of the shape from the object's origin, local axes
  std::shared_ptr<engine::Mesh> mesh;  // mesh shape: triangles in the object's local space
  bool isTrigger = false;              // overlaps only; reported to TriggerReceiver components
  int layer = layer::kStatic;

  // Shape set-up helpers (call before the collider joins the world).
  void SetBox(glm::vec3 fullSize, glm::vec3 offset = glm::vec3(0.f));
  void SetSphere(float r, glm::vec3 offset = glm::vec3(0.f));
  void SetCapsule(float r, float fullHeight, glm::vec3 offset = glm::vec3(0.f));
  void SetMesh(std::shared_ptr<engine::Mesh> m);

  // True while the collider is part of a physics world.
  bool inWorld() const;
  // Turns the collider into a dynamic rigid body of `mass` kg moving at `velocity`; from now
  // on the body drives the object's world transform. It moves to `newLayer`.
  void MakeDynamic(float mass, glm::vec3 velocity = glm::vec3(0.f), int newLayer = layer::kRagdoll);
  bool isDynamic() const;
  // Pushes a dynamic body: a world impulse (kg·m/s) at a world point. No effect otherwise.
  void ApplyImpulse(glm::vec3 impulse, glm::vec3 worldPoint);
  // Linear velocity of a dynamic body (zero otherwise), world units per second.
  glm::vec3 velocity() const;
  // Re-reads the object's transform now (static colliders read it only when they join).
  void SyncTransform();

  Collider();
  ~Collider() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  struct Body;
  std::unique_ptr<Body> body_;
  float mass_ = 0.f;
  glm::vec3 startVelocity_{0.f};
};

// Components on a trigger collider's object that want to hear of entries implement this.
class TriggerReceiver {
 public:
  virtual ~TriggerReceiver() = default;
  // A moving collider (not static, not a trigger) began to overlap the trigger: once per entry.
  virtual void OnTriggerEnter(Collider& trigger, Collider& other) = 0;
  // It stopped overlapping (or left the world).
  virtual void OnTriggerExit(Collider& /*trigger*/, Collider& /*other*/) {}
};

// The closest thing a ray or sweep met.
struct RayHit {
  engine::GameObject* object = nullptr;  // the collider's object
  Collider* collider = nullptr;
  BodyPart* part = nullptr;  // the body part on that object, when it is one
  glm::vec3 point{0.f};      // world
  glm::vec3 normal{0.f};     // world, facing the ray
  float distance = 0.f;      // from the ray's origin (sweeps: fraction × length)
  float fraction = 0.f;      // 0..1 along the query
};

// The collision world of a mission scene: one per scene, on any object. Colliders of every
// loaded scene join the live world.
class PhysicsWorld : public engine::Component {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  glm::vec3 gravity{0.f, -9.81f, 0.f};
  double fixedStep = 1.0 / 60.0;  // seconds of scaled time per substep
  int maxSubSteps = 6;            // per frame; time beyond that is dropped

  // The live world, or nullptr when no scene has one.
  static PhysicsWorld* Current();

  // Closest hit of a ray from `origin` along `direction` (normalised here) within
  // `maxDistance`, over the layers in `mask`, skipping `ignore`. False when nothing is hit.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
               int mask = layer::kShots, const Collider* ignore = nullptr);
  // Closest hit of a vertical capsule (radius, full height, centred on the path) swept from
  // `from` to `to`, over `mask`, skipping `ignore`. False when the path is free.
  bool SweepCapsule(float radius, float height, glm::vec3 from, glm::vec3 to, RayHit& hit, int mask,
                    const Collider* ignore = nullptr);
  // Joins two dynamic colliders at a world point (a ball joint); bodies joined this way do
  // not collide with each other. Both must be dynamic.
  bool AddJoint(Collider& a, Collider& b, glm::vec3 worldPivot);
  // Brings moved objects' colliders on the layers in `mask` up to date; queries and steps do
  // it themselves for the layers they look at.
  void SyncTransforms(int mask = ~0);
  // Substeps run since creation.
  long long stepCount() const { return steps_; }
  // Colliders now in the world.
  size_t colliderCount() const;
  // Rises whenever what a character could stand on may have changed, in any world: a
  // collider on a walking layer (static, character, dynamic) joined, left or was moved by a
  // sync, or a rigid body on those layers is still moving. Never falls.
  static long long walkRevision();

  struct Impl;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  friend class Collider;
  void Add(Collider* c);
  void Remove(Collider* c);
  void DetachAll();
  void UpdateTriggers();
  void SyncHitboxesNear(const std::vector<Collider*>& triggers);
  std::unique_ptr<Impl> impl_;
  double accumulator_ = 0;
  long long steps_ = 0;
};

}  // namespace kit
