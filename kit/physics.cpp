#include "kit/physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>

#include "engine/log.h"
#include "engine/time.h"
#include "kit/enemy.h"

namespace kit {

namespace {

btVector3 ToBt(glm::vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(glm::quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

glm::vec3 WorldScale(const engine::GameObject* obj) {
  glm::mat4 m = obj->transform().LocalToWorld();
  return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                   glm::length(glm::vec3(m[2])));
}

// Colliders enabled while no world was live; the next world takes them.
std::vector<Collider*>& Pending() {
  static std::vector<Collider*> p;
  return p;
}

// Process-wide, so a world made later at the same address never looks unchanged.
long long& WalkRevision() {
  static long long r = 0;
  return r;
}

// Characters moving themselves change nothing under another character.
bool ChangesGround(int group) {
  return (group & (layer::kStatic | layer::kDynamic)) != 0;
}

engine::Weak<PhysicsWorld>& CurrentRef() {
  static engine::Weak<PhysicsWorld> w;
  return w;
}

Collider* ColliderOf(const btCollisionObject* o) {
  return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// Broadphase partners: only what the dynamic simulation needs. Queries filter by their own mask.
int PairMaskFor(int layerBit, bool dynamic) {
  if (dynamic) return layer::kStatic | layer::kRagdoll | layer::kDynamic;
  if (layerBit == layer::kStatic) return layer::kRagdoll | layer::kDynamic;
  return 0;
}

// Character colliders by the ground cell they stand in, for sweeps: the few cells a sweep
// crosses hold every capsule it can meet, so no tree walk is needed. Each entry keeps its
// collider's world box; a cell's list is small and unordered.
class CharacterCells {
 public:
  struct Entry {
    Collider* collider;
    const btCollisionObject* object;
    glm::vec3 lo, hi;
  };

  static constexpr size_t kNone = ~size_t(0);
  // Files a collider where its object now stands, or moves it there; `bucket` is the
  // collider's own note of where it is filed (kNone while it is not).
  void Place(Collider* c, const btCollisionObject* o, size_t& bucket) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    Entry e{c, o, ToGlm(lo), ToGlm(hi)};
    glm::vec3 mid = 0.5f * (e.lo + e.hi);
    reachXZ_ = std::max({reachXZ_, mid.x - e.lo.x, mid.z - e.lo.z});
    size_t to = Bucket(Cell(mid.x), Cell(mid.z));
    if (bucket == to) {
      *Find(to, c) = e;
      return;
    }
    Take(c, bucket);
    buckets_[to].push_back(e);
    bucket = to;
  }
  void Take(const Collider* c, size_t& bucket) {
    if (bucket == kNone) return;
    std::vector<Entry>& list = buckets_[bucket];
    *Find(bucket, c) = list.back();
    list.pop_back();
    bucket = kNone;
  }
  // Calls `f` with every entry whose box overlaps lo..hi; false from `f` stops the walk.
  template <class F>
  void Visit(glm::vec3 lo, glm::vec3 hi, F&& f) const {
    // Boxes are filed by their middles: widen by the widest half box seen.
    const int x0 = Cell(lo.x - reachXZ_), x1 = Cell(hi.x + reachXZ_);
    const int z0 = Cell(lo.z - reachXZ_), z1 = Cell(hi.z + reachXZ_);
    std::array<size_t, 16> seen{};
    size_t seenCount = 0;
    auto visitBucket = [&](size_t b) {
      for (const Entry& e : buckets_[b])
        if (glm::all(glm::lessThanEqual(e.lo, hi)) && glm::all(glm::lessThanEqual(lo, e.hi)) &&
            !f(e))
          return false;
      return true;
    };
    if (int64_t(x1) - x0 >= 4 || int64_t(z1) - z0 >= 4) {
      for (size_t b = 0; b < kBuckets; ++b)
        if (!visitBucket(b)) return;
      return;
    }
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        size_t b = Bucket(x, z);
        // Two cells may share a bucket: walk each bucket once.
        if (std::find(seen.begin(), seen.begin() + seenCount, b) != seen.begin() + seenCount)
          continue;
        seen[seenCount++] = b;
        if (!visitBucket(b)) return;
      }
  }

 private:
  static constexpr float kCellSize = 2.f;
  static constexpr size_t kBuckets = 256;
  static int Cell(float v) {
    float c = std::floor(v / kCellSize);
    // Far off (or NaN) all lands in the outermost cells; the boxes still decide.
    if (!(c > -1e6f)) return -1000000;
    return c < 1e6f ? int(c) : 1000000;
  }
  static size_t Bucket(int x, int z) {
    return (uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u) % kBuckets;
  }
  Entry* Find(size_t bucket, const Collider* c) {
    for (Entry& e : buckets_[bucket])
      if (e.collider == c) return &e;
    return nullptr;  // never: a filed collider is in its bucket
  }
  std::array<std::vector<Entry>, kBuckets> buckets_;
  float reachXZ_ = 0.f;
};

}  // namespace

struct Collider::Body {
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody when dynamic
  btRigidBody* rigid = nullptr;
  glm::mat4 lastWorld{0.f};
  glm::vec3 scaledCenter{0.f};
  int group = 0;
  std::vector<engine::Weak<Collider>> overlapping;  // triggers: what is inside now
  // Hit boxes: the character capsule up their parent chain, which they never stray far from.
  engine::Weak<Collider> anchor;
  bool farFromTriggers = false;               // left where it was by the last trigger pass
  size_t cellBucket = CharacterCells::kNone;  // characters: where CharacterCells files it
  // The local placement of the object and of each parent when the collider last synced: while
  // every one is the same, so is the world transform, and a sync needs no matrices.
  struct Placement {
    const engine::GameObject* object;
    glm::vec3 position, scale;
    glm::quat rotation;
  };
  std::array<Placement, 8> chain{};
  int chainLength = -1;  // -1: not known, or deeper than `chain`
  bool PlacedAsBefore(const engine::GameObject* o) const {
    int i = 0;
    for (; o; o = o->parent(), ++i) {
      if (i >= chainLength) return false;
      const Placement& p = chain[size_t(i)];
      const engine::Transform& t = o->transform();
      if (p.object != o || p.position != t.localPosition || p.rotation != t.localRotation() ||
          p.scale != t.localScale)
        return false;
    }
    return i == chainLength;
  }
  void RememberPlacement(const engine::GameObject* o) {
    int i = 0;
    for (; o; o = o->parent(), ++i) {
      if (i >= int(chain.size())) {
        chainLength = -1;
        return;
      }
      const engine::Transform& t = o->transform();
      chain[size_t(i)] = {o, t.localPosition, t.localScale, t.localRotation()};
    }
    chainLength = i;
  }
};

// Bullet's default pools hold 4096 contact manifolds and algorithms up front (4 MB); a mission
// keeps a few hundred pairs in touch, and past the pool Bullet allocates as it goes.
static btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Hit boxes of living enemies live in a world of their own: only shots and triggers ask
  // for them, so the many walking sweeps never walk past them, and moving them touches a
  // small tree.
  btDbvtBroadphase hitboxBroadphase;
  btCollisionWorld hitboxes{&dispatcher, &hitboxBroadphase, &config};
  // Character capsules too: rays, shots and triggers find them here, while sweeps look them up
  // by cell, and the other worlds' trees stay small.
  btDbvtBroadphase characterBroadphase;
  btCollisionWorld characters{&dispatcher, &characterBroadphase, &config};
  CharacterCells cells;
  btCollisionWorld& Home(int group) {
    return group == layer::kHitbox ? hitboxes : group == layer::kCharacter ? characters : world;
  }
  std::vector<Collider*> colliders;
  // Subsets of `colliders`, in the same order.
  std::vector<Collider*> triggers, rigid;
  // A hit box moved, joined or left since the hit box tree was last tidied.
  bool hitboxesMoved = false;
  // Joined colliders that follow their objects (neither static nor rigid), by group: a query
  // syncs only the groups it looks at.
  struct Moving {
    int group;
    std::vector<Collider*> colliders;
  };
  std::vector<Moving> moving;
  std::vector<Collider*>& MovingOf(int group) {
    for (Moving& m : moving)
      if (m.group == group) return m.colliders;
    return moving.emplace_back(Moving{group, {}}).colliders;
  }
  struct Joint {
    std::unique_ptr<btTypedConstraint> constraint;
    Collider* a;
    Collider* b;
  };
  std::vector<Joint> joints;
};

