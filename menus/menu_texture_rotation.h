// Scrolls the texture of a menu surface: the engine calls Start and Update. An object named
// with "1" scrolls horizontally, one named with "2" vertically the other way.
#pragma once
#include "engine/object.h"
#include "engine/render.h"

namespace menus {

class MenuTextureRotation : public engine::Component {
 public:
  // Texture units per second of scaled time.
  float scrollSpeed = 0.5f;
  // The renderer of this object, looked up at the first frame.
  engine::Renderer* rend = nullptr;

 protected:
  void Start() override;
  // Offset = scaled time since start × scrollSpeed, never wrapped.
  void Update() override;
};

}  // namespace menus
