// The single-instance rule for controllers: the first live one registers; a later copy
// destroys its own object. The reference reads as none once the controller is destroyed.
#pragma once
#include "engine/object.h"

namespace engine {

template <class T>
class SingleInstance {
 public:
  T* get() const { return ref_.get(); }
  T* operator->() const { return ref_.get(); }
  explicit operator bool() const { return ref_.get() != nullptr; }
  // Registers `self` if no live instance exists and returns true; otherwise destroys
  // self's object and returns false.
  bool Register(T* self) {
    if (ref_.get() && ref_.get() != self) {
      GameObject::Destroy(self->gameObject());
      return false;
    }
    ref_ = Weak<T>(self);
    return true;
  }
  // Clears the reference if it is `self` (for OnDestroy).
  void Unregister(T* self) {
    if (ref_.get() == self) ref_.reset();
  }

 private:
  Weak<T> ref_;
};

}  // namespace engine
