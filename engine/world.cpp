// The object registry, lifecycle steps, sequences, scene loads and the frame loop.
#include "engine/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

// The single registry behind objects, components and scenes. Scenes own the objects and objects
// own their components; the raw pointers here are only views, which Forget clears before a delete.
// Apart from posted, which has its own mutex, the state is unlocked and belongs to the main
// thread.
class World {
 public:
  static World& Get() {
    static World w;
    return w;
  }

  // One started sequence; it owns the coroutine frame once StartSequence has released it from the
  // Sequence. A dead record stays in seqs until RunDueSequences sweeps it, so pointers to it hold
  // during a pass.
  struct SeqRec {
    SequenceId id;
    Component* owner;
    Sequence::Handle handle;
    // True while the coroutine is executing. Its frame must not be destroyed then, so Kill only
    // marks it and Resume destroys it on return.
    bool running = false;
    bool dead = false;
  };
  struct PendingLoad {
    std::string name;
    bool additive = false;
    int64_t notBeforeFrame = 0;
    std::shared_ptr<AsyncOperation> op;
  };
  struct Posted {
    std::weak_ptr<LifeToken> owner;
    // Tells a callback posted without an owner, which runs regardless, from one whose owner has
    // gone: the weak_ptr locks to null in both cases.
    bool hasOwner;
    std::function<void()> fn;
  };

  uint64_t nextSerial = 1;
  // Starts at 1 because StartSequence returns 0 for "not running".
  SequenceId nextSeq = 1;
  std::vector<std::unique_ptr<Scene>> scenes;
  // Held apart from scenes, so a load that replaces those leaves its objects alone.
  std::unique_ptr<Scene> keepScene = std::make_unique<Scene>("DontDestroyOnLoad");
  Scene* activeScene = nullptr;
  // Set while a builder runs, so the roots it creates land in the new scene even when an additive
  // load leaves activeScene on another.
  Scene* buildingScene = nullptr;
  // In creation order, which is also the order of Start and Update. Forget nulls a freed slot
  // instead of erasing it, so index loops keep their place; DestroyPending removes the nulls.
  std::vector<Component*> components;
  std::vector<Component*> pendingWake;
  std::vector<GameObject*> pendingDestroy;
  // Lets a saved raw pointer be tested without reading through it: a freed object is simply
  // absent.
  std::unordered_set<GameObject*> liveObjects;
  // Held by pointer so that a record keeps its address when a running sequence starts another and
  // the vector grows.
  std::vector<std::unique_ptr<SeqRec>> seqs;
  std::optional<PendingLoad> pendingLoad;
  std::map<std::string, SceneBuilder> builders;
  std::mutex postedMutex;
  std::vector<Posted> posted;

  Scene* SceneForNewRoot() {
    if (buildingScene) return buildingScene;
    if (activeScene) return activeScene;
    if (scenes.empty()) {
      scenes.push_back(std::make_unique<Scene>("Untitled"));
      activeScene = scenes.back().get();
    }
    return activeScene;
  }