// ---- Collider ----

void Collider::SetBox(glm::vec3 fullSize, glm::vec3 offset) {
  shape = ShapeKind::Box;
  size = fullSize;
  center = offset;
}
void Collider::SetSphere(float r, glm::vec3 offset) {
  shape = ShapeKind::Sphere;
  radius = r;
  center = offset;
}
void Collider::SetCapsule(float r, float fullHeight, glm::vec3 offset) {
  shape = ShapeKind::Capsule;
  radius = r;
  height = fullHeight;
  center = offset;
}
void Collider::SetMesh(std::shared_ptr<engine::Mesh> m) {
  shape = ShapeKind::Mesh;
  mesh = std::move(m);
}

Collider::Collider() = default;

Collider::~Collider() {
  if (body_ && body_->world) body_->world->Remove(this);
  std::erase(Pending(), this);
}

bool Collider::inWorld() const {
  return body_ && body_->world;
}
bool Collider::isDynamic() const {
  return body_ && body_->rigid;
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->Add(this);
  else if (std::find(Pending().begin(), Pending().end(), this) == Pending().end())
    Pending().push_back(this);
}

void Collider::OnDisable() {
  std::erase(Pending(), this);
  if (body_ && body_->world) body_->world->Remove(this);
}

void Collider::OnDestroy() {
  OnDisable();
}

