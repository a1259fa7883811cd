// The world around a level: the surroundings scene builds it and publishes its parts here; a
// shown level applies its look to them. Nothing is looked up by name.
#pragma once
#include <vector>

#include "engine/instance.h"
#include "engine/object.h"
#include "engine/render.h"

namespace scenes {

class Surroundings : public engine::Component {
 public:
  // The surroundings that are up, or none (a mission's additive scene not loaded yet).
  static engine::SingleInstance<Surroundings> Instance;
  engine::Weak<engine::Light> sun;
  engine::Weak<engine::Renderer> sky;                 // the dome, seen from inside
  engine::Weak<engine::Renderer> farGround;           // worn in the level's ground colour
  std::vector<engine::Weak<engine::Renderer>> hills;  // a shade darker than the ground

 protected:
  void Awake() override { Instance.Register(this); }
  void OnDestroy() override { Instance.Unregister(this); }
};

}  // namespace scenes
