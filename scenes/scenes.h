// The game's scenes: one builder per scene, registered with the engine by name. The app calls
// RegisterScenes once at start-up; each builder lives in its own file.
#pragma once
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

}  // namespace scenes