void Collider::MakeDynamic(float mass, glm::vec3 vel, int newLayer) {
  mass_ = std::max(mass, 0.01f);
  startVelocity_ = vel;
  layer = newLayer;
  if (body_ && body_->world) {
    PhysicsWorld* w = body_->world;
    w->Remove(this);
    w->Add(this);
  }
}

void Collider::ApplyImpulse(glm::vec3 impulse, glm::vec3 worldPoint) {
  if (!isDynamic()) return;
  btRigidBody* rb = body_->rigid;
  rb->activate(true);
  rb->applyImpulse(ToBt(impulse), ToBt(worldPoint) - rb->getCenterOfMassPosition());
}

glm::vec3 Collider::velocity() const {
  if (!isDynamic()) return glm::vec3(0.f);
  return ToGlm(body_->rigid->getLinearVelocity());
}

void Collider::SyncTransform() {
  if (!body_ || !body_->world || body_->rigid) return;
  if (body_->PlacedAsBefore(gameObject())) return;
  body_->RememberPlacement(gameObject());
  glm::mat4 m = transform().LocalToWorld();
  if (m == body_->lastWorld) return;
  body_->lastWorld = m;
  if (ChangesGround(body_->group)) ++WalkRevision();
  glm::vec3 pos = glm::vec3(m * glm::vec4(center, 1.f));
  btTransform t(ToBt(transform().rotation()), ToBt(pos));
  body_->object->setWorldTransform(t);
  PhysicsWorld::Impl& impl = *body_->world->impl_;
  impl.Home(body_->group).updateSingleAabb(body_->object.get());
  if (body_->group == layer::kCharacter)
    impl.cells.Place(this, body_->object.get(), body_->cellBucket);
  if (body_->group == layer::kHitbox) impl.hitboxesMoved = true;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(ToBt(gravity));
  // Colliders that follow their objects refresh their bounds when they move (SyncTransform).
  // The step still refreshes every object it counts as awake, and ours never sleep, so the
  // static boxes' bounds carry Bullet's contact margin and sweeps meet what lies within it.
  impl_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  DetachAll();
}

PhysicsWorld* PhysicsWorld::Current() {
  return CurrentRef().get();
}

void PhysicsWorld::Awake() {}

void PhysicsWorld::OnEnable() {
  if (PhysicsWorld* other = Current(); other && other != this) {
    engine::Log::Warning("a second physics world is ignored: " + gameObject()->name());
    return;
  }
  CurrentRef() = engine::Weak<PhysicsWorld>(this);
  auto waiting = std::move(Pending());
  Pending().clear();
  for (Collider* c : waiting)
    if (c->isActiveAndEnabled()) Add(c);
}

void PhysicsWorld::OnDisable() {
  DetachAll();
  if (CurrentRef().get() == this) CurrentRef().reset();
}

void PhysicsWorld::OnDestroy() {
  OnDisable();
}

void PhysicsWorld::DetachAll() {
  if (!impl_) return;
  auto all = impl_->colliders;
  for (Collider* c : all) {
    Remove(c);
    // Still enabled: it joins the next world that comes.
    if (!c->destroyed() && c->isActiveAndEnabled()) Pending().push_back(c);
  }
}

long long PhysicsWorld::walkRevision() {
  return WalkRevision();
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}

