#include "menus/menu_texture_rotation.h"

#include "engine/time.h"

namespace menus {

void MenuTextureRotation::Start() {
  rend = GetComponent<engine::Renderer>();
}

void MenuTextureRotation::Update() {
  if (!rend) return;
  float offset = float(engine::Time::time) * scrollSpeed;
  const std::string& objectName = gameObject()->name();
  // Both in this order when the name holds both: the vertical scroll wins.
  if (objectName.find('1') != std::string::npos)
    rend->material().SetTextureOffset("_MainTex", {offset, 0.f});
  if (objectName.find('2') != std::string::npos)
    rend->material().SetTextureOffset("_MainTex", {0.f, -offset});
}

}  // namespace menus
