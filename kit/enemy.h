// Enemy bodies: hit points, body parts with damage multipliers, ragdoll death. Level code
// spawns them with CreateEnemy; enemy behaviour (kit/ai) drives them through the movement,
// facing, pose and shooting calls below; weapons hurt them through Enemy::TakeHit.
//
// Behaviour API (all on the main thread, from a component's Update):
//   MoveToward(point, speed)  walks the capsule toward a point this frame (gravity included);
//                             returns true once within `arriveDistance` on the ground plane.
//   Stop()                    stands still this frame (gravity only).
//   FaceToward(point) / FaceDirection(dir)  turns the body about Y at turnSpeed.
//   SetPose(EnemyPose)        the plain pose of the hit parts: Idle, Walk (legs swing), Aim
//                             (arms up). The drawn limbs and rifle ease between poses on their
//                             own (SoldierBlend) and never move a hit part.
//   CanSee(point)             a clear line from the eyes to a point (static geometry only).
//   FireAt(target, damage, hitChance)  a hitscan shot from the muzzle toward the target; if
//                             the ray meets the player's capsule the player takes the damage
//                             through DealDamageToPlayer. Returns true when it struck the player.
//   alive() / dead()          dead from the hit that takes hit points to 0 or below; a dead
//                             enemy ignores every call above.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"

namespace kit {

class Enemy;
class Collider;
class CharacterController;

// One struck zone of an enemy, on a child object that also carries a Collider.
class BodyPart : public engine::Component {
 public:
  float damageMultiplier = 1.f;  // a hit by the player reaches the enemy multiplied by this
  // Set on the head only: "has a headshot sound" is how the kit and the game tell a head.
  std::shared_ptr<const engine::AudioClip> headshotSound;
  bool headshotCounted = false;  // this head already counted its headshot
  Enemy* enemy = nullptr;        // the owner; found up the parent chain when not set
  float ragdollMass = 5.f;       // kg when it tumbles

  bool isHead() const { return headshotSound != nullptr; }
  // `enemy`, or else the nearest Enemy up the parent chain; nullptr when there is none.
  Enemy* owner() const;
  // The part's own collider on its object (never a character capsule), or nullptr.
  Collider* collider() const;
};

enum class EnemyPose { Idle, Walk, Aim };

// How a hit came.
struct HitInfo {
  bool byPlayer = true;
  bool explosion = false;
  glm::vec3 attackerPosition{0.f};
  glm::vec3 direction{0.f, 0.f, -1.f};  // travel direction of the shot (ragdoll push)
  glm::vec3 point{0.f};                 // where it struck (world)
};

// One enemy: its hit points, parts and movement; alive until hit points reach 0.
class Enemy : public engine::Component {
 public:
  float hitPoints = 100.f;
  float maxHitPoints = 100.f;
  // Kill-report flag: true at creation; the game clears it when it schedules the report.
  bool reportKill = true;
  engine::Renderer* toukui = nullptr;  // the helmet's renderer
  // The dark patch under the soldier where the sun casts no shadow; hidden once it falls.
  engine::GameObject* blobShadow = nullptr;
  // The rifle drawn in its hands ("Gun"), which a kind may reshape.
  engine::GameObject* gun = nullptr;
  std::vector<BodyPart*> parts;  // filled at set-up when empty
  float moveSpeed = 2.2f;        // default walking speed, units per second
  float turnSpeed = 300.f;       // degrees per second
  float arriveDistance = 0.3f;   // MoveToward counts a point this near as reached
  float gravity = 18.f;          // units per second squared while in the air
  float eyeHeight = 1.6f;        // eyes above its position when it has no head part
  std::shared_ptr<const engine::AudioClip> shotClip;  // played when it fires

  bool alive() const { return !dead_; }
  bool dead() const { return dead_; }
  // True once it fell as a ragdoll.
  bool ragdolled() const { return ragdolled_; }

  // Applies a hit on `part` (nullptr: the body as a whole, no multiplier): takes damage × the
  // part's multiplier when the player made it, runs the headshot kill hook, and on the hit
  // that takes hit points to 0 or below lets the body fall and runs the enemy death hook.
  // Returns the damage that reached the enemy.
  float TakeHit(BodyPart* part, float damage, const HitInfo& info);

  // Behaviour API: see the top of this file.
  bool MoveToward(glm::vec3 point, float speed = -1.f);
  void Stop();
  void FaceToward(glm::vec3 point);
  void FaceDirection(glm::vec3 direction);
  void SetPose(EnemyPose pose);
  EnemyPose pose() const { return pose_; }
  bool CanSee(glm::vec3 point) const;
  bool FireAt(glm::vec3 target, float damage, float hitChance = 1.f);
  // World position of the eyes and of the muzzle.
  glm::vec3 eyePosition() const;
  glm::vec3 muzzlePosition() const;
  glm::vec3 position() const;
  CharacterController* controller() const;
  // The body part that is the head, or nullptr.
  BodyPart* head() const;
  // Lets the body fall as a ragdoll now (the kit does it on death).
  void Ragdoll(glm::vec3 push = glm::vec3(0.f), BodyPart* pushedPart = nullptr);

  // Every live enemy of the loaded scenes, in creation order.
  static const std::vector<Enemy*>& All();