void PhysicsWorld::Add(Collider* c) {
  if (c->body_ && c->body_->world) return;
  ++WalkRevision();
  auto body = std::make_unique<Collider::Body>();
  glm::vec3 scale = WorldScale(c->gameObject());
  float maxScale = std::max({scale.x, scale.y, scale.z});
  switch (c->shape) {
    case ShapeKind::Box:
      body->shape =
          std::make_unique<btBoxShape>(ToBt(glm::max(c->size * scale * 0.5f, glm::vec3(0.005f))));
      break;
    case ShapeKind::Sphere:
      body->shape = std::make_unique<btSphereShape>(std::max(c->radius * maxScale, 0.005f));
      break;
    case ShapeKind::Capsule: {
      float r = std::max(c->radius * maxScale, 0.005f);
      float h = std::max(c->height * scale.y - 2.f * r, 0.f);
      body->shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case ShapeKind::Mesh: {
      body->triangles = std::make_unique<btTriangleMesh>();
      int count = 0;
      if (c->mesh) {
        const auto& v = c->mesh->vertices;
        const auto& idx = c->mesh->indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
          if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
          body->triangles->addTriangle(ToBt(v[idx[i]].position * scale),
                                       ToBt(v[idx[i + 1]].position * scale),
                                       ToBt(v[idx[i + 2]].position * scale));
          ++count;
        }
      }
      if (count == 0) {
        engine::Log::Warning("mesh collider without triangles: " + c->gameObject()->name());
        body->shape = std::make_unique<btBoxShape>(btVector3(0.005f, 0.005f, 0.005f));
      } else {
        body->shape = std::make_unique<btBvhTriangleMeshShape>(body->triangles.get(), true);
      }
      break;
    }
  }
  if (c->shape == ShapeKind::Mesh && c->mass_ > 0) {
    engine::Log::Warning("a mesh collider cannot be dynamic: " + c->gameObject()->name());
    c->mass_ = 0;
  }
  body->scaledCenter = c->center * scale;
  glm::mat4 m = c->transform().LocalToWorld();
  glm::vec3 pos = glm::vec3(m * glm::vec4(c->center, 1.f));
  btTransform t(ToBt(c->transform().rotation()), ToBt(pos));
  body->lastWorld = m;
  body->RememberPlacement(c->gameObject());
  body->world = this;
  body->group = c->isTrigger ? layer::kTrigger : c->layer;
  bool dynamic = c->mass_ > 0 && !c->isTrigger;
  if (dynamic) {
    btVector3 inertia(0, 0, 0);
    body->shape->calculateLocalInertia(c->mass_, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(c->mass_, nullptr, body->shape.get(), inertia);
    info.m_startWorldTransform = t;
    info.m_friction = 0.8f;
    info.m_restitution = 0.05f;
    info.m_linearDamping = 0.05f;
    info.m_angularDamping = 0.6f;
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setLinearVelocity(ToBt(c->startVelocity_));
    btVector3 centre;
    btScalar r;
    body->shape->getBoundingSphere(centre, r);
    rb->setCcdMotionThreshold(r * 0.5f);
    rb->setCcdSweptSphereRadius(r * 0.4f);
    rb->setSleepingThresholds(0.3f, 0.5f);
    body->rigid = rb.get();
    body->object = std::move(rb);
    body->object->setUserPointer(c);
    impl_->world.addRigidBody(body->rigid, body->group, PairMaskFor(body->group, true));
  } else {
    body->object = std::make_unique<btCollisionObject>();
    body->object->setCollisionShape(body->shape.get());
    body->object->setWorldTransform(t);
    int flags = body->object->getCollisionFlags();
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body->group != layer::kStatic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->object->setCollisionFlags(flags);
    body->object->setActivationState(DISABLE_DEACTIVATION);
    body->object->setUserPointer(c);
    impl_->Home(body->group)
        .addCollisionObject(body->object.get(), body->group, PairMaskFor(body->group, false));
  }
  if (body->group == layer::kHitbox && !body->rigid) {
    for (engine::GameObject* up = c->gameObject()->parent(); up && !body->anchor.get();
         up = up->parent())
      for (auto& comp : up->components())
        if (auto* cc = dynamic_cast<Collider*>(comp.get());
            cc && !cc->isTrigger && cc->layer == layer::kCharacter) {
          body->anchor = engine::Weak<Collider>(cc);
          break;
        }
  }
  c->body_ = std::move(body);
  impl_->colliders.push_back(c);
  if (c->isTrigger) impl_->triggers.push_back(c);
  if (c->body_->rigid) impl_->rigid.push_back(c);
  if (c->body_->group == layer::kHitbox) impl_->hitboxesMoved = true;
  if (!c->body_->rigid && c->body_->group != layer::kStatic) {
    impl_->MovingOf(c->body_->group).push_back(c);
    if (c->body_->group == layer::kCharacter)
      impl_->cells.Place(c, c->body_->object.get(), c->body_->cellBucket);
  }
}

void PhysicsWorld::Remove(Collider* c) {
  if (!c->body_ || c->body_->world != this) return;
  ++WalkRevision();
  // Joints first: Bullet must not keep a constraint to a body that leaves.
  for (auto it = impl_->joints.begin(); it != impl_->joints.end();) {
    if (it->a == c || it->b == c) {
      impl_->world.removeConstraint(it->constraint.get());
      it = impl_->joints.erase(it);
    } else {
      ++it;
    }
  }
  if (c->body_->rigid)
    impl_->world.removeRigidBody(c->body_->rigid);
  else
    impl_->Home(c->body_->group).removeCollisionObject(c->body_->object.get());
  std::erase(impl_->colliders, c);
  if (c->isTrigger) std::erase(impl_->triggers, c);
  if (c->body_->rigid) std::erase(impl_->rigid, c);
  if (c->body_->group == layer::kHitbox) impl_->hitboxesMoved = true;
  if (!c->body_->rigid && c->body_->group != layer::kStatic) {
    std::erase(impl_->MovingOf(c->body_->group), c);
    impl_->cells.Take(c, c->body_->cellBucket);
  }
  auto body = std::move(c->body_);
  // Tell triggers it left, and a trigger's contents that the trigger is gone.
  for (Collider* t : impl_->triggers) {
    if (!t->body_) continue;
    auto& in = t->body_->overlapping;
    auto it = std::find_if(in.begin(), in.end(), [&](auto& w) { return w.get() == c; });
    if (it == in.end()) continue;
    in.erase(it);
    if (t->destroyed() || c->destroyed()) continue;
    for (auto& comp : t->gameObject()->components())
      if (auto* r = dynamic_cast<TriggerReceiver*>(comp.get())) r->OnTriggerExit(*t, *c);
  }
}

void PhysicsWorld::SyncTransforms(int mask) {
  for (Impl::Moving& m : impl_->moving)
    if (m.group & mask)
      for (Collider* c : m.colliders) c->SyncTransform();
}

void PhysicsWorld::Update() {
  impl_->world.setGravity(ToBt(gravity));
  double dt = engine::Time::deltaTime;
  if (dt <= 0 || fixedStep <= 0) return;
  accumulator_ += dt;
  int n = 0;
  while (accumulator_ >= fixedStep && n < maxSubSteps) {
    // Only what rigid bodies can touch; characters and hit boxes pair with nothing, and
    // triggers bring them up to date themselves.
    SyncTransforms(layer::kStatic | layer::kRagdoll | layer::kDynamic);
    impl_->world.stepSimulation(btScalar(fixedStep), 0, btScalar(fixedStep));
    // Nothing pairs there either; this only keeps its tree balanced as the boxes move.
    if (impl_->hitboxesMoved) {
      impl_->hitboxBroadphase.calculateOverlappingPairs(&impl_->dispatcher);
      impl_->hitboxesMoved = false;
    }
    accumulator_ -= fixedStep;
    ++n;
    ++steps_;
  }
  if (accumulator_ >= fixedStep) accumulator_ = 0;  // too far behind: drop the rest
  if (n == 0) return;
  // Dynamic bodies drive their objects.
  for (Collider* c : impl_->rigid) {
    if (ChangesGround(c->body_->group) && c->body_->rigid->isActive()) ++WalkRevision();
    const btTransform& t = c->body_->rigid->getWorldTransform();
    glm::quat rot = ToGlm(t.getRotation());
    glm::vec3 pos = ToGlm(t.getOrigin()) - rot * c->body_->scaledCenter;
    c->transform().SetPosition(pos);
    c->transform().SetRotation(rot);
  }
  UpdateTriggers();
}

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  int mask;
  std::vector<Collider*> found;
  OverlapCallback(const btCollisionObject* s, int m) : self(s), mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && (proxy->m_collisionFilterGroup & mask) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0.001f) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    Collider* c = ColliderOf(other);
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

}  // namespace

