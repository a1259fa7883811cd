// The game's scenes: one builder per scene, registered with the engine by name. The app calls
// RegisterScenes once at start-up; each builder lives in its own file.
#pragma once
#include <glm/vec3.hpp>

#include "engine/scene.h"

namespace scenes {

// Registers "Boot", "MainMenu", "Game" and "Mode-1" and makes sure the generated content
// (textures, clips) is in Resources.
void RegisterScenes();

// The builders RegisterScenes installs; each makes its scene's objects in the scene given.
void BuildBootScene(engine::Scene& scene);
void BuildMainMenuScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);
void BuildMode1Scene(engine::Scene& scene);

// The boot screen's backdrop colour (0..1): a window may show it before anything is drawn.
glm::vec3 BootBackdrop();

}  // namespace scenes
