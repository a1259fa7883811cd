// Ammunition left by fallen enemies. Enemy behaviour drops one where an enemy falls; the
// player character picks it up by walking over it, which tops up every weapon it carries. The
// bot looks them up through All() when it runs low.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/object.h"

namespace kit::ai {

class AmmoPickup : public engine::Component {
 public:
  int magazines = 2;    // each carried weapon gains this many magazines of reserve
  float radius = 1.2f;  // pick-up distance on the ground plane, world units
  bool taken() const { return taken_; }

  // Pickups lying in shown levels, oldest first.
  static std::vector<AmmoPickup*> All();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool taken_ = false;
  float spin_ = 0.f;
};

// Puts an ammunition box on the ground at `ground` (world) under `parent`.
AmmoPickup* DropAmmo(engine::GameObject* parent, glm::vec3 ground);

}  // namespace kit::ai
