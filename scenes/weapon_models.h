// The weapon panel's 3D content: one model per weapon built from primitives, the stand that
// keeps the shown model in front of the menu camera and turns it, and the small effects of the
// panel. The weapon panel builder calls these; the engine runs the components' steps.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace scenes {

// The model of weapon `index` (0..11), built from its row of kit::kGunShapes: one merged mesh
// pointing along +X with Y up, about a metre long for a rifle, and the shop's materials of its
// sub-meshes (a little glow of their own). Indices outside 0..11 give the model of index 0.
struct WeaponModel {
  std::shared_ptr<engine::Mesh> mesh;
  std::vector<engine::Material> materials;
};
WeaponModel MakeWeaponModel(int index);
// The round plate shown behind the models: a dark face with a gold rim, facing +Z.
WeaponModel MakeModelBackdrop(float radius);
// The low plinth a model rests on, `length` metres along X, its top face at y = 0.
WeaponModel MakeModelStand(float length);

// Holds the weapon models in front of the camera with the highest depth, at a fixed point of
// the screen, turning them slowly; a drag that starts over the free part of the screen turns
// them by hand. Sits on the parent object of the models.
class WeaponTurntable : public engine::Component, public engine::PointerHandler {
 public:
  // Where the models' centre appears, as fractions of the screen (0,0 top-left).
  glm::vec2 screenPoint{0.74f, 0.36f};
  // Distance from the camera, metres.
  float distance = 2.6f;
  // Turning speed while nobody drags, degrees per second of real time.
  float spinSpeed = 22.f;
  // Degrees per screen pixel of drag.
  float dragSpeed = 0.4f;
  // Drags start only right of this fraction of the screen width (the list is on the left).
  float dragAreaLeft = 0.48f;
  // Current turn about the model's up axis and tilt towards the camera, degrees.
  float yaw = -25.f;
  float pitch = 12.f;
  // A disc kept behind the models, facing the camera, so they read against a busy background.
  engine::GameObject* backdrop = nullptr;
  // How far behind the models the backdrop sits, metres.
  float backdropGap = 1.2f;

  bool OnPointerDown(int pointerId, glm::vec2 pos) override;
  void OnPointerMove(int pointerId, glm::vec2 pos) override;
  void OnPointerUp(int pointerId, glm::vec2 pos) override;
  // True while a drag holds the models.
  bool dragging() const { return pointer_ >= 0; }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Place();
  engine::Weak<engine::Camera> camera_;
  int pointer_ = -1;
  glm::vec2 last_{0.f};
  bool registered_ = false;
};

// Moves the children of its object outwards from the centre and fades them while the object
// shows, starting again each time it is shown: the sparkle of an upgrade, the rising "-5" of
// the energy animation.
class UIBurst : public engine::Component {
 public:
  // Seconds of one burst; the children stay at their last place afterwards.
  float duration = 0.8f;
  // Canvas units the children travel from their start.
  float travel = 70.f;
  // Extra upward drift in canvas units over the burst.
  float rise = 0.f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Start {
    engine::RectTransform* rt;
    glm::vec2 offsetMin, offsetMax;
    glm::vec2 direction;
  };
  struct Fade {
    engine::Graphic* graphic;
    float alpha;
  };
  std::vector<Start> starts_;
  std::vector<Fade> fades_;
  float elapsed_ = 0.f;
};

}  // namespace scenes
