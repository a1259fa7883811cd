// Placeholder until the weapon panel's builder lands.
#include "scenes/menu_panels.h"

namespace scenes {
void BuildWeaponPanel(engine::GameObject*, engine::GameObject*, engine::GameObject*) {}
}  // namespace scenes