// Brings up to date the hit boxes a trigger could hold: those whose character stands near
// one, and any without a character. The rest wait for a query that asks for them.
void PhysicsWorld::SyncHitboxesNear(const std::vector<Collider*>& triggers) {
  std::vector<Collider*>& hitboxes = impl_->MovingOf(layer::kHitbox);
  if (hitboxes.empty()) return;
  constexpr float kReach = 3.f;  // farther than any part of a body is from its feet
  std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
  for (Collider* t : triggers) {
    btVector3 lo, hi;
    t->body_->object->getCollisionShape()->getAabb(t->body_->object->getWorldTransform(), lo, hi);
    boxes.emplace_back(ToGlm(lo) - glm::vec3(kReach), ToGlm(hi) + glm::vec3(kReach));
  }
  for (Collider* c : hitboxes) {
    Collider* a = c->body_->anchor.get();
    c->body_->farFromTriggers = false;
    if (a && a->inWorld()) {
      glm::vec3 at(a->body_->lastWorld[3]);
      bool near = std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) {
        return glm::all(glm::greaterThanEqual(at, b.first)) &&
               glm::all(glm::lessThanEqual(at, b.second));
      });
      if (!near) {
        c->body_->farFromTriggers = true;
        continue;
      }
    }
    c->SyncTransform();
  }
}