  // The lifecycle rule, written once. A component is shown while its object is active in the
  // hierarchy and not destroyed. Awake runs once, the first time it is shown; OnEnable and
  // OnDisable run only on a real change of "enabled and shown". A step may show, hide or
  // destroy objects, so the state is read again after each.
  static void Sync(Component* c) {
    GameObject* o = c->owner_;
    auto shown = [o] { return !o->destroyed_ && o->activeInHierarchy(); };
    if (!c->awoken_ && shown()) {
      // Set before the call, as live_ is below, so a callback that leads back into Sync does not
      // run the same step twice.
      c->awoken_ = true;
      c->Awake();
    }
    const bool want = c->awoken_ && c->enabled_ && shown();
    if (want && !c->live_) {
      c->live_ = true;
      c->OnEnable();
    } else if (!want && c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
  }

  static void Activate(GameObject* obj) {
    // Pre-order over the subtree; children that are hidden themselves stay asleep.
    if (!obj->active_ || obj->destroyed_) return;
    // Copied, because Awake and OnEnable may add components or children and so reallocate the
    // lists.
    std::vector<Component*> comps;
    for (auto& c : obj->components_) comps.push_back(c.get());
    for (Component* c : comps)
      if (!c->pendingWake_) Sync(c);  // added this frame: wakes in creation order instead
    auto kids = obj->children_;
    // An earlier callback may have moved or freed this child. The live set is asked first, so a
    // freed pointer is not read.
    for (GameObject* ch : kids)
      if (Get().liveObjects.count(ch) && ch->parent_ == obj) Activate(ch);
  }

  static void Deactivate(GameObject* obj, bool stopSequences) {
    std::vector<Component*> comps;
    for (auto& c : obj->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      // Hiding an object ends its sequences for good; showing it again does not restart them.
      // Disabling just the component goes through Sync alone and leaves them running.
      if (stopSequences) Get().StopSequencesOf(c);
      Sync(c);
    }
    auto kids = obj->children_;
    for (GameObject* ch : kids)
      if (Get().liveObjects.count(ch) && ch->parent_ == obj) Deactivate(ch, stopSequences);
  }

  void StopSequencesOf(Component* c) {
    for (auto& r : seqs)
      if (!r->dead && r->owner == c) Kill(*r);
  }

  // Ends a sequence from outside. Destroying a suspended frame runs the destructors of its locals;
  // a sequence that stops itself is still running, so it is only marked and goes on to its next
  // suspension.
  static void Kill(SeqRec& r) {
    r.dead = true;
    if (!r.running && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }

  // Resumes one sequence; returns false once it has ended.
  bool Resume(SeqRec& r) {
    // Cleared first, so a suspension that sets no wait of its own counts as due in the next pass.
    r.handle.promise().waitKind = WaitKind::None;
    r.running = true;
    r.handle.resume();
    r.running = false;
    // Copied out before the destroy, since the promise lives in the frame. It is rethrown only
    // after the record is cleaned up, and reaches the caller of StartSequence or of RunFrame.
    std::exception_ptr err = r.handle.promise().error;
    if (r.dead || r.handle.done()) {
      r.handle.destroy();
      r.handle = {};
      r.dead = true;
      if (err) std::rethrow_exception(err);
      return false;
    }
    return true;
  }

  static bool Due(const Sequence::promise_type& p) {
    constexpr double kEps = 1e-6;  // frame steps of 1/60 s add up with rounding
    switch (p.waitKind) {
      case WaitKind::Frame:
        return Time::frameCount >= p.waitFrame;
      case WaitKind::ScaledTime:
        // Time::time stands still while paused, and so does a wait on it.
        return Time::time + kEps >= p.waitUntil;
      case WaitKind::UnscaledTime:
        return Time::unscaledTime + kEps >= p.waitUntil;
      case WaitKind::None:
        return true;
    }
    return true;
  }

  void RunDueSequences() {
    // Sequences started during this pass lie past n. StartSequence has already run them to their
    // first wait, so they are looked at again next frame.
    size_t n = seqs.size();
    for (size_t i = 0; i < n; ++i) {
      SeqRec* r = seqs[i].get();
      if (r->dead || !r->handle) continue;
      // The owner can still be read here, because Teardown kills its sequences before Free deletes
      // it.
      if (r->owner->owner_->destroyed_) {
        Kill(*r);
        continue;
      }
      if (!Due(r->handle.promise())) continue;
      Resume(*r);
    }
    std::erase_if(seqs, [](const std::unique_ptr<SeqRec>& r) { return r->dead; });
  }

  void WakeNew() {
    while (!pendingWake.empty()) {
      // Components attached by an Awake go into a fresh list, which the next turn of the loop
      // wakes in the same call.
      auto batch = std::move(pendingWake);
      pendingWake.clear();
      // Orders by object first, so a component attached late to an older object wakes before those
      // of a newer one in the batch.
      std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
        if (a->owner_->serial_ != b->owner_->serial_)
          return a->owner_->serial_ < b->owner_->serial_;
        return a->serial_ < b->serial_;
      });
      for (Component* c : batch) {
        // Cleared before Sync, because SetEnabled and Activate pass over a component while this is
        // set. If it is hidden now, Activate wakes it when its object is first shown.
        c->pendingWake_ = false;
        Sync(c);
      }
    }
  }

