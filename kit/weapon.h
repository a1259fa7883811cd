// First-person weapons. The player's WeaponList owns one object per weapon, named by the
// weapon's stock name; the weapon reads "Fire1", "Reload", "Melee", "Zoom"/"Fire2" and
// "BurstMode" while in hand; game code writes its public values at the weapon set-up hook.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "engine/object.h"
#include "kit/weapon_presets.h"

namespace kit {

class PlayerCharacter;
class WeaponList;

// The twelve stock weapons; stock weapon i goes to weapon list slot i + 1.
const std::array<WeaponPreset, kStockWeaponCount>& StockWeapons();
// The stock weapon with exactly this name, or nullptr.
const WeaponPreset* FindStockWeapon(std::string_view name);

// What moves the first-person model in one frame.
struct ViewModelMotion {
  WeaponClass weaponClass = WeaponClass::Pistol;
  float walkPhase = 0.f;     // radians, advancing with the distance walked
  float walkAmount = 0.f;    // 0 standing still .. 1 at sprint speed
  glm::vec2 sway{0.f};       // smoothed look speed, degrees a second (yaw, pitch)
  float kick = 0.f;          // 1 right after a shot, back to 0 as the weapon recovers
  float reload = -1.f;       // how far a reload has come, 0..1; negative when not reloading
  float lower = 0.f;         // 1 fully lowered (drawing, putting away)
  bool zoomed = false;       // aimed through the sight: bob and sway nearly gone (as aim = 1)
  float aim = 0.f;           // 0 at the hip .. 1 with the sight on the eye line
  glm::vec3 sightPose{0.f};  // model position (holder units) that puts the sight on the eye line
};
// The model's local position (holder units) and turn (degrees, x pitch, y yaw, z roll).
struct ViewModelPose {
  glm::vec3 position{0.f};
  glm::vec3 eulerDegrees{0.f};
};
// The pose a motion gives; every part is bounded, so the model stays within the holder's
// reach (and so inside the player's capsule) whatever the input.
ViewModelPose ViewModelPoseOf(const ViewModelMotion& m);

// Seconds the model takes to come up to the sight (and to go back to the hip).
inline constexpr float kAimSeconds = 0.18f;
// Share of the normal field of view kept while aiming down iron sights (a scope has its own).
inline constexpr float kSightFovShare = 0.87f;
// A press of "Zoom" held longer than this aims only while held; a shorter tap toggles.
inline constexpr float kAimHoldSeconds = 0.3f;
// Aim amount from which a scoped gun's model hides and the scope's view shows instead.
inline constexpr float kScopeShowsAt = 0.85f;

class Weapon : public engine::Component {
 public:
  WeaponClass weaponClass = WeaponClass::Pistol;
  int damage = 25;           // one hit, before the body part's multiplier
  int magazineSize = 12;     // rounds the magazine holds
  int roundsLoaded = 12;     // rounds in the magazine now
  int roundsPerReload = 12;  // rounds one reload puts in (never beyond the magazine)
  int reserveAmmo = 120;     // rounds left to reload from
  float range = 50.f;        // farthest hit, world units
  float fireRate = 4.f;      // shots per second
  float spread = 1.f;        // degrees (half-angle of the cone)
  float recoil = 1.f;        // degrees of kick per shot
  int pellets = 1;           // rays per shot (shotguns)
  bool automatic = false;
  float reloadTime = 1.5f;      // seconds of scaled time
  float drawTime = 0.35f;       // seconds to bring it up
  float zoomFov = 0.f;          // a scope's field of view; 0 = iron sights or none
  bool burstAvailable = false;  // the three-round burst mode can be switched on
  bool burstMode = false;       // "BurstMode" toggles it
  int burstCount = 3;
  float burstInterval = 0.07f;  // seconds between burst rounds
  bool autoReload = true;       // an emptied magazine starts its reload once the last shot is off
  int meleeDamage = 40;
  float meleeRange = 1.8f;
  float meleeTime = 0.6f;  // seconds of the swing
  std::shared_ptr<const engine::AudioClip> shotClip, reloadClip, emptyClip, meleeClip;

  // The game's mission controller this weapon reports to; the kit never looks inside it.
  engine::Weak<engine::Component> missionController;

  // Copies a preset's class and configured values (before set-up).
  void Configure(const WeaponPreset& preset);
  // Runs the weapon set-up hook once (later calls do nothing); the list calls it.
  void SetUp();
  // Set-up ran (hook and the kit's own sane values); once per weapon.
  bool isSetUp() const { return setUp_; }

