// Scene objects and components. Game code calls GameObject and Component; the engine calls
// the components' lifecycle steps (Awake, OnEnable, Start, Update, OnDisable, OnDestroy).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence.h"

namespace engine {

class GameObject;
class Scene;
class Component;

// Position, rotation and scale relative to the parent object.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  glm::vec3 localPosition{0.f};
  glm::vec3 localScale{1.f};

  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q);
  // Euler angles in degrees (applied z, then x, then y), each read back in [0, 360).
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);

  // World-space values, through the parent chain.
  glm::mat4 LocalToWorld() const;
  glm::vec3 position() const;
  void SetPosition(glm::vec3 world);
  glm::quat rotation() const;
  void SetRotation(glm::quat world);
  glm::vec3 eulerAngles() const;
  glm::vec3 forward() const;  // -Z of the object in world space
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y

 private:
  GameObject* owner_;
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 eulerHint_{0.f};  // exact angles last set, so reading back gives them unchanged
  bool hintValid_ = true;
};

// Liveness shared with weak references; reads dead once the component is destroyed.
struct LifeToken {
  bool alive = true;
};

// A reference to a component that reads as none once the component is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* c);  // NOLINT: implicit on purpose, like a pointer
  T* get() const { return (ptr_ && token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  // Enabled flag of this component; a real change of "enabled and active" runs
  // OnEnable/OnDisable before this returns.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  // True once the component or its object was marked for destruction.
  bool destroyed() const;
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  // Starts a sequence owned by this component: its first step runs before this returns.
  // Returns 0 when the sequence ended in that first step or the object is inactive.
  SequenceId StartSequence(Sequence seq);
  // Ends a sequence of this component; nothing after its current wait runs.
  void StopSequence(SequenceId id);
  // True while the sequence is under way.
  bool IsSequenceRunning(SequenceId id) const;

  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool pendingWake_ = true;  // created, not yet seen by the wake step
  bool awoken_ = false;
  bool live_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  uint64_t serial_ = 0;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

template <class T>
Weak<T>::Weak(T* c) : ptr_(c), token_(c ? c->lifeToken() : nullptr) {}

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  // Creates an object under `parent` (in its scene), or as a root of the scene being built
  // or of the active scene. New components wake at the next wake step.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Marks the object and its children for destruction at the end of the frame; from now on
  // their components get no steps but OnDisable and OnDestroy.
  static void Destroy(GameObject* obj);
  // Keeps a root object across replacing scene loads; ignored (with a warning) for a child.
  static void DontDestroyOnLoad(GameObject* obj);
  // The first active object in hierarchy order with this exact name, or with this
  // path of names ("a/b"); nullptr when none.
  static GameObject* Find(std::string_view nameOrPath);

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Shows or hides the object; enable/disable steps of the subtree run before this returns.
  void SetActive(bool on);
  bool destroyed() const { return destroyed_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Moves the object under a new parent (nullptr: root of its scene), keeping local values.
  void SetParent(GameObject* newParent);
  // Direct child by exact name, or a path of names below this object.
  GameObject* FindChild(std::string_view nameOrPath) const;
  // Names from the root down, joined by '/'.
  std::string path() const;
  // True if this object has exactly this name, or, for "a/b", if its trailing names are a, b.
  bool MatchesNameOrPath(std::string_view nameOrPath) const;
  Scene* scene() const { return scene_; }
  uint64_t serial() const { return serial_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Adds a component; it wakes at the next wake step (or at the end of the scene build).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Scene;
  GameObject(std::string name, Scene* scene, uint64_t serial);
  void Attach(std::unique_ptr<Component> c);

  std::string name_;
  bool active_ = true;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Scene* scene_ = nullptr;
  uint64_t serial_ = 0;
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