  void StartNew() {
    // Components created by a Start lie past n and wait for the next frame.
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components[i];
      // A component that is not live keeps started_ false, so its Start comes in the first later
      // frame that finds it live.
      if (!c || c->started_ || !c->live_ || c->owner_->destroyed_) continue;
      c->started_ = true;
      c->Start();
    }
  }

  void UpdateAll() {
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components[i];
      // Requires Start to have run: an object created during an Update gets its own first Update
      // next frame, after Awake and Start.
      if (!c || !c->started_ || !c->live_ || c->owner_->destroyed_) continue;
      c->Update();
    }
  }

  // Destruction has three stages. Mark, at Destroy: the subtree's references read as none,
  // queued callbacks are dropped and no further steps run. Teardown, at the end of the frame:
  // sequences stop, then OnDisable, then OnDestroy of components that woke. Free: the objects
  // are forgotten and deleted.
  void MarkDestroyed(GameObject* o) {
    o->destroyed_ = true;
    // From the mark on, references read as none and queued callbacks are dropped.
    for (auto& c : o->components_) c->life_->alive = false;
    for (GameObject* ch : o->children_) MarkDestroyed(ch);
  }

  void Teardown(GameObject* o) {
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      StopSequencesOf(c);
      Sync(c);  // marked destroyed: counts as hidden
    }
    // A separate loop, so that each component of the object has been disabled before the first
    // OnDestroy runs.
    for (Component* c : comps) {
      if (c->awoken_) c->OnDestroy();
      StopSequencesOf(c);
      c->life_->alive = false;
    }
    // Parents go before children. Free comes after the whole walk, so a child's callback can still
    // read its parent.
    auto kids = o->children_;
    for (GameObject* ch : kids) Teardown(ch);
  }

  // The object and everything under it.
  static std::unordered_set<GameObject*> Subtree(GameObject* root) {
    std::unordered_set<GameObject*> out;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      out.insert(g);
      for (GameObject* ch : g->children_) stack.push_back(ch);
    }
    return out;
  }

  // Clears the registry's raw pointers to the subtree while it can still be walked; this must come
  // before the delete in Free.
  void Forget(GameObject* o) {
    for (GameObject* ch : o->children_) Forget(ch);
    liveObjects.erase(o);
    for (auto& c : o->components_) {
      auto it = std::find(components.begin(), components.end(), c.get());
      if (it != components.end()) *it = nullptr;
      std::erase(pendingWake, c.get());
    }
  }

  void Free(GameObject* o) {
    Forget(o);
    Scene* s = o->scene_;
    if (o->parent_) {
      std::erase(o->parent_->children_, o);
    } else {
      std::erase(s->roots_, o);
    }
    // Children belong to the same scene's object list; free the subtree.
    const std::unordered_set<GameObject*> doomed = Subtree(o);
    // Compares addresses only, so the order in which parents and children are deleted does not
    // matter.
    std::erase_if(s->objects_,
                  [&](const std::unique_ptr<GameObject>& p) { return doomed.count(p.get()) > 0; });
  }

  void DestroyPending() {
    // OnDisable and OnDestroy may destroy further objects; those form another batch within the
    // same call.
    while (!pendingDestroy.empty()) {
      auto batch = std::move(pendingDestroy);
      pendingDestroy.clear();
      for (GameObject* o : batch) {
        if (!liveObjects.count(o)) continue;  // went with an ancestor
        Teardown(o);
        if (liveObjects.count(o)) Free(o);
      }
    }
    std::erase(components, nullptr);
  }

  void DestroyScene(Scene* s) {
    // Works on a copy because Free erases from roots_. All roots are marked before the first is
    // torn down, so callbacks already see references to the scene's other objects as none, and
    // freeing waits until the teardown loop has ended.
    auto roots = s->roots_;
    for (GameObject* r : roots) {
      if (!liveObjects.count(r)) continue;
      MarkDestroyed(r);
    }
    for (GameObject* r : roots)
      if (liveObjects.count(r)) Teardown(r);
    for (GameObject* r : roots)
      if (liveObjects.count(r)) Free(r);
  }

  void Load(const PendingLoad& load) {
    auto it = builders.find(load.name);
    if (it == builders.end()) {
      Log::Warning("no scene named " + load.name);
      // Completed even though nothing was loaded, so a caller waiting on isDone goes on. The
      // current scenes stay as they were.
      if (load.op) load.op->isDone = true;
      return;
    }
    if (!load.additive) {
      // Moved out first, so the callbacks below no longer find the old scenes. They must outlive
      // the teardown, because Free reaches them through scene_.
      auto old = std::move(scenes);
      scenes.clear();
      activeScene = nullptr;
      for (auto& s : old) DestroyScene(s.get());
      // Drops queued pointers to objects just freed, before the builder creates objects that could
      // get the same addresses.
      DestroyPending();
      old.clear();
    }
    scenes.push_back(std::make_unique<Scene>(load.name));
    Scene* s = scenes.back().get();
    if (!load.additive) activeScene = s;
    Scene* prevBuilding = buildingScene;
    buildingScene = s;
    SceneBuilder builder = it->second;  // a builder may register scenes itself
    builder(*s);
    buildingScene = prevBuilding;
    // Awake and OnEnable have thus run by the time isDone is set; Start waits for the next
    // StartNew.
    WakeNew();
    DestroyPending();
    if (load.op) {
      load.op->progress = 1.f;
      load.op->isDone = true;
    }
  }

  void ProcessPendingLoad() {
    // LoadScene passes 0 and goes through at the end of the same frame. LoadSceneAsync passes
    // frameCount + 1: asked for in frame 10, it goes through at the end of frame 11.
    if (!pendingLoad || pendingLoad->notBeforeFrame > Time::frameCount) return;
    PendingLoad load = std::move(*pendingLoad);
    // Cleared before Load, so an Awake in the new scene may request the next load.
    pendingLoad.reset();
    Load(load);
  }

  // The first request wins: until it has run, others are refused, additive ones included.
  bool RequestLoad(PendingLoad load) {
    if (pendingLoad) {
      Log::Warning("scene load of " + load.name + " ignored: " + pendingLoad->name +
                   " is already pending");
      return false;
    }
    pendingLoad = std::move(load);
    return true;
  }

  void RunPosted() {
    std::vector<Posted> batch;
    {
      std::lock_guard<std::mutex> lock(postedMutex);
      // Swapped out under the lock and run outside it, so a callback may post again without
      // deadlock. What it posts runs next frame.
      batch.swap(posted);
    }
    for (auto& p : batch) {
      if (p.hasOwner) {
        // Checked just before each call, since an earlier callback in the batch may have destroyed
        // this owner.
        auto tok = p.owner.lock();
        if (!tok || !tok->alive) continue;
      }
      p.fn();
    }
  }

  void Reset() {
    pendingLoad.reset();
    auto old = std::move(scenes);
    scenes.clear();
    activeScene = nullptr;
    for (auto& s : old) DestroyScene(s.get());
    // Unlike Load, this takes the kept objects too. Registered builders stay.
    DestroyScene(keepScene.get());
    DestroyPending();
    old.clear();
    keepScene = std::make_unique<Scene>("DontDestroyOnLoad");
    pendingWake.clear();
    components.clear();
    for (auto& r : seqs)
      if (r->handle) r->handle.destroy();
    seqs.clear();
    std::lock_guard<std::mutex> lock(postedMutex);
    posted.clear();
  }
};