void PhysicsWorld::UpdateTriggers() {
  constexpr int kTriggerSees =
      layer::kCharacter | layer::kHitbox | layer::kRagdoll | layer::kDynamic;
  // A copy: receivers may add or remove colliders.
  std::vector<Collider*> triggers = impl_->triggers;
  if (triggers.empty()) return;
  SyncTransforms(kTriggerSees & ~layer::kHitbox);
  for (Collider* t : triggers) t->SyncTransform();
  SyncHitboxesNear(triggers);
  for (Collider* t : triggers) {
    engine::Weak<Collider> alive(t);
    if (!t->body_ || t->body_->world != this) continue;
    OverlapCallback cb(t->body_->object.get(), kTriggerSees);
    impl_->world.contactTest(t->body_->object.get(), cb);
    impl_->characters.contactTest(t->body_->object.get(), cb);
    impl_->hitboxes.contactTest(t->body_->object.get(), cb);
    // A stale hit box far from every trigger is in none of them, wherever it was left.
    std::erase_if(cb.found, [](Collider* c) { return c->body_ && c->body_->farFromTriggers; });
    auto previous = t->body_->overlapping;
    std::vector<engine::Weak<Collider>> now;
    for (Collider* c : cb.found) now.emplace_back(c);
    t->body_->overlapping = now;
    auto receivers = [&](auto fn) {
      if (!alive.get() || t->destroyed()) return;
      std::vector<TriggerReceiver*> rs;
      for (auto& comp : t->gameObject()->components())
        if (auto* r = dynamic_cast<TriggerReceiver*>(comp.get())) rs.push_back(r);
      for (auto* r : rs) fn(r);
    };
    for (Collider* c : cb.found) {
      bool was =
          std::any_of(previous.begin(), previous.end(), [&](auto& w) { return w.get() == c; });
      if (!was) receivers([&](TriggerReceiver* r) { r->OnTriggerEnter(*t, *c); });
    }
    for (auto& w : previous) {
      Collider* c = w.get();
      if (!c) continue;
      if (std::find(cb.found.begin(), cb.found.end(), c) == cb.found.end())
        receivers([&](TriggerReceiver* r) { r->OnTriggerExit(*t, *c); });
    }
  }
}

namespace {

// Rays and sweeps see the layers in `mask`, never triggers, never the ignored object.
bool QueryHits(const btBroadphaseProxy* proxy, const btCollisionObject* ignore, int mask) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return o != ignore && (proxy->m_collisionFilterGroup & mask) != 0 &&
         (proxy->m_collisionFilterGroup & layer::kTrigger) == 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* ignore;
  int mask;
  RayCallback(const btVector3& a, const btVector3& b, const btCollisionObject* ig, int m)
      : ClosestRayResultCallback(a, b), ignore(ig), mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryHits(proxy, ignore, mask);
  }
};

// A swept upright capsule against a standing upright one, worked out exactly: the answer
// Bullet's iterative cast gives, at a fraction of the cost, for the crowds of characters that
// walk into each other. Only straight sideways or straight up-and-down sweeps that start
// apart are handled; false leaves the pair to Bullet. Otherwise `hit` says whether they meet,
// and where: `fraction` along the sweep, the normal from `b` toward the swept capsule, and the
// point on `b`'s surface.
struct UprightCapsule {
  glm::vec3 centre;
  float radius, halfSegment;
};
bool SweepUprightCapsules(const UprightCapsule& a, glm::vec3 move, const UprightCapsule& b,
                          bool& hit, float& fraction, glm::vec3& normal, glm::vec3& point) {
  hit = false;
  const bool sideways = move.y == 0.f, upright = move.x == 0.f && move.z == 0.f;
  if (sideways == upright) return false;  // diagonal, or no movement
  const float reach = a.radius + b.radius;
  // Gap between the two axis segments along Y (0 where they overlap), and across.
  auto gapY = [&](float ay) {
    return std::max({0.f, (ay - a.halfSegment) - (b.centre.y + b.halfSegment),
                     (b.centre.y - b.halfSegment) - (ay + a.halfSegment)});
  };
  glm::vec2 across(a.centre.x - b.centre.x, a.centre.z - b.centre.z);
  float g0 = gapY(a.centre.y);
  if (glm::dot(across, across) + g0 * g0 < reach * reach) return false;  // touching already
  float t = 0.f;
  if (sideways) {
    if (g0 >= reach) return true;
    float need = std::sqrt(reach * reach - g0 * g0);
    glm::vec2 v(move.x, move.z);
    float qa = glm::dot(v, v), qb = 2.f * glm::dot(across, v),
          qc = glm::dot(across, across) - need * need;
    float disc = qb * qb - 4.f * qa * qc;
    if (qa < 1e-12f || disc < 0.f) return true;
    t = (-qb - std::sqrt(disc)) / (2.f * qa);
  } else {
    float h2 = glm::dot(across, across);
    if (h2 >= reach * reach) return true;
    float need = std::sqrt(reach * reach - h2);
    // Moving toward the other capsule's end: the gap closes at the speed of the sweep.
    bool above = a.centre.y - a.halfSegment >= b.centre.y + b.halfSegment;
    if (above != (move.y < 0.f)) return true;  // moving away
    t = (g0 - need) / std::abs(move.y);
  }
  if (!(t >= 0.f && t <= 1.f)) return true;
  glm::vec3 at = a.centre + move * t;
  glm::vec2 side(at.x - b.centre.x, at.z - b.centre.z);
  float lo = b.centre.y - b.halfSegment, hi = b.centre.y + b.halfSegment;
  float ay0 = at.y - a.halfSegment, ay1 = at.y + a.halfSegment;
  // The nearest point of b's axis to a's: the middle of their overlap, or b's nearer end.
  float by = ay0 > hi ? hi : ay1 < lo ? lo : 0.5f * (std::max(ay0, lo) + std::min(ay1, hi));
  float ay = std::clamp(by, ay0, ay1);
  glm::vec3 d(side.x, ay - by, side.y);
  float len = glm::length(d);
  if (len < 1e-6f) return false;
  hit = true;
  fraction = t;
  normal = d / len;
  point = glm::vec3(b.centre.x, by, b.centre.z) + normal * b.radius;
  return true;
}

