#include "kit/enemy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/primitives.h"
#include "engine/random.h"
#include "engine/time.h"
#include "kit/character.h"
#include "kit/hooks.h"
#include "kit/kit_assets.h"
#include "kit/kit_math.h"
#include "kit/physics.h"
#include "kit/player.h"

namespace kit {

namespace {

std::vector<Enemy*>& Registry() {
  static std::vector<Enemy*> all;
  return all;
}

engine::Material Colored(glm::vec4 c) {
  engine::Material m;
  m.color = c;
  return m;
}

// This frame's vertical speed: a small push down while grounded keeps the capsule touching
// the ground; in the air gravity adds up.
float FallSpeed(const CharacterController* cc, float speed, float gravity, float dt) {
  return cc && cc->isGrounded() ? -1.f : speed - gravity * dt;
}

// Where the joints sit on the root, and the parts' lengths; the pose moves the parts about them.
constexpr glm::vec3 kBodyAt{0.f, 1.15f, 0.f}, kHeadAt{0.f, 1.7f, 0.f};
constexpr glm::vec3 kLeftShoulder{-0.31f, 1.45f, 0.f}, kRightShoulder{0.31f, 1.45f, 0.f};
constexpr glm::vec3 kLeftHip{-0.12f, 0.86f, 0.f}, kRightHip{0.12f, 0.86f, 0.f};
constexpr float kElbowDrop = 0.3f, kKneeDrop = 0.43f;

// What the pose remembers between frames: how fast the body went, how far into aiming it is,
// and how long ago it was hit.
class PoseMemory : public engine::Component {
 public:
  float lastGait = 0.f;
  float speed = 0.f;  // metres per second, smoothed
  float aim = 0.f;    // 0 carrying the rifle low .. 1 shouldered
  float lastHitPoints = 0.f;
  float hitTimer = 0.f;  // seconds of flinch left
};
constexpr float kFlinchSeconds = 0.3f;

// Meshes every soldier shares, made once: the renderer draws many soldiers from one copy.
struct SoldierMeshes {
  std::shared_ptr<engine::Mesh> upperArm, forearm, thigh, shin, rifle;
};
const SoldierMeshes& Meshes() {
  namespace prim = engine::primitives;
  using prim::At;
  static const SoldierMeshes m = [] {
    SoldierMeshes s;
    s.upperArm = prim::Merge({{prim::Capsule(0.068f, 0.36f, 10), At({0.f, -0.16f, 0.f}), 0}});
    // Forearm in the sleeve, then the hand (skin).
    s.forearm = prim::Merge({
        {prim::Capsule(0.056f, 0.3f, 10), At({0.f, -0.13f, 0.f}), 0},
        {prim::Sphere(0.05f, 10, 6), At({0.f, -0.31f, 0.01f}, {0.f, 0.f, 0.f}, {0.9f, 1.1f, 1.f}),
         1},
    });
    s.thigh = prim::Merge({{prim::Capsule(0.09f, 0.5f, 10), At({0.f, -0.21f, 0.f}), 0}});
    // Shin in the trousers, then the boot.
    s.shin = prim::Merge({
        {prim::Capsule(0.075f, 0.42f, 10), At({0.f, -0.19f, 0.f}), 0},
        {prim::Box({0.13f, 0.09f, 0.26f}), At({0.f, -0.39f, -0.05f}), 1},
    });
    // The rifle, barrel along -Z: receiver, stock, grip, magazine, handguard, barrel, sight.
    s.rifle = prim::Merge({
        {prim::Box({0.05f, 0.08f, 0.34f}), At({0.f, 0.f, -0.08f}), 0},
        {prim::Box({0.04f, 0.1f, 0.22f}), At({0.f, -0.025f, 0.18f}, {-6.f, 0.f, 0.f}), 1},
        {prim::Box({0.035f, 0.12f, 0.045f}), At({0.f, -0.09f, 0.02f}, {-15.f, 0.f, 0.f}), 0},
        {prim::Box({0.03f, 0.15f, 0.06f}), At({0.f, -0.1f, -0.14f}, {12.f, 0.f, 0.f}), 0},
        {prim::Box({0.055f, 0.06f, 0.2f}), At({0.f, 0.005f, -0.33f}), 1},
        {prim::Cylinder(0.012f, 0.24f, 8), At({0.f, 0.02f, -0.52f}, {90.f, 0.f, 0.f}), 0},
        {prim::Box({0.02f, 0.04f, 0.05f}), At({0.f, 0.06f, -0.02f}), 0},
    });
    return s;
  }();
  return m;
}

}  // namespace

// ---- BodyPart ----

Enemy* BodyPart::owner() const {
  if (enemy) return enemy;
  for (engine::GameObject* o = gameObject(); o; o = o->parent())
    if (auto* e = o->GetComponent<Enemy>()) return e;
  return nullptr;
}

Collider* BodyPart::collider() const {
  for (auto& c : gameObject()->components()) {
    auto* col = dynamic_cast<Collider*>(c.get());
    if (col && !dynamic_cast<CharacterController*>(col)) return col;
  }
  return nullptr;
}

// ---- Enemy ----

const std::vector<Enemy*>& Enemy::All() {
  return Registry();
}

Enemy::~Enemy() {
  std::erase(Registry(), this);
}

void Enemy::OnDestroy() {
  std::erase(Registry(), this);
}

void Enemy::Awake() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
  if (setUp_) return;
  setUp_ = true;
  Hooks().OnEnemyCreation(*this);
  // The kit's own set-up: find the parts, and dress the limbs like the torso.
  if (parts.empty()) gameObject()->GetComponentsInChildren<BodyPart>(parts, true);
  for (BodyPart* p : parts) p->enemy = this;
  const auto& kids = gameObject()->children();
  engine::Renderer* body = kids.empty() ? nullptr : kids[0]->GetComponent<engine::Renderer>();
  if (body && body->materials.size() >= 3) {
    // Sleeves and trousers: the first material of every segment under a limb, not the rifle.
    std::function<void(engine::GameObject*, const std::shared_ptr<engine::Texture>&)> dress =
        [&](engine::GameObject* o, const std::shared_ptr<engine::Texture>& cloth) {
          if (o->name() == "Gun") return;
          if (auto* r = o->GetComponent<engine::Renderer>(); r && !r->materials.empty())
            r->materials[0].mainTexture = cloth;
          for (engine::GameObject* c : o->children()) dress(c, cloth);
        };
    for (engine::GameObject* k : kids) {
      const std::string& n = k->name();
      if (n.find("Arm") != std::string::npos)
        dress(k, body->materials[1].mainTexture);
      else if (n.find("Leg") != std::string::npos)
        dress(k, body->materials[2].mainTexture);
    }
  }
  if (!shotClip) shotClip = KitClip("sfx/shot_rifle");
}