// ---- Transform ----

void Transform::SetLocalRotation(glm::quat q) {
  // Normalised so that rounding in repeated products does not creep into the matrices as scale.
  localRotation_ = glm::normalize(q);
  hintValid_ = false;
}

// Maps an angle to 0 up to but not including 360: -90 gives 270 and 725 gives 5.
static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  // Adding 360 to a tiny negative remainder such as -1e-6 rounds to exactly 360 in float.
  if (r >= 360.f) r -= 360.f;
  return r;
}

// Must split in the same y, x, z order in which QuatOf multiplies, or angles would not survive the
// round trip.
static glm::vec3 EulerOf(glm::quat q) {
  float y, x, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// Applied to a vector, the z turn comes first, then x, then y.
static glm::quat QuatOf(glm::vec3 deg) {
  glm::vec3 r = glm::radians(deg);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::localEulerAngles() const {
  // Several triples describe one rotation: {100, 0, 0} can come back from the quaternion as {80,
  // 180, 180}. The hint returns the angles as they were set, wrapped.
  if (hintValid_) return eulerHint_;
  return EulerOf(localRotation_);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  localRotation_ = QuatOf(degrees);
  eulerHint_ = {Wrap360(degrees.x), Wrap360(degrees.y), Wrap360(degrees.z)};
  hintValid_ = true;
}

// Walks up the parents on each call and caches nothing, so a change to an ancestor shows at once,
// at a cost that grows with depth.
glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition) * glm::mat4_cast(localRotation_) *
                glm::scale(glm::mat4(1.f), localScale);
  if (owner_->parent()) return owner_->parent()->transform().LocalToWorld() * m;
  return m;
}

