/*
 * Runs the first-person player: Update turns input axes into view angles and movement, then
 * UpdateFeedback refreshes the camera, overlay, crosshair and ammo text. Damage enters through
 * TakeDamage or TakeDamageFrom, passes through the intake hook, and leads to Die once the hit
 * points are below 1. Slow motion and zoom are started from outside and carried on by the frame
 * update until they end. CreatePlayer builds the object tree and stores references in the
 * component, and Awake looks up by name those that are still null.
 */
#include "kit/player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "kit/character.h"
#include "kit/hooks.h"
#include "kit/input_names.h"
#include "kit/kit_assets.h"
#include "kit/kit_math.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"

namespace kit {

namespace {
engine::Weak<PlayerCharacter>& CurrentRef() {
  static engine::Weak<PlayerCharacter> p;
  return p;
}
}  // namespace

PlayerCharacter* PlayerCharacter::Current() {
  return CurrentRef().get();
}

void PlayerCharacter::Awake() {
  CurrentRef() = engine::Weak<PlayerCharacter>(this);
  if (!cameraObject) cameraObject = gameObject()->FindChild("PlayerCamera");
  if (!hitFlash)
    if (auto* o = gameObject()->FindChild("PlayerHud/HitFlash"))
      hitFlash = o->GetComponent<engine::Image>();
  if (!ammoText)
    if (auto* o = gameObject()->FindChild("PlayerHud/AmmoText"))
      ammoText = o->GetComponent<engine::Text>();
  if (!aimFeedback)
    if (auto* o = gameObject()->FindChild("PlayerHud"))
      aimFeedback = o->GetComponent<AimFeedback>();
  audio_ = GetComponent<engine::AudioSource>();
  if (!footstepClip) footstepClip = KitClip("sfx/footstep");
  if (!hitClip) hitClip = KitClip("sfx/hit");
  if (!deathClip) deathClip = KitClip("sfx/death");
  if (!headshotClip) headshotClip = KitClip("sfx/headshot");
  if (!hitConfirmClip) hitConfirmClip = KitClip("sfx/hit_confirm");
  if (!headHitConfirmClip) headHitConfirmClip = KitClip("sfx/hit_head");
  if (cameraObject) {
    // The resting position is recorded once, because UpdateFeedback rewrites the camera's local
    // position and needs a fixed point to shake around and sink from.
    cameraRest_ = cameraObject->transform().localPosition;
    if (auto* cam = cameraObject->GetComponent<engine::Camera>()) baseFov_ = cam->fieldOfView;
  }
  yaw_ = transform().localEulerAngles().y;
  // The first footstep comes after a full stride, not on the first movement.
  nextStep_ = stepDistance;
}

void PlayerCharacter::Start() {}

// Ending slow motion here keeps the global time scale from staying slowed after the player is
// gone. Current is cleared only if it still names this object, since another player's Awake may
// have taken it over.
void PlayerCharacter::OnDestroy() {
  EndSlowMotion();
  if (CurrentRef().get() == this) CurrentRef().reset();
}

WeaponList* PlayerCharacter::weapons() const {
  return gameObject()->GetComponentInChildren<WeaponList>(true);
}

CharacterController* PlayerCharacter::controller() const {
  return GetComponent<CharacterController>();
}

void PlayerCharacter::PlaySound(const std::shared_ptr<const engine::AudioClip>& clip,
                                float volume) {
  if (clip && audio_) audio_->PlayOneShot(clip, volume);
}

// Does not write hitPoints itself: the reduced damage goes to the intake hook, and dead() is read
// again afterwards. With damageReduction 0.25, a hit of 40 reaches the hook as 30. Zero damage
// still reaches the hook but gives no flash, shake, sound or rumble.
void PlayerCharacter::TakeDamage(float damage) {
  if (dead()) return;
  if (!(damage > 0.f)) damage = 0.f;  // also turns NaN into nothing
  damage *= 1.f - std::clamp(damageReduction, 0.f, 1.f);
  Hooks().OnPlayerDamageIntake(*this, damage);
  if (damage > 0.f) {
    flash_ = 1.f;
    shake_ = 0.25f;
    PlaySound(hitClip);
    engine::Input::Rumble(0.6f, 0.2f);
  }
  if (dead() && !deathHandled_) Die();
}

void PlayerCharacter::TakeDamageFrom(float damage, glm::vec3 attackerPosition) {
  // Decided before TakeDamage, because that call may kill the player and dead() would then hide
  // the edge marker for the fatal hit.
  bool hurts = !dead() && damage > 0.f && damageReduction < 1.f;
  TakeDamage(damage);
  if (!hurts || !aimFeedback) return;
  // Bearing of the attacker, clockwise from where the view points.
  glm::vec3 fwd = aimDirection();
  glm::vec2 ahead = glm::length(glm::vec2(fwd.x, fwd.z)) > 1e-4f
                        ? glm::normalize(glm::vec2(fwd.x, fwd.z))
                        : glm::vec2(0.f, -1.f);
  // The view direction turned a quarter clockwise on the ground plane. Looking along -Z, ahead is
  // (0, -1) and right is (1, 0), so an attacker at +X gives atan2(5, 0) = 90 degrees when five
  // units away.
  glm::vec2 right{-ahead.y, ahead.x};
  glm::vec3 d = attackerPosition - transform().position();
  glm::vec2 flat{d.x, d.z};
  float bearing = glm::degrees(std::atan2(glm::dot(flat, right), glm::dot(flat, ahead)));
  aimFeedback->ShowDamageFrom(bearing);
}

void PlayerCharacter::OnHitLanded(HitMarkerKind kind) {
  if (aimFeedback) aimFeedback->ShowHitMarker(kind);
  PlaySound(kind == HitMarkerKind::Headshot ? headHitConfirmClip : hitConfirmClip, 0.7f);
}

// The handled flag is set first, so damage dealt from inside the death hook cannot start a second
// death. Only horizontal velocity is cleared, which lets a player killed in the air keep falling.
void PlayerCharacter::Die() {
  deathHandled_ = true;
  EndSlowMotion();
  PlaySound(deathClip);
  movementEnabled = false;
  sprinting_ = false;
  velocity_.x = velocity_.z = 0.f;
  scriptedLeft_ = 0;
  Hooks().OnPlayerDeath(*this);
}

void PlayerCharacter::StartSlowMotion() {
  if (engine::Time::timeScale == 0.0) return;  // a panel stopped play: leave it stopped
  if (!slowMotionActive() && engine::Time::timeScale != 1.0) return;  // someone else's scale
  // The value is copied so that EndSlowMotion can recognise it even if slowMotionScale changes
  // meanwhile. Calling this again while active restarts the full duration.
  slowMotionValue_ = slowMotionScale;
  engine::Time::timeScale = slowMotionValue_;
  slowMotionLeft_ = slowMotionSeconds;
}

void PlayerCharacter::EndSlowMotion() {
  if (!slowMotionActive()) return;
  slowMotionLeft_ = 0;
  if (engine::Time::timeScale == slowMotionValue_) engine::Time::timeScale = 1.0;
}

// Yaw is wrapped into one turn, so -90 becomes 270. Yaw turns the whole body and pitch only the
// camera, so looking up or down does not tilt the capsule.
void PlayerCharacter::SetLook(float yawDeg, float pitchDeg) {
  yaw_ = std::fmod(yawDeg, 360.f);
  if (yaw_ < 0) yaw_ += 360.f;
  pitch_ = std::clamp(pitchDeg, -85.f, 85.f);
  transform().SetLocalEulerAngles(glm::vec3(0.f, yaw_, 0.f));
  if (cameraObject) cameraObject->transform().SetLocalEulerAngles(glm::vec3(pitch_, 0.f, 0.f));
}

// Uses the resting camera position, not the current one, so shake and the sinking view after death
// do not displace the origin of shots.
glm::vec3 PlayerCharacter::eyePosition() const {
  return glm::vec3(transform().LocalToWorld() * glm::vec4(cameraRest_, 1.f));
}

// Yaw 0 looks along -Z and yaw 90 along -X, so a growing yaw turns left. LookAt and UpdateMovement
// rely on the same convention.
glm::vec3 PlayerCharacter::aimDirection() const {
  float y = Rad(yaw_), p = Rad(pitch_);
  return glm::vec3(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
}

// A point straight above or below has no heading, so the current yaw is kept; SetLook then limits
// the 90 degree pitch to 85. A point at the eye itself changes nothing.
void PlayerCharacter::LookAt(glm::vec3 point) {
  glm::vec3 d = point - eyePosition();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-5f && std::abs(d.y) < 1e-5f) return;
  float yaw = flat > 1e-5f ? Deg(std::atan2(-d.x, -d.z)) : yaw_;
  SetLook(yaw, Deg(std::atan2(d.y, flat)));
}

void PlayerCharacter::SetZoom(float fovDeg) {
  zoomFov_ = std::isfinite(fovDeg) && fovDeg > 0.f ? std::min(fovDeg, 179.f) : 0.f;
  // Not overwritten when the zoom is cleared, so the view can ease back out from the last zoomed
  // angle.
  if (zoomFov_ > 0.f) easedFov_ = zoomFov_;
}

void PlayerCharacter::SetScriptedMove(glm::vec2 move, double seconds) {
  scriptedMove_ = move;
  scriptedLeft_ = seconds;
}

void PlayerCharacter::UpdateLook() {
  bool zoomed = zoomFov_ > 0.f && baseFov_ > 0.f;
  // Slows turning in proportion to the narrower view: a zoom of 30 on a base of 60 with
  // aimSensitivity 1 halves it.
  float scale = zoomed ? zoomFov_ / baseFov_ * aimSensitivity : 1.f;
  float dx = engine::Input::GetAxis(input::kLookX) * sensitivity * scale;
  float dy = engine::Input::GetAxis(input::kLookY) * sensitivityVertical * scale;
  if (invertLook) dy = -dy;
  // A rightward look is a positive dx, and yaw grows to the left, hence the subtraction.
  if (dx != 0.f || dy != 0.f) SetLook(yaw_ - dx, pitch_ + dy);
}

void PlayerCharacter::UpdateMovement(float dt) {
  CharacterController* cc = controller();
  glm::vec2 in(0.f);
  if (movementEnabled) {
    if (scriptedLeft_ > 0) {
      in = scriptedMove_;
      scriptedLeft_ -= dt;
    } else {
      in = glm::vec2(engine::Input::GetAxis(input::kMoveX), engine::Input::GetAxis(input::kMoveY));
    }
  }
  // Keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71). Shorter inputs stay as
  // they are, so a half-pushed stick walks slowly.
  if (glm::length(in) > 1.f) in = glm::normalize(in);
  sprinting_ = movementEnabled && engine::Input::GetButton(input::kSprint) && in.y > 0.1f;
  float speed = sprinting_ ? sprintSpeed : walkSpeed;
  float y = Rad(yaw_);
  glm::vec3 fwd(-std::sin(y), 0.f, -std::cos(y));
  glm::vec3 right(std::cos(y), 0.f, -std::sin(y));
  glm::vec3 wish = (right * in.x + fwd * in.y) * speed;
  bool grounded = cc && cc->isGrounded();
  bool climbing = cc && cc->inClimbZone() && movementEnabled;
  // Tested before the ground case, so pushing forward at the foot of a climb zone lifts the player
  // instead of pressing them down. Gravity is not applied while climbing, and pulling back
  // descends.
  if (climbing) {
    velocity_.y = in.y * 2.5f;
    wish *= 0.5f;
    if (movementEnabled && engine::Input::GetButtonDown(input::kJump)) velocity_.y = jumpSpeed;
  } else if (grounded) {
    velocity_.y = -2.f;  // keeps it pressed to slopes
    if (movementEnabled && engine::Input::GetButtonDown(input::kJump)) velocity_.y = jumpSpeed;
  } else {
    // With the default gravity of 18, a fall from rest reaches the limit of 50 after about 2.8
    // seconds.
    velocity_.y -= gravity * dt;
    velocity_.y = std::max(velocity_.y, -50.f);
  }
  velocity_.x = wish.x;
  velocity_.z = wish.z;
  glm::vec3 delta = velocity_ * dt;
  glm::vec3 moved = cc ? cc->Move(delta) : delta;
  if (!cc) transform().SetPosition(transform().position() + delta);
  // Without this the rest of the jump's upward speed would hold the player against the ceiling
  // until gravity used it up.
  if (cc && cc->hitCeiling() && velocity_.y > 0) velocity_.y = 0;
  // Measured from what Move returned, not from the requested delta, so pushing against a wall need
  // not produce footsteps.
  float flat = std::sqrt(moved.x * moved.x + moved.z * moved.z);
  if (cc && cc->isGrounded()) {
    walked_ += flat;
    if (walked_ >= nextStep_) {
      PlaySound(footstepClip, sprinting_ ? 0.8f : 0.5f);
      // Counted from the distance walked now, so a long frame plays one step and not a burst. The
      // default stride is 2.2 walking and 1.54 sprinting.
      nextStep_ = walked_ + stepDistance * (sprinting_ ? 0.7f : 1.f);
    }
  }
}

void PlayerCharacter::UpdateFeedback() {
  // Flash and shake run on unscaled time, so they fade at normal speed during slow motion and
  // while play is stopped.
  float udt = float(engine::Time::unscaledDeltaTime);
  flash_ = std::max(0.f, flash_ - udt / 0.4f);
  if (hitFlash) hitFlash->color = glm::vec4(0.85f, 0.05f, 0.05f, 0.45f * flash_);
  shake_ = std::max(0.f, shake_ - udt);
  // The view narrows and widens with the sight coming up, on the weapon's own clock.
  float dt = float(engine::Time::deltaTime);
  float goal = zoomFov_ > 0.f ? 1.f : 0.f;
  // While zoomed this runs even when fully blended, because the wanted angle may change. Once back
  // at 0 the camera's field of view is left alone.
  if (zoomBlend_ != goal || goal > 0.f) {
    float step = dt / kAimSeconds;
    zoomBlend_ =
        goal > zoomBlend_ ? std::min(goal, zoomBlend_ + step) : std::max(goal, zoomBlend_ - step);
    // Smoothstep softens both ends: a blend of 0.25 gives 0.156, so going from 60 to 30 degrees
    // the view stands at about 55.3.
    float b = zoomBlend_ * zoomBlend_ * (3.f - 2.f * zoomBlend_);
    if (cameraObject)
      if (auto* cam = cameraObject->GetComponent<engine::Camera>())
        cam->fieldOfView = baseFov_ + (easedFov_ - baseFov_) * b;
  }
  if (cameraObject) {
    glm::vec3 rest = cameraRest_;
    if (deathHandled_) rest.y = std::max(0.4f, cameraRest_.y - 1.2f);
    glm::vec3 offset(0.f);
    if (shake_ > 0) {
      float s = 0.04f * shake_ / 0.25f;
      offset = glm::vec3(engine::Random::RangeFloat(-s, s), engine::Random::RangeFloat(-s, s), 0);
    }
    glm::vec3& lp = cameraObject->transform().localPosition;
    // In life the position is set outright, so shake offsets never add up. After death it moves a
    // share of the remaining way each frame and sinks gradually.
    lp = deathHandled_ ? glm::mix(lp, rest, std::min(1.f, udt * 4.f)) + offset : rest + offset;
  }
  if (aimFeedback) {
    Weapon* w = weapons() ? weapons()->current() : nullptr;
    bool armed = w && w->weaponClass != WeaponClass::Hands && !dead();
    // The sight takes the crosshair's place once it is up; a scope shows its own view.
    float aim = w ? w->aimAmount() : 0.f;
    aimFeedback->SetSpread(w ? w->spread : 0.f, w && w->zoomed(), armed && aim < 0.5f);
    aimFeedback->SetScope(armed && w->zoomFov > 0.f && aim >= kScopeShowsAt);
  }
  if (ammoText) {
    // Stays empty with bare hands or no weapon, which clears the old count.
    std::string t;
    if (WeaponList* list = weapons())
      if (Weapon* w = list->current(); w && w->weaponClass != WeaponClass::Hands)
        t = std::to_string(w->roundsLoaded) + " / " + std::to_string(w->reserveAmmo);
    if (ammoText->text != t) ammoText->text = t;
  }
}

void PlayerCharacter::Update() {
  if (slowMotionActive()) {
    slowMotionLeft_ -= engine::Time::unscaledDeltaTime;
    if (slowMotionLeft_ <= 0) {
      // EndSlowMotion returns at once when the time left is not positive, so a tiny remainder is
      // needed for it to restore the scale.
      slowMotionLeft_ = 1e-9;  // still ours for EndSlowMotion
      EndSlowMotion();
    }
  }
  float dt = float(engine::Time::deltaTime);
  if (dt > 0) {
    // A dead player can no longer turn, but movement still runs so that gravity acts on the body.
    if (!dead()) UpdateLook();
    UpdateMovement(dt);
  }
  UpdateFeedback();
}

void DealDamageToPlayer(PlayerCharacter* player, float damage, glm::vec3 attackerPosition) {
  if (player) player->TakeDamageFrom(damage, attackerPosition);
}

// The root sits at the feet and the camera eyeHeight above it. Holding the weapons under the
// camera makes them follow pitch and shake. Without the HUD its pointers stay null, which the
// methods using them check for.
PlayerCharacter* CreatePlayer(engine::GameObject* parent, glm::vec3 feet, const PlayerOptions& o) {
  auto* root = engine::GameObject::Create("Player", parent);
  root->transform().SetPosition(feet);
  auto* cc = root->AddComponent<CharacterController>();
  cc->SetSize(o.radius, o.height);
  auto* player = root->AddComponent<PlayerCharacter>();
  root->AddComponent<engine::AudioSource>();

  auto* camObj = engine::GameObject::Create("PlayerCamera", root);
  camObj->transform().localPosition = glm::vec3(0.f, o.eyeHeight, 0.f);
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->depth = 10;
  cam->nearClip = 0.05f;
  player->cameraObject = camObj;

  auto* holder = engine::GameObject::Create("WeaponHolder", camObj);
  // The view model is shrunk toward the eye: it looks the same on screen, but now fits
  // inside the player's capsule, so no wall comes between the eye and the gun or its flash.
  holder->transform().localScale = glm::vec3(kViewModelScale);
  auto* list = holder->AddComponent<WeaponList>();
  list->slots[0] = CreateWeapon(holder, nullptr);
  if (o.withStockWeapons) {
    const auto& stock = StockWeapons();
    // Stock entry i goes to slot i + 1 because slot 0 holds the bare hands, so slots must have
    // room for one more than the stock.
    for (size_t i = 0; i < stock.size(); ++i) list->slots[i + 1] = CreateWeapon(holder, &stock[i]);
  }

  if (o.withHud) {
    auto* hud = engine::GameObject::Create("PlayerHud", root);
    hud->AddComponent<engine::Canvas>()->sortOrder = -1;  // under the game's own panels
    hud->AddComponent<engine::RectTransform>()->Stretch();
    auto* flashObj = engine::GameObject::Create("HitFlash", hud);
    flashObj->AddComponent<engine::RectTransform>()->Stretch();
    auto* flash = flashObj->AddComponent<engine::Image>();
    flash->color = glm::vec4(0.85f, 0.05f, 0.05f, 0.f);
    // The overlay covers the whole screen even while transparent and would otherwise take presses
    // meant for other UI.
    flash->raycastTarget = false;
    player->hitFlash = flash;
    player->aimFeedback = AimFeedback::Build(hud);
    auto* ammoObj = engine::GameObject::Create("AmmoText", hud);
    ammoObj->AddComponent<engine::RectTransform>()->SetBox({1.f, 1.f}, {1.f, 1.f}, {-40.f, -16.f},
                                                           {240.f, 40.f});
    auto* ammo = ammoObj->AddComponent<engine::Text>();
    ammo->fontSize = 30.f;
    ammo->align = engine::TextAlign::Right;
    player->ammoText = ammo;
  }
  return player;
}

}  // namespace kit