bool AsUprightCapsule(const btCollisionObject* o, UprightCapsule& out) {
  const btCollisionShape* shape = o->getCollisionShape();
  if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
  auto* capsule = static_cast<const btCapsuleShape*>(shape);
  const btTransform& t = o->getWorldTransform();
  if (capsule->getUpAxis() != 1 || t.getBasis().getColumn(1).y() < 0.99999f) return false;
  out = {ToGlm(t.getOrigin()), capsule->getRadius(), capsule->getHalfHeight()};
  return true;
}

// An upright capsule swept straight down onto the top of a box that stands level, with the
// capsule's lower end above the flat of the top face: it meets the face where its lowest point
// reaches it, the answer Bullet's iterative cast comes to within a millimetre, at a fraction of
// the cost, for every walking character's step down. Otherwise false leaves the pair to Bullet.
bool SweepDownOntoBoxTop(const UprightCapsule& a, glm::vec3 move, const btCollisionObject* o,
                         bool& hit, float& fraction, glm::vec3& normal, glm::vec3& point) {
  hit = false;
  if (move.x != 0.f || move.z != 0.f || !(move.y < 0.f)) return false;
  const btCollisionShape* shape = o->getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const btTransform& t = o->getWorldTransform();
  const btMatrix3x3& basis = t.getBasis();
  if (basis.getColumn(1).y() < 0.99999f) return false;  // tilted
  // Bullet rounds a box's edges by its margin: only the face within them is flat.
  const auto* box = static_cast<const btBoxShape*>(shape);
  const btVector3 half = box->getHalfExtentsWithMargin();
  const btVector3 flat = box->getHalfExtentsWithoutMargin();
  const glm::vec3 foot = a.centre - glm::vec3(0.f, a.halfSegment, 0.f);  // lower sphere's centre
  // Where the foot stands over the box, in the box's own axes (turned about the vertical only).
  const btVector3 local = basis.transpose() * (ToBt(foot) - t.getOrigin());
  if (std::abs(local.x()) > flat.x() || std::abs(local.z()) > flat.z()) return false;
  const float top = float(t.getOrigin().y() + half.y());
  const float gap = foot.y - a.radius - top;
  if (gap < 0.f) return false;  // already into it
  hit = gap <= -move.y;
  if (!hit) return true;
  fraction = gap / -move.y;
  normal = glm::vec3(0.f, 1.f, 0.f);
  point = glm::vec3(foot.x, top, foot.z);
  return true;
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* ignore;
  int mask;
  UprightCapsule swept{};
  glm::vec3 move{0.f};
  SweepCallback(const btVector3& a, const btVector3& b, const btCollisionObject* ig, int m)
      : ClosestConvexResultCallback(a, b), ignore(ig), mask(m) {}
  // Bullet reports a capsule that rests on level ground as stopped at once by it when it moves
  // level, whenever its contact normal comes out a hair off vertical: such a sweep slides
  // along the ground, and the ground is no hit. Anything it moves into still is.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (r.m_hitFraction == 0.f && move.y == 0.f) {
      btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal;
      if (n.length2() > 1e-12f && std::abs(n.normalized().y()) > kLevelGround)
        return m_closestHitFraction;
    }
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  static constexpr float kLevelGround = 0.9999f;  // cosine: within a degree of vertical
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!QueryHits(proxy, ignore, mask)) return false;
    // Characters against characters, and feet coming down onto level ground: answered here,
    // and Bullet is not asked.
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // A level move over something that lies wholly below the capsule's lowest point never
    // meets it: the ground a character walks on, mostly.
    if (move.y == 0.f) {
      btVector3 lo, hi;
      o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
      if (float(hi.y()) <= swept.centre.y - swept.halfSegment - swept.radius) return false;
    }
    bool met = false;
    float t = 1.f;
    glm::vec3 n, p;
    UprightCapsule other;
    if ((proxy->m_collisionFilterGroup & layer::kCharacter) != 0 && AsUprightCapsule(o, other)) {
      if (!SweepUprightCapsules(swept, move, other, met, t, n, p)) return true;
    } else if (!SweepDownOntoBoxTop(swept, move, o, met, t, n, p)) {
      return true;
    }
    auto* self = const_cast<SweepCallback*>(this);
    if (met && t < m_closestHitFraction) {
      self->m_closestHitFraction = t;
      self->m_hitCollisionObject = o;
      self->m_hitNormalWorld = ToBt(n);
      self->m_hitPointWorld = ToBt(p);
    }
    return false;
  }
};