glm::vec3 Transform::position() const {
  return glm::vec3(LocalToWorld()[3]);
}

void Transform::SetPosition(glm::vec3 world) {
  if (!owner_->parent()) {
    localPosition = world;
    return;
  }
  // Takes the world point back into the parent's space. This needs an invertible matrix, so no
  // ancestor may have a zero scale.
  glm::mat4 inv = glm::inverse(owner_->parent()->transform().LocalToWorld());
  localPosition = glm::vec3(inv * glm::vec4(world, 1.f));
}

// Multiplies rotations only, so scale on a parent does not distort the result.
glm::quat Transform::rotation() const {
  if (owner_->parent()) return owner_->parent()->transform().rotation() * localRotation_;
  return localRotation_;
}

void Transform::SetRotation(glm::quat world) {
  if (owner_->parent())
    SetLocalRotation(glm::inverse(owner_->parent()->transform().rotation()) * world);
  else
    SetLocalRotation(world);
}

glm::vec3 Transform::eulerAngles() const {
  if (!owner_->parent()) return localEulerAngles();
  return EulerOf(rotation());
}

glm::vec3 Transform::forward() const {
  // Local -z is ahead: a turn of 90 degrees about y makes it {-1, 0, 0}.
  return rotation() * glm::vec3(0, 0, -1);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

// ---- Component ----

Transform& Component::transform() const {
  return owner_->transform();
}

bool Component::destroyed() const {
  return owner_->destroyed();
}

bool Component::isActiveAndEnabled() const {
  // Computed from the flags, so it can be true before Awake and OnEnable have run.
  return enabled_ && !owner_->destroyed() && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  enabled_ = on;
  // Not woken yet: the wake step applies it. Destroyed: the teardown does.
  if (pendingWake_ || !awoken_ || owner_->destroyed()) return;
  World::Sync(this);
}

SequenceId Component::StartSequence(Sequence seq) {
  if (!seq.valid()) return 0;
  auto& w = World::Get();
  // Only the object has to be active; a disabled component may still start a sequence.
  if (owner_->destroyed() || !owner_->activeInHierarchy()) {
    Log::Warning("sequence not started: " + owner_->name() + " is inactive");
    return 0;
  }
  auto rec = std::make_unique<World::SeqRec>();
  rec->id = w.nextSeq++;
  rec->owner = this;
  rec->handle = seq.Release();
  World::SeqRec* r = rec.get();
  w.seqs.push_back(std::move(rec));
  SequenceId id = r->id;
  // Runs the body at once, up to its first wait. The id is returned only if the sequence is still
  // going afterwards.
  return w.Resume(*r) ? id : 0;
}

void Component::StopSequence(SequenceId id) {
  // Only the component that started a sequence can stop it by id, while IsSequenceRunning answers
  // for any owner.
  for (auto& r : World::Get().seqs)
    if (r->id == id && r->owner == this && !r->dead) World::Kill(*r);
}

bool Component::IsSequenceRunning(SequenceId id) const {
  for (auto& r : World::Get().seqs)
    if (r->id == id && !r->dead) return true;
  return false;
}

// ---- awaiters ----

void Wait::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().waitKind = WaitKind::ScaledTime;
  // Counted from the frame's scaled time, so a wait of 0 is due already: started in Update, the
  // sequence goes on in the same frame's sequence pass.
  h.promise().waitUntil = Time::time + seconds;
}

void WaitUnscaled::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().waitKind = WaitKind::UnscaledTime;
  h.promise().waitUntil = Time::unscaledTime + seconds;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().waitKind = WaitKind::Frame;
  // Needs the frame number: a sequence started in Update meets RunDueSequences later in the same
  // frame and must not go on there.
  h.promise().waitFrame = Time::frameCount + 1;
}

// ---- GameObject ----