CharacterController* Enemy::controller() const {
  return gameObject()->GetComponent<CharacterController>();
}

BodyPart* Enemy::head() const {
  for (BodyPart* p : parts)
    if (p->isHead()) return p;
  return nullptr;
}

glm::vec3 Enemy::position() const {
  return transform().position();
}

glm::vec3 Enemy::eyePosition() const {
  if (BodyPart* h = head(); h && !ragdolled_) return h->transform().position();
  return position() + glm::vec3(0.f, eyeHeight, 0.f);
}

glm::vec3 Enemy::muzzlePosition() const {
  if (auto* m = gameObject()->FindChild("RightArm/Gun/Muzzle")) return m->transform().position();
  return eyePosition() + transform().forward() * 0.5f - glm::vec3(0.f, 0.25f, 0.f);
}

float Enemy::TakeHit(BodyPart* part, float damage, const HitInfo& info) {
  if (damage < 0) damage = 0;
  float dealt = damage;
  if (part && info.byPlayer) dealt *= part->damageMultiplier;
  float before = hitPoints;
  hitPoints -= dealt;
  if (part) {
    PartHit ph;
    ph.part = part;
    ph.enemy = this;
    ph.byPlayer = info.byPlayer;
    ph.explosion = info.explosion;
    ph.attackerPosition = info.attackerPosition;
    ph.damage = dealt;
    ph.hitPointsBefore = before;
    ph.hitPointsAfter = hitPoints;
    if (Hooks().OnHeadshotKill(ph)) {
      PlayerCharacter* player = PlayerCharacter::Current();
      if (player) {
        player->PlaySound(part->headshotSound);
        if (info.byPlayer) player->StartSlowMotion();
      }
    }
  }
  if (info.byPlayer && !dead_ && before > 0.f)
    if (PlayerCharacter* player = PlayerCharacter::Current())
      player->OnHitLanded(part && part->isHead() ? HitMarkerKind::Headshot
                          : hitPoints <= 0.f     ? HitMarkerKind::Kill
                                                 : HitMarkerKind::Hit);
  glm::vec3 dir = glm::length(info.direction) > 1e-5f ? glm::normalize(info.direction)
                                                      : transform().forward() * -1.f;
  if (!dead_ && before > 0.f && hitPoints <= 0.f) {
    Die(info, part);
  } else if (ragdolled_ && part) {
    if (Collider* c = part->collider())
      c->ApplyImpulse(dir * std::min(2.f + dealt * 0.02f, 8.f), info.point);
  }
  return dealt;
}

