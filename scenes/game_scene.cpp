// Placeholder until the mission's own builder lands.
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace scenes {

void BuildGameScene(engine::Scene&) { ui::MakeCanvas("GameCanvas"); }
void BuildMode1Scene(engine::Scene&) { engine::GameObject::Create("Surroundings"); }

}  // namespace scenes