GameObject::GameObject(std::string name, Scene* scene, uint64_t serial)
    : name_(std::move(name)), scene_(scene), serial_(serial) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto& w = World::Get();
  Scene* s = parent ? parent->scene_ : w.SceneForNewRoot();
  return s->CreateObject(std::move(name), parent);
}

// References read as none from here on, but the memory stays until DestroyPending, so a component
// may destroy its own object and return normally. A repeated call is ignored, which keeps the
// object from being queued twice.
void GameObject::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  auto& w = World::Get();
  w.MarkDestroyed(obj);
  w.pendingDestroy.push_back(obj);
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  if (obj->parent_) {
    Log::Write("keep-across-loads applies to root objects only: " + obj->name_);
    return;
  }
  auto& w = World::Get();
  Scene* from = obj->scene_;
  if (from == w.keepScene.get()) return;
  // Move the subtree's ownership into the keep scene.
  const std::unordered_set<GameObject*> moving = World::Subtree(obj);
  std::vector<std::unique_ptr<GameObject>> keep;
  for (auto& p : from->objects_)
    if (moving.count(p.get())) keep.push_back(std::move(p));
  std::erase(from->objects_, nullptr);
  std::erase(from->roots_, obj);
  for (auto& p : keep) {
    // Must follow the ownership, because Free looks for an object in the list of its scene_.
    p->scene_ = w.keepScene.get();
    w.keepScene->objects_.push_back(std::move(p));
  }
  w.keepScene->roots_.push_back(obj);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->active_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  // Under a hidden parent only the flag changes; the parent's own Activate reaches this object
  // later.
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  active_ = on;
  if (destroyed_ || !parentActive) return;
  if (on)
    World::Activate(this);
  else
    World::Deactivate(this, true);
}

// Local position, rotation and scale are kept, so the object moves in the world with its new
// parent. newParent must not lie beneath this object, since walks up the parents have to end.
void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_ || newParent == this) return;
  bool wasActive = activeInHierarchy();
  if (parent_)
    std::erase(parent_->children_, this);
  else
    std::erase(scene_->roots_, this);
  parent_ = newParent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    scene_->roots_.push_back(this);
  bool nowActive = activeInHierarchy();
  // Moving between two visible parents, or two hidden ones, runs no callbacks.
  if (destroyed_ || wasActive == nowActive) return;
  if (nowActive)
    World::Activate(this);
  else
    World::Deactivate(this, true);
}

static bool PathMatches(const GameObject* g, std::string_view path) {
  // Matches the object whose trailing names equal the '/'-separated path.
  while (!path.empty()) {
    // Works from the right: for "Panel/Row/Icon" g must be Icon, its parent Row and the next one
    // Panel. What lies above Panel is not checked.
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!g || g->name() != last) return false;
    g = g->parent();
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
  }
  return true;
}

bool GameObject::MatchesNameOrPath(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return PathMatches(this, nameOrPath);
  return name_ == nameOrPath;
}

static GameObject* FindIn(GameObject* g, std::string_view nameOrPath, bool isPath) {
  // An inactive object hides its whole subtree from Find.
  if (!g->activeSelf() || g->destroyed()) return nullptr;
  if (isPath ? PathMatches(g, nameOrPath) : g->name() == nameOrPath) return g;
  for (GameObject* ch : g->children())
    if (auto* f = FindIn(ch, nameOrPath, isPath)) return f;
  return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto& w = World::Get();
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  // Scenes are searched in load order and kept objects last; the first match wins when names
  // repeat.
  for (auto& s : w.scenes)
    for (GameObject* r : s->roots_)
      if (auto* f = FindIn(r, nameOrPath, isPath)) return f;
  for (GameObject* r : w.keepScene->roots_)
    if (auto* f = FindIn(r, nameOrPath, isPath)) return f;
  return nullptr;
}

GameObject* GameObject::FindChild(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  for (GameObject* ch : children_) {
    // Unlike Find, this accepts inactive children, and each part of the path must be a direct
    // child.
    if (ch->name_ != first || ch->destroyed_) continue;
    if (slash == std::string_view::npos) return ch;
    // If the first child of that name lacks the rest of the path, the next one with the same name
    // is tried.
    if (auto* f = ch->FindChild(nameOrPath.substr(slash + 1))) return f;
  }
  return nullptr;
}