void Enemy::Die(const HitInfo& info, BodyPart* part) {
  dead_ = true;
  glm::vec3 dir =
      glm::length(info.direction) > 1e-5f ? glm::normalize(info.direction) : -transform().forward();
  Ragdoll(dir * (info.explosion ? 12.f : 5.f), part);
  Hooks().OnEnemyDeath(*this);
}

void Enemy::Ragdoll(glm::vec3 push, BodyPart* pushedPart) {
  if (ragdolled_) return;
  ragdolled_ = true;
  dead_ = true;
  if (auto* cc = controller()) cc->SetEnabled(false);
  if (parts.empty()) gameObject()->GetComponentsInChildren<BodyPart>(parts, true);
  // A little of the push goes to the whole body, most to the part that was struck.
  for (BodyPart* p : parts) {
    Collider* c = p->collider();
    if (!c) continue;
    c->MakeDynamic(p->ragdollMass, push * 0.15f, layer::kRagdoll);
  }
  PhysicsWorld* world = PhysicsWorld::Current();
  auto find = [&](const char* name) -> Collider* {
    for (BodyPart* p : parts)
      if (p->gameObject()->name() == name) return p->collider();
    return nullptr;
  };
  Collider* torso = find("Body");
  if (world && torso) {
    for (BodyPart* p : parts) {
      Collider* c = p->collider();
      if (!c || c == torso) continue;
      glm::vec3 pivot = p->transform().position();
      if (p->isHead()) pivot -= glm::vec3(0.f, 0.14f, 0.f);
      world->AddJoint(*torso, *c, pivot);
    }
  }
  if (pushedPart) {
    if (Collider* c = pushedPart->collider())
      c->ApplyImpulse(push * pushedPart->ragdollMass * 0.5f, pushedPart->transform().position());
  }
}

bool Enemy::MoveToward(glm::vec3 point, float speed) {
  if (dead_) return false;
  if (speed < 0) speed = moveSpeed;
  lastMoveFrame_ = engine::Time::frameCount;
  glm::vec3 pos = position();
  glm::vec3 flat(point.x - pos.x, 0.f, point.z - pos.z);
  float dist = glm::length(flat);
  float dt = float(engine::Time::deltaTime);
  CharacterController* cc = controller();
  verticalSpeed_ = FallSpeed(cc, verticalSpeed_, gravity, dt);
  glm::vec3 step(0.f);
  if (dist > arriveDistance) {
    glm::vec3 dir = flat / dist;
    FaceDirection(dir);
    step = dir * std::min(speed * dt, dist);
    gait_ += speed * dt;
  }
  step.y = verticalSpeed_ * dt;
  if (cc)
    cc->Move(step);
  else
    transform().SetPosition(pos + step);
  glm::vec3 now = position();
  return glm::length(glm::vec2(point.x - now.x, point.z - now.z)) <= arriveDistance;
}