  // One trigger pull: a shot (or a burst when in burst mode) if ready; an empty magazine
  // clicks and starts a reload. Returns true if a round left the barrel. With autoReload the
  // magazine's last round starts the reload by itself, without another pull.
  bool Fire();
  // Starts a reload if the kit goes on with it: not in a melee swing, not put away, not
  // already reloading, room in the magazine, reserve left. Runs the reload hook first.
  bool Reload();
  // Starts a melee swing (not while reloading or put away).
  bool Melee();
  // Switches burst mode on/off when available.
  void ToggleBurstMode();

  // Being drawn or ready to fire.
  bool inHand() const { return state_ == State::Ready || state_ == State::Drawing; }
  // Fully drawn: the only state in which it fires.
  bool ready() const { return state_ == State::Ready; }
  // A reload or a melee swing is under way.
  bool reloading() const { return reloadLeft_ > 0; }
  // How far the reload under way has come, 0..1; 0 when none runs.
  float reloadProgress() const;
  bool meleeing() const { return meleeLeft_ > 0; }
  // Aimed through the sight, the player's view zoomed.
  bool zoomed() const { return zoomed_; }
  // Brought up to the eye when aiming: every long gun (pistols and bare hands stay at the hip).
  bool aimsDownSights() const;
  // How far the model has come up to the sight, 0 at the hip .. 1 on the eye line.
  float aimAmount() const { return aim_; }
  // The rear sight (the notch, a red dot's or a scope's back end, on the line the eye looks
  // along, parallel to the barrel) in the model's own units; set by CreateWeapon.
  glm::vec3 sightPoint{0.f};
  // Shots fired since creation (each shot counts once, whatever its pellets).
  int shotsFired() const { return shotsFired_; }

  // The player character up the parent chain, or nullptr.
  PlayerCharacter* owner() const;
  // The "Model" child and its "MuzzleFlash", found at set-up; nullptr when missing.
  engine::GameObject* model() const { return model_; }
  engine::GameObject* muzzleFlash() const { return flash_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  friend class WeaponList;
  enum class State { Away, Drawing, Ready, PuttingAway };
  void BeginDraw(bool instant);
  void BeginPutAway();
  bool ShootOnce();
  void FinishReload();
  void SpawnImpact(glm::vec3 point, glm::vec3 normal);
  State state_ = State::Away;
  bool setUp_ = false;
  bool zoomed_ = false;
  bool zoomToggle_ = false;
  bool zoomWasHeld_ = false, pressTurnedAimOn_ = false;
  float zoomHeldFor_ = 0.f, aim_ = 0.f;
  float cooldown_ = 0.f, stateTimer_ = 0.f;
  float reloadLeft_ = 0.f, meleeLeft_ = 0.f;  // seconds left of the reload and of the swing
  float flashTimer_ = 0.f, kick_ = 0.f;
  // View model motion: the walk's phase, the smoothed look speed and the last look.
  float bobPhase_ = 0.f;
  glm::vec2 sway_{0.f}, lastLook_{0.f};
  bool hasLastLook_ = false;
  int burstLeft_ = 0;
  float burstTimer_ = 0.f;
  int shotsFired_ = 0;
  engine::GameObject* model_ = nullptr;
  engine::GameObject* flash_ = nullptr;
};

// Sparks, dust and body-hit puffs showing now in the scene; each lasts under a second and the
// pool never holds more than a few dozen.
int ActiveDebrisCount();
// Spent casings showing now (flying, bouncing or lying where they came to rest); a fixed pool
// of kCasingCount, reused oldest first.
int ActiveCasingCount();
inline constexpr int kCasingCount = 32;
// How a casing falls and bounces: restitution of the speed into a surface, share of the speed
// along it lost at each bounce, and the seconds it lies at rest before it fades.
inline constexpr float kCasingRestitution = 0.45f, kCasingFriction = 0.35f;
inline constexpr float kCasingRestSeconds = 2.5f, kCasingFadeSeconds = 0.5f;

// Builds a weapon object "name" under `holder` with its first-person model and muzzle flash,
// configured from the preset (nullptr: bare hands, named "Hands"). The model is the preset's
// gun shape where kit::FindGunShape knows its name, else the plain model of its measures.
Weapon* CreateWeapon(engine::GameObject* holder, const WeaponPreset* preset);

}  // namespace kit