void FillHit(RayHit& hit, const btCollisionObject* o, glm::vec3 point, glm::vec3 normal,
             float fraction, float length) {
  hit.collider = ColliderOf(o);
  hit.object = hit.collider ? hit.collider->gameObject() : nullptr;
  hit.part = hit.object ? hit.object->GetComponent<BodyPart>() : nullptr;
  hit.point = point;
  hit.normal = normal;
  hit.fraction = fraction;
  hit.distance = fraction * length;
}

}  // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                           int mask, const Collider* ignore) {
  hit = RayHit{};
  float len = glm::length(direction);
  if (len < 1e-6f || !(maxDistance > 0)) return false;
  SyncTransforms(mask);
  glm::vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  const btCollisionObject* ig = ignore && ignore->body_ ? ignore->body_->object.get() : nullptr;
  RayCallback cb(from, to, ig, mask);
  impl_->world.rayTest(from, to, cb);
  if (mask & layer::kCharacter) impl_->characters.rayTest(from, to, cb);
  if (mask & layer::kHitbox) impl_->hitboxes.rayTest(from, to, cb);  // keeps only a nearer hit
  if (!cb.hasHit()) return false;
  glm::vec3 n = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  if (glm::dot(n, dir) > 0) n = -n;
  FillHit(hit, cb.m_collisionObject, ToGlm(cb.m_hitPointWorld), n, cb.m_closestHitFraction,
          maxDistance);
  return hit.collider != nullptr;
}

bool PhysicsWorld::SweepCapsule(float radius, float height, glm::vec3 from, glm::vec3 to,
                                RayHit& hit, int mask, const Collider* ignore) {
  hit = RayHit{};
  float len = glm::length(to - from);
  if (len < 1e-6f) return false;
  // Characters keep their own capsules up to date as they move; the step catches the rest.
  SyncTransforms(mask & ~layer::kCharacter);
  btCapsuleShape capsule(radius, std::max(height - 2.f * radius, 0.f));
  btTransform a(btQuaternion::getIdentity(), ToBt(from));
  btTransform b(btQuaternion::getIdentity(), ToBt(to));
  const btCollisionObject* ig = ignore && ignore->body_ ? ignore->body_->object.get() : nullptr;
  SweepCallback cb(ToBt(from), ToBt(to), ig, mask);
  cb.swept = {from, radius, capsule.getHalfHeight()};
  cb.move = to - from;
  impl_->world.convexSweepTest(&capsule, a, b, cb);
  if (mask & layer::kCharacter) {
    // What Bullet's sweep does for each object near the path, with the cells for its tree.
    glm::vec3 reach(radius, capsule.getHalfHeight() + radius, radius);
    reach += glm::vec3(0.05f);  // Bullet's own slack round every box, and more
    impl_->cells.Visit(glm::min(from, to) - reach, glm::max(from, to) + reach,
                       [&](const CharacterCells::Entry& e) {
                         if (cb.m_closestHitFraction == 0.f) return false;
                         auto* o = const_cast<btCollisionObject*>(e.object);
                         if (cb.needsCollision(o->getBroadphaseHandle()))
                           btCollisionWorld::objectQuerySingle(&capsule, a, b, o,
                                                               o->getCollisionShape(),
                                                               o->getWorldTransform(), cb, 0.f);
                         return true;
                       });
  }
  if (mask & layer::kHitbox) impl_->hitboxes.convexSweepTest(&capsule, a, b, cb);
  if (!cb.hasHit()) return false;
  glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
  if (glm::length(n) > 1e-6f) n = glm::normalize(n);
  glm::vec3 dir = (to - from) / len;
  if (glm::dot(n, dir) > 0) n = -n;
  FillHit(hit, cb.m_hitCollisionObject, ToGlm(cb.m_hitPointWorld), n, cb.m_closestHitFraction, len);
  return hit.collider != nullptr;
}

bool PhysicsWorld::AddJoint(Collider& a, Collider& b, glm::vec3 worldPivot) {
  if (!a.isDynamic() || !b.isDynamic() || a.body_->world != this || b.body_->world != this)
    return false;
  btRigidBody* ra = a.body_->rigid;
  btRigidBody* rb = b.body_->rigid;
  btVector3 pa = ra->getCenterOfMassTransform().inverse() * ToBt(worldPivot);
  btVector3 pb = rb->getCenterOfMassTransform().inverse() * ToBt(worldPivot);
  auto joint = std::make_unique<btPoint2PointConstraint>(*ra, *rb, pa, pb);
  joint->m_setting.m_damping = 0.8f;
  impl_->world.addConstraint(joint.get(), true);
  impl_->joints.push_back({std::move(joint), &a, &b});
  return true;
}

}  // namespace kit