  ~Enemy() override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Die(const HitInfo& info, BodyPart* part);
  void ApplyPose(float dt);
  void ApplyDeathPose(float dt);
  bool dead_ = false;
  bool ragdolled_ = false;
  bool setUp_ = false;
  EnemyPose pose_ = EnemyPose::Idle;
  float verticalSpeed_ = 0.f;
  float gait_ = 0.f;
  int64_t lastMoveFrame_ = -10;  // frame of the last MoveToward/Stop
  float muzzleTimer_ = 0.f;
  bool firedSincePose_ = false;
  int pendingHitZone_ = -1;  // where the last hit not yet shown landed; -1: none
};

// The gear a soldier wears. Level code picks one per spawn; the numbers let a game hand its own
// tiers (1 to 3) straight through.
enum class SoldierGear { Light = 1, Helmeted = 2, Armoured = 3 };

// What a soldier wears on the head (the helmet renderer `toukui` draws it).
enum class Headgear { SoftCap, Helmet, HeavyHelmet };
// What a soldier wears over the shirt.
enum class TorsoGear { Webbing, Vest, PlateArmour };

// How soldiers of one gear look: the shapes they wear and the colours of every material the
// outfit texture leaves alone (the outfit goes on shirt, trousers, sleeves and headgear).
struct SoldierLook {
  SoldierGear gear;
  Headgear headgear;
  TorsoGear torso;
  bool goggles;       // on the helmet's front
  bool faceMask;      // covers mouth and nose
  bool shoulderPads;  // on the upper arms
  bool kneePads;      // on the shins
  glm::vec4 webbing;  // belts, straps, pouches
  glm::vec4 plates;   // vest or armour plates, pads
  glm::vec4 hands;    // bare skin or gloves
  glm::vec4 boots;
  glm::vec4 mask;  // face mask and goggle straps
  glm::vec4 lens;  // goggles and visor
  glm::vec4 rifleMetal, rifleFurniture;
};

// The look of `gear`; a value outside the enum reads as the nearest gear.
const SoldierLook& SoldierLookOf(SoldierGear gear);

// On an object soldiers are created under (a level): they wear `gear` unless their options
// name one. The nearest such object up the parent chain decides.
class SoldierGearSetting : public engine::Component {
 public:
  SoldierGear gear = SoldierGear::Light;
};

// Weights 0..1 of the motions a soldier's drawn body blends. Each eases toward what the body
// does instead of snapping: aim, stride, run and going limp over about 0.2 s, the kick of a
// shot and the flinch from a hit rise within a few frames and settle over 0.2 to 0.3 s.
struct SoldierBlend {
  float stride = 0.f;  // stepping at all
  float run = 0.f;     // the walk grown into a run
  float aim = 0.f;     // rifle at the shoulder
  float kick = 0.f;    // recoil of the last shot
  float flinch = 0.f;  // reaction to the last hit
  float limp = 0.f;    // dead: the joints give
  bool kickRising = false, flinchRising = false;
};

// What a soldier does this frame, as the blend reads it.
struct SoldierDrive {
  float speed = 0.f;    // ground speed, units per second
  bool aiming = false;  // in the Aim pose
  bool fired = false;   // a shot left the rifle since the last step
  bool hit = false;     // a hit landed since the last step
  bool dead = false;
};

// Seconds each weight takes to go all the way: rising and settling.
inline constexpr float kStrideEase = 0.2f, kRunEase = 0.25f, kAimEase = 0.2f;
inline constexpr float kKickRise = 0.05f, kKickSettle = 0.2f;
inline constexpr float kFlinchRise = 0.06f, kFlinchSettle = 0.3f, kLimpEase = 0.25f;

// Moves every weight of `blend` toward what `drive` asks, by at most dt over its ease time;
// every weight stays within 0..1. dt is in seconds; 0 changes nothing.
void StepSoldierBlend(SoldierBlend& blend, const SoldierDrive& drive, float dt);

// What CreateEnemy builds.
struct EnemyOptions {
  std::string name = "Enemy";
  float hitPoints = 100.f;
  float headMultiplier = 4.f;
  float torsoMultiplier = 1.f;
  float limbMultiplier = 0.6f;
  float yawDegrees = 0.f;  // facing at spawn (0 = -Z)
  glm::vec4 skinColor{0.85f, 0.68f, 0.55f, 1.f};
  // Deep enough that an outfit on them stays darker than the walls behind him.
  glm::vec4 shirtColor{0.3f, 0.34f, 0.27f, 1.f};
  glm::vec4 trousersColor{0.27f, 0.27f, 0.26f, 1.f};
  // Unset: the nearest SoldierGearSetting up from the parent, else Light.
  std::optional<SoldierGear> gear;
};

// Builds an enemy under `parent` (nullptr: scene root) with its feet at `pos`: a root object
// with a CharacterController and the Enemy; its FIRST child "Body" (torso) carries a renderer
// with materials 0 skin, 1 shirt, 2 trousers, 3 webbing, 4 plates (it draws the hips; "Chest"
// under it copies them at set-up); then "Head" (drawn by "Face", whose "Helmet" is the
// headgear's renderer in `toukui`, outfit on its first material), "LeftArm", "RightArm"
// (holding "Gun", the drawn rifle), "LeftLeg", "RightLeg"; each part has a Collider on the
// hitbox layer and a BodyPart. The enemy's set-up runs when it wakes.
Enemy* CreateEnemy(engine::GameObject* parent, glm::vec3 pos, const EnemyOptions& options = {});

}  // namespace kit