void Enemy::Stop() {
  if (dead_) return;
  lastMoveFrame_ = engine::Time::frameCount;
  float dt = float(engine::Time::deltaTime);
  CharacterController* cc = controller();
  verticalSpeed_ = FallSpeed(cc, verticalSpeed_, gravity, dt);
  if (cc) cc->Move(glm::vec3(0.f, verticalSpeed_ * dt, 0.f));
}

void Enemy::FaceToward(glm::vec3 point) {
  FaceDirection(point - position());
}

void Enemy::FaceDirection(glm::vec3 direction) {
  if (dead_) return;
  glm::vec2 d(direction.x, direction.z);
  if (glm::length(d) < 1e-5f) return;
  float target = Deg(std::atan2(-direction.x, -direction.z));
  float current = transform().eulerAngles().y;
  float delta = AngleDelta(current, target);
  float maxStep = turnSpeed * float(engine::Time::deltaTime);
  if (std::abs(delta) > maxStep) delta = delta > 0 ? maxStep : -maxStep;
  glm::vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles(glm::vec3(e.x, current + delta, e.z));
}

void Enemy::SetPose(EnemyPose p) {
  if (!dead_) pose_ = p;
}

bool Enemy::CanSee(glm::vec3 point) const {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world || dead_) return false;
  glm::vec3 eye = eyePosition();
  glm::vec3 d = point - eye;
  float dist = glm::length(d);
  if (dist < 1e-4f) return true;
  RayHit hit;
  return !world->Raycast(eye, d, dist - 0.05f, hit, layer::kStatic);
}

bool Enemy::FireAt(glm::vec3 target, float damage, float hitChance) {
  if (dead_) return false;
  PhysicsWorld* world = PhysicsWorld::Current();
  glm::vec3 from = muzzlePosition();
  glm::vec3 dir = target - from;
  float dist = glm::length(dir);
  if (dist < 1e-4f) return false;
  dir /= dist;
  if (engine::Random::Value() >= hitChance) {
    // A miss: the shot goes a few degrees wide.
    glm::vec3 side =
        glm::normalize(glm::cross(dir, glm::vec3(0.f, 1.f, 0.f)) + glm::vec3(0.f, 1e-4f, 0.f));
    float a =
        Rad(engine::Random::RangeFloat(2.f, 5.f)) * (engine::Random::Value() < 0.5f ? -1.f : 1.f);
    dir = glm::normalize(dir + side * std::tan(a) +
                         glm::vec3(0.f, std::tan(Rad(engine::Random::RangeFloat(-2.f, 2.f))), 0.f));
  }
  muzzleTimer_ = 0.06f;
  if (PlayerCharacter* p = PlayerCharacter::Current()) {
    float d = glm::length(p->transform().position() - position());
    p->PlaySound(shotClip, std::clamp(1.f - d / 80.f, 0.15f, 0.8f));
  }
  if (!world) return false;
  RayHit hit;
  int mask = layer::kEnemyShots;
  if (!world->Raycast(from, dir, dist + 50.f, hit, mask, controller())) return false;
  if (!hit.object) return false;
  auto* player = hit.object->GetComponent<PlayerCharacter>();
  if (!player) return false;
  DealDamageToPlayer(player, damage, eyePosition());
  return true;
}