std::string GameObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  auto& w = World::Get();
  c->owner_ = this;
  c->serial_ = w.nextSerial++;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  w.components.push_back(raw);
  // Awake waits for WakeNew, so the code that attached the component can still set its fields
  // first.
  w.pendingWake.push_back(raw);
}

// ---- Scene ----

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto& w = World::Get();
  // A child must be stored in its parent's scene, because Free erases a subtree from one scene's
  // list.
  if (parent && parent->scene_ != this)
    return parent->scene_->CreateObject(std::move(name), parent);
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), this, w.nextSerial++));
  GameObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  w.liveObjects.insert(raw);
  raw->parent_ = parent;
  if (parent) {
    parent->children_.push_back(raw);
    // Marked along with its parent, so it does not wake.
    if (parent->destroyed_) w.MarkDestroyed(raw);
  } else {
    roots_.push_back(raw);
  }
  return raw;
}

// ---- SceneManager ----

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
  World::Get().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
  return World::Get().builders.count(name) > 0;
}

void SceneManager::LoadScene(const std::string& name) {
  World::Get().RequestLoad({name, false, 0, nullptr});
}

void SceneManager::LoadSceneAdditive(const std::string& name) {
  World::Get().RequestLoad({name, true, 0, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!World::Get().RequestLoad({name, false, Time::frameCount + 1, op})) op->isDone = false;
  return op;
}

void SceneManager::LoadImmediately(const std::string& name) {
  auto& w = World::Get();
  // Dropped, or it would replace this scene at the end of the frame. Load frees the old objects
  // before it returns, so the call must not come from one of their methods.
  w.pendingLoad.reset();
  w.Load({name, false, 0, nullptr});
}

std::string SceneManager::ActiveSceneName() {
  auto* s = World::Get().activeScene;
  return s ? s->name() : std::string();
}

std::vector<std::string> SceneManager::LoadedSceneNames() {
  std::vector<std::string> out;
  for (auto& s : World::Get().scenes) out.push_back(s->name());
  return out;
}

bool SceneManager::IsLoaded(const std::string& name) {
  for (auto& s : World::Get().scenes)
    if (s->name() == name) return true;
  return false;
}

bool SceneManager::LoadPending() {
  return World::Get().pendingLoad.has_value();
}

bool SceneManager::SceneChangePending() {
  const auto& load = World::Get().pendingLoad;
  return load.has_value() && !load->additive;
}

std::vector<GameObject*> SceneManager::RootObjects() {
  auto& w = World::Get();
  std::vector<GameObject*> out;
  for (auto& s : w.scenes) out.insert(out.end(), s->roots().begin(), s->roots().end());
  out.insert(out.end(), w.keepScene->roots().begin(), w.keepScene->roots().end());
  return out;
}

// ---- frame loop ----

void WakeNewObjects() {
  World::Get().WakeNew();
}

void PostToMainThread(const Component* owner, std::function<void()> fn) {
  auto& w = World::Get();
  // Can be called from other threads, as only the queue is touched. The owner must still exist
  // during the call, because its token is read here.
  std::lock_guard<std::mutex> lock(w.postedMutex);
  World::Posted p;
  p.hasOwner = owner != nullptr;
  if (owner) p.owner = owner->lifeToken();
  p.fn = std::move(fn);
  w.posted.push_back(std::move(p));
}

void RunFrame(double unscaledDt, const FrameCallbacks& cb) {
  auto& w = World::Get();
  // Comes first, so the steps below read the same frame number and times.
  Time::BeginFrame(unscaledDt);
  Clock::AdvanceInjected(unscaledDt);
  if (cb.pollEvents) cb.pollEvents();
  w.RunPosted();
  // Follows the posted callbacks, so the objects they create get Awake, Start and a first Update
  // in this frame.
  w.WakeNew();
  w.StartNew();
  w.UpdateAll();
  w.RunDueSequences();
  if (cb.automation) cb.automation();
  if (cb.render) cb.render();
  // Freeing waits until the component steps and the sequences have returned, so none of them is
  // left running inside a deleted object.
  w.DestroyPending();
  // Last, so this frame does not mix two scenes; the new one gets its first Start and Update next
  // frame.
  w.ProcessPendingLoad();
}

void ResetWorld() {
  World::Get().Reset();
}

}  // namespace engine
