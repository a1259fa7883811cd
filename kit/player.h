// The first-person player character. Scenes build it with CreatePlayer; game code reads and
// writes its public values (hit points, shieldPoints, invulnerable); enemies hurt it through
// DealDamageToPlayer; the kit runs its input, camera, feedback and death.
#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/sequence.h"
#include "kit/aim_feedback.h"

namespace engine {
class Image;
class Text;
class AudioSource;
}  // namespace engine

namespace kit {

class CharacterController;
class WeaponList;

// Reads "Horizontal"/"Vertical" (move), "Mouse X"/"Mouse Y" (look), "Jump", "Sprint".
class PlayerCharacter : public engine::Component {
 public:
  float hitPoints = 100.f;  // dead once below 1
  float maxHitPoints = 100.f;
  float shieldPoints = 100.f;       // the game's shield strength; may go below zero
  bool invulnerable = false;        // protects hit points only
  float sensitivity = 2.f;          // look degrees per unit of "Mouse X" (sideways)
  float sensitivityVertical = 2.f;  // look degrees per unit of "Mouse Y" (up and down)
  float aimSensitivity = 1.f;       // share of both kept while a sight is zoomed
  bool invertLook = false;          // up on "Mouse Y" looks down
  float walkSpeed = 4.f;            // world units per second
  float sprintSpeed = 7.f;
  float jumpSpeed = 5.5f;          // upward speed at take-off
  float gravity = 18.f;            // units per second squared
  float damageReduction = 0.f;     // the kit's own reduction (blocking): fraction 0..1 taken off
  float stepDistance = 2.2f;       // walked distance between footsteps (sprint: 70 % of it)
  bool movementEnabled = true;     // movement input; death clears it
  float slowMotionScale = 0.3f;    // time scale while slowed
  double slowMotionSeconds = 1.5;  // real seconds a slow motion lasts

  engine::GameObject* cameraObject = nullptr;  // child carrying the engine::Camera
  engine::Image* hitFlash = nullptr;           // red full-screen overlay, optional
  engine::Text* ammoText = nullptr;            // "loaded / reserve" of the weapon in hand
  AimFeedback* aimFeedback = nullptr;          // crosshair, hit markers, damage edges; optional
  std::shared_ptr<const engine::AudioClip> footstepClip, hitClip, deathClip, headshotClip;
  // Heard when the player's shot lands on a body, and on a head.
  std::shared_ptr<const engine::AudioClip> hitConfirmClip, headHitConfirmClip;

  // The live player of the loaded scenes, or nullptr.
  static PlayerCharacter* Current();

  // The kit's damage path: reductions, the damage intake hook, hit feedback and, when the hit
  // points fall below 1, death. An intake while dead does nothing at all.
  void TakeDamage(float damage);
  // The same from an attacker at `attackerPosition`: a hit that hurts also lights the screen
  // edge toward it.
  void TakeDamageFrom(float damage, glm::vec3 attackerPosition);
  // The player's shot landed on a living enemy: a hit marker and its sound.
  void OnHitLanded(HitMarkerKind kind);
  bool dead() const { return hitPoints < 1.f; }
  bool sprinting() const { return sprinting_; }
  // Death was handled (the death hook ran); set once.
  bool deathHandled() const { return deathHandled_; }

  // Slows time to slowMotionScale for slowMotionSeconds of real time. Never starts over a
  // time scale of 0 (a panel stopped play); ends by itself.
  void StartSlowMotion();
  // Ends it: time scale back to 1 only if it still holds the kit's own value.
  void EndSlowMotion();
  bool slowMotionActive() const { return slowMotionLeft_ > 0; }

  // Look angles in degrees: yaw about Y on the body, pitch on the camera (-85..85).
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  void SetLook(float yawDeg, float pitchDeg);
  // Turns body and camera so that the camera looks at a world point.
  void LookAt(glm::vec3 worldPoint);
  // Camera position and forward (world): where shots start and go.
  glm::vec3 eyePosition() const;
  glm::vec3 aimDirection() const;
  // Field of view asked for by an aimed weapon; 0 = the camera's normal one. Look sensitivity
  // follows at once; the camera eases there over kAimSeconds of scaled time.
  void SetZoom(float fovDeg);
  // The camera's field of view when nothing zooms, degrees.
  float baseFieldOfView() const { return baseFov_; }

  // The weapon list under the player's object (inactive ones too), or nullptr.
  WeaponList* weapons() const;
  // The capsule on the player's object, or nullptr.
  CharacterController* controller() const;
  // Horizontal and vertical speed now, world units per second.
  glm::vec3 velocity() const { return velocity_; }
  // Walked distance since creation (footsteps).
  float distanceWalked() const { return walked_; }
  // The movement input for this frame: automation walks with it (x right, y forward).
  void SetScriptedMove(glm::vec2 move, double seconds);
  // Seconds of scaled time the scripted movement still runs.
  double scriptedMoveLeft() const { return scriptedLeft_; }

  // Plays a clip on the player's audio source (nothing when the clip is missing).
  void PlaySound(const std::shared_ptr<const engine::AudioClip>& clip, float volume = 1.f);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Die();
  void UpdateLook();
  void UpdateMovement(float dt);
  void UpdateFeedback();
  float yaw_ = 0.f, pitch_ = 0.f;
  glm::vec3 velocity_{0.f};
  bool sprinting_ = false;
  bool deathHandled_ = false;
  double slowMotionLeft_ = 0;
  double slowMotionValue_ = 0;
  float flash_ = 0.f;  // 0..1 red overlay strength
  float shake_ = 0.f;  // seconds of camera shake left
  float walked_ = 0.f, nextStep_ = 0.f;
  float baseFov_ = 60.f, zoomFov_ = 0.f;
  float easedFov_ = 60.f, zoomBlend_ = 0.f;  // the zoom being eased to or from, and how far
  glm::vec3 cameraRest_{0.f, 1.6f, 0.f};
  glm::vec2 scriptedMove_{0.f};
  double scriptedLeft_ = 0;
  engine::AudioSource* audio_ = nullptr;
};

// Hurts the player character with a hit from `attackerPosition` (enemy shots, hazards):
// the player's full damage path. No effect when `player` is nullptr.
void DealDamageToPlayer(PlayerCharacter* player, float damage, glm::vec3 attackerPosition);

// Scale of the weapon view models about the eye (see CreatePlayer).
inline constexpr float kViewModelScale = 0.2f;

// What CreatePlayer builds.
struct PlayerOptions {
  float radius = 0.35f, height = 1.8f;  // capsule
  float eyeHeight = 1.6f;
  bool withHud = true;           // crosshair and hit markers, ammo count, the red hit flash
  bool withStockWeapons = true;  // the twelve stock weapons in slots 1..12
};

// Builds the player under `parent` (nullptr: scene root) with its feet at `feet`: an object
// "Player" with a CharacterController, a PlayerCharacter and an engine::AudioSource, a child
// "PlayerCamera" with the engine::Camera, under it "WeaponHolder" with the WeaponList, bare
// hands in slot 0 and the stock weapons (objects named by their stock names) in 1..12, all put
// away until the list's set-up draws one. Returns the PlayerCharacter.
PlayerCharacter* CreatePlayer(engine::GameObject* parent, glm::vec3 feet,
                              const PlayerOptions& options = {});

}  // namespace kit