void Enemy::ApplyPose(float dt) {
  auto* go = gameObject();
  engine::GameObject* la = go->FindChild("LeftArm");
  engine::GameObject* ra = go->FindChild("RightArm");
  engine::GameObject* ll = go->FindChild("LeftLeg");
  engine::GameObject* rl = go->FindChild("RightLeg");
  // The hit parts keep a plain pose (aim, shots and hits read it); the visible segments hang
  // beneath them and carry the stride, the bent joints and the flinch.
  bool walking = lastMoveFrame_ >= engine::Time::frameCount - 1 && pose_ != EnemyPose::Idle;
  float swing = walking || pose_ == EnemyPose::Walk ? std::sin(gait_ * 3.2f) * 30.f : 0.f;
  if (ll) ll->transform().SetLocalEulerAngles(glm::vec3(swing, 0.f, 0.f));
  if (rl) rl->transform().SetLocalEulerAngles(glm::vec3(-swing, 0.f, 0.f));
  if (pose_ == EnemyPose::Aim) {
    if (ra) ra->transform().SetLocalEulerAngles(glm::vec3(88.f, 0.f, 0.f));
    if (la) la->transform().SetLocalEulerAngles(glm::vec3(80.f, -30.f, 0.f));
  } else {
    if (ra) ra->transform().SetLocalEulerAngles(glm::vec3(-swing * 0.6f + 25.f, 0.f, 0.f));
    if (la) la->transform().SetLocalEulerAngles(glm::vec3(swing * 0.6f, 0.f, 0.f));
  }

  auto* memory = go->GetComponent<PoseMemory>();
  if (!memory) return;  // not a soldier the factory built
  PoseMemory& mem = *memory;
  // Speed from how far the feet went since last frame, smoothed so a stop is not a jolt.
  const bool moving = lastMoveFrame_ >= engine::Time::frameCount - 1;
  if (dt > 0.f) {
    float now = moving ? (gait_ - mem.lastGait) / dt : 0.f;
    mem.speed += (std::min(now, 8.f) - mem.speed) * std::min(1.f, dt * 8.f);
  }
  mem.lastGait = gait_;
  const float aimTarget = pose_ == EnemyPose::Aim ? 1.f : 0.f;
  mem.aim += (aimTarget - mem.aim) * std::min(1.f, dt * 10.f);
  if (hitPoints < mem.lastHitPoints - 0.01f) mem.hitTimer = kFlinchSeconds;
  mem.lastHitPoints = hitPoints;
  mem.hitTimer = std::max(0.f, mem.hitTimer - dt);

  // Stride: a walk swings the legs gently, a run further, with deeper knees.
  const float stepping = std::clamp(mem.speed / 1.2f, 0.f, 1.f);
  const float run = std::clamp((mem.speed - 2.4f) / 1.6f, 0.f, 1.f);
  const float phase = gait_ * 3.2f;
  const float legSwing = (22.f + 18.f * run) * stepping;
  const float knee = (28.f + 37.f * run) * stepping;
  const float flinch = mem.hitTimer / kFlinchSeconds;
  const float recoil = muzzleTimer_ > 0.f ? 1.f : 0.f;

  // Turns a visible segment so that, under its hit part, it points as `target` says.
  auto aimSegment = [](engine::GameObject* part, const char* name, glm::vec3 target) {
    if (!part) return static_cast<engine::GameObject*>(nullptr);
    engine::GameObject* seg = part->FindChild(name);
    if (!seg) return seg;
    glm::quat want = glm::angleAxis(glm::radians(target.y), glm::vec3(0.f, 1.f, 0.f)) *
                     glm::angleAxis(glm::radians(target.x), glm::vec3(1.f, 0.f, 0.f));
    seg->transform().SetLocalRotation(glm::inverse(part->transform().localRotation()) * want);
    return seg;
  };
  auto bend = [](engine::GameObject* upper, const char* name, float pitch) {
    if (engine::GameObject* lower = upper ? upper->FindChild(name) : nullptr)
      lower->transform().SetLocalEulerAngles({pitch, 0.f, 0.f});
  };
  for (int side = 0; side < 2; ++side) {
    const float s = std::sin(phase + (side ? kPi : 0.f));
    const float c = std::cos(phase + (side ? kPi : 0.f));
    // A hit buckles the knees a little.
    engine::GameObject* thigh =
        aimSegment(side ? rl : ll, side ? "RightThigh" : "LeftThigh",
                   {legSwing * s + 10.f * flinch - 4.f * mem.aim * (side ? -1.f : 1.f), 0.f, 0.f});
    // The knee folds while the leg swings through, and stays a little soft when aiming.
    bend(thigh, side ? "RightShin" : "LeftShin",
         -knee * std::max(0.f, c) - 6.f * mem.aim - 25.f * flinch);
  }
  // The left hand holds the handguard: reaching forward and in, elbow bent while the rifle is
  // carried low, nearly straight when it is shouldered; a shot and a hit jolt it.
  const float armSwing = std::sin(phase) * 8.f * stepping * (1.f - mem.aim);
  engine::GameObject* upper = aimSegment(
      la, "LeftUpperArm",
      {glm::mix(40.f + 8.f * run, 80.f, mem.aim) - armSwing + 6.f * recoil - 18.f * flinch,
       glm::mix(-38.f, -30.f, mem.aim), 0.f});
  bend(upper, "LeftForearm", glm::mix(55.f, 12.f, mem.aim) + 10.f * flinch);
  // The right arm holds the rifle, which lies along it: only the forearm under it shows.
  bend(ra ? ra->FindChild("RightUpperArm") : nullptr, "RightForearm", 0.f);
}

void Enemy::Update() {
  if (ragdolled_) return;
  float dt = float(engine::Time::deltaTime);
  // Nobody moved it last frame: it still falls onto the ground.
  if (lastMoveFrame_ < engine::Time::frameCount - 1 && dt > 0) {
    CharacterController* cc = controller();
    if (cc && !cc->isGrounded()) {
      verticalSpeed_ -= gravity * dt;
      cc->Move(glm::vec3(0.f, verticalSpeed_ * dt, 0.f));
    } else if (cc) {
      verticalSpeed_ = -1.f;
      cc->Move(glm::vec3(0.f, -0.02f, 0.f));
    }
  }
  ApplyPose(dt);
  if (auto* flash = gameObject()->FindChild("RightArm/Gun/Muzzle/Flash")) {
    muzzleTimer_ -= dt;
    bool on = muzzleTimer_ > 0;
    if (flash->activeSelf() != on) flash->SetActive(on);
  }
}

// ---- factory ----

Enemy* CreateEnemy(engine::GameObject* parent, glm::vec3 pos, const EnemyOptions& o) {
  namespace prim = engine::primitives;
  using prim::At;
  auto* root = engine::GameObject::Create(o.name, parent);
  root->transform().SetPosition(pos);
  root->transform().SetLocalEulerAngles(glm::vec3(0.f, o.yawDegrees, 0.f));
  auto* cc = root->AddComponent<CharacterController>();
  cc->SetSize(0.35f, 1.8f);
  auto* enemy = root->AddComponent<Enemy>();
  enemy->hitPoints = o.hitPoints;
  enemy->maxHitPoints = o.hitPoints;
  root->AddComponent<PoseMemory>()->lastHitPoints = o.hitPoints;

  auto part = [&](const char* name, glm::vec3 local, float mult, float mass) {
    auto* obj = engine::GameObject::Create(name, root);
    obj->transform().localPosition = local;
    auto* bp = obj->AddComponent<BodyPart>();
    bp->damageMultiplier = mult;
    bp->enemy = enemy;
    bp->ragdollMass = mass;
    enemy->parts.push_back(bp);
    return obj;
  };
  auto collider = [](engine::GameObject* obj) {
    auto* c = obj->AddComponent<Collider>();
    c->layer = layer::kHitbox;
    return c;
  };

  // First child: the torso, with skin (neck), shirt and trousers as three materials.
  auto* body = part("Body", kBodyAt, o.torsoMultiplier, 14.f);
  {
    auto* r = body->AddComponent<engine::Renderer>();
    r->mesh = prim::Merge({
        {prim::Cylinder(0.07f, 0.14f), At({0.f, 0.38f, 0.f}), 0},
        {prim::Box({0.46f, 0.5f, 0.26f}), At({0.f, 0.1f, 0.f}), 1},
        {prim::Box({0.44f, 0.24f, 0.27f}), At({0.f, -0.27f, 0.f}), 2},
        {prim::Box({0.47f, 0.05f, 0.28f}), At({0.f, -0.15f, 0.f}), 2},
    });
    r->materials = {Colored(o.skinColor), Colored(o.shirtColor), Colored(o.trousersColor)};
    collider(body)->SetBox({0.46f, 0.78f, 0.28f}, {0.f, -0.02f, 0.f});
  }
  // Head, with the helmet as its own renderer.
  auto* head = part("Head", kHeadAt, o.headMultiplier, 4.f);
  {
    auto* r = head->AddComponent<engine::Renderer>();
    r->mesh = prim::Merge({
        {prim::Sphere(0.13f), At({0.f, 0.f, 0.f}), 0},
        {prim::Box({0.16f, 0.04f, 0.03f}), At({0.f, 0.02f, -0.12f}), 1},
    });
    r->materials = {Colored(o.skinColor), Colored({0.08f, 0.08f, 0.1f, 1.f})};
    collider(head)->SetSphere(0.15f);
    head->GetComponent<BodyPart>()->headshotSound = KitClip("sfx/headshot");
    auto* helmet = engine::GameObject::Create("Helmet", head);
    helmet->transform().localPosition = glm::vec3(0.f, 0.05f, 0.f);
    helmet->transform().localScale = glm::vec3(1.08f, 0.72f, 1.1f);
    auto* hr = helmet->AddComponent<engine::Renderer>();
    hr->mesh = prim::Sphere(0.14f);
    hr->materials = {Colored({0.3f, 0.36f, 0.24f, 1.f})};
    enemy->toukui = hr;
  }
  // Limbs hang from their joints: the object's origin is the shoulder or the hip. Each is two
  // segments: the upper one is the hit part (its capsule covers the whole limb), the lower one
  // hangs from the elbow or knee so the pose can bend it.
  const SoldierMeshes& meshes = Meshes();
  auto limb = [&](const char* name, const char* upperName, const char* lowerName, glm::vec3 joint,
                  float r, float len, glm::vec4 color, glm::vec4 endColor, float mass, bool arm) {
    auto* obj = part(name, joint, o.limbMultiplier, mass);
    collider(obj)->SetCapsule(r, len, {0.f, -len * 0.5f + r, 0.f});
    auto* upperSeg = engine::GameObject::Create(upperName, obj);
    auto* ur = upperSeg->AddComponent<engine::Renderer>();
    ur->mesh = arm ? meshes.upperArm : meshes.thigh;
    ur->materials = {Colored(color)};
    auto* lower = engine::GameObject::Create(lowerName, upperSeg);
    lower->transform().localPosition = {0.f, -(arm ? kElbowDrop : kKneeDrop), 0.f};
    auto* lr = lower->AddComponent<engine::Renderer>();
    lr->mesh = arm ? meshes.forearm : meshes.shin;
    lr->materials = {Colored(color), Colored(endColor)};
    return obj;
  };
  const glm::vec4 boots{0.12f, 0.1f, 0.08f, 1.f};
  limb("LeftArm", "LeftUpperArm", "LeftForearm", kLeftShoulder, 0.065f, 0.62f, o.shirtColor,
       o.skinColor, 3.f, true);
  auto* rightArm = limb("RightArm", "RightUpperArm", "RightForearm", kRightShoulder, 0.065f, 0.62f,
                        o.shirtColor, o.skinColor, 3.f, true);
  limb("LeftLeg", "LeftThigh", "LeftShin", kLeftHip, 0.085f, 0.86f, o.trousersColor, boots, 7.f,
       false);
  limb("RightLeg", "RightThigh", "RightShin", kRightHip, 0.085f, 0.86f, o.trousersColor, boots, 7.f,
       false);

  // The rifle in the right hand; its barrel follows the arm.
  auto* gun = engine::GameObject::Create("Gun", rightArm);
  gun->transform().localPosition = glm::vec3(0.f, -0.52f, -0.04f);
  gun->transform().SetLocalEulerAngles(glm::vec3(-90.f, 0.f, 0.f));
  auto* gr = gun->AddComponent<engine::Renderer>();
  gr->mesh = meshes.rifle;
  gr->materials = {Colored({0.12f, 0.12f, 0.13f, 1.f}), Colored({0.32f, 0.22f, 0.13f, 1.f})};
  auto* muzzle = engine::GameObject::Create("Muzzle", gun);
  muzzle->transform().localPosition = glm::vec3(0.f, 0.02f, -0.68f);
  CreateMuzzleFlash("Flash", muzzle, 0.07f);
  return enemy;
}

}  // namespace kit
