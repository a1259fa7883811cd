// Builds the "Game" scene's level objects from level maps. The Game scene calls
// LoadShippedLevels once and BuildLevel for each of its ten level objects; what BuildLevel
// makes calls into the kit (physics, climbing zones, enemies with their behaviour).
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "kit/ai/difficulty.h"
#include "scenes/level_map.h"

namespace engine {
class GameObject;
}

namespace scenes {

// One shipped map per mission position, level01.map .. level10.map.
inline constexpr int kShippedLevelCount = 10;

// Sets the folder the shipped maps are read from (its levels/ subfolder); until it is set,
// the source tree's assets folder the build was made from.
void SetAssetsDir(const std::string& dir);
// The path of shipped map `position` (1..10) under the assets folder's levels/.
std::string ShippedLevelPath(int position);
// Reads the ten shipped maps, position 1 first. A map that cannot be read or is malformed is
// logged as a warning (with file, line and column) and replaced by a plain arena with enough
// spawns for its position's target, so every mission stays playable.
std::vector<LevelMap> LoadShippedLevels();
// Reads the map at `path` for mission position `position` (1..10, clamped). A map that cannot
// be read, is malformed, or cannot supply the position's kill target (CheckKillTarget) is
// logged as a warning with its file and line and replaced by PlainArena.
LevelMap LoadLevelOrArena(const std::string& path, int position);

// The plain walled arena played in place of a map that failed to load: `target` first-wave
// spawns (1..28, clamped), crates for cover and a start point; named after `position`.
LevelMap PlainArena(int position, int target);

// How a level's surroundings look: haze and sky, the light that fills shade, the far ground
// and the sun. Colours are linear 0..1; distances in metres.
struct LevelLook {
  glm::vec3 fogColor{0.62f, 0.7f, 0.78f};  // also the sky dome's colour
  float fogStart = 60.f, fogEnd = 320.f;
  glm::vec3 ambient{0.42f, 0.44f, 0.48f};
  glm::vec3 groundColor{0.36f, 0.42f, 0.3f};  // the far terrain and hills
  glm::vec3 sunColor{1.f};
  float sunIntensity = 1.05f;
  float sunPitch = -50.f, sunYaw = 30.f;  // degrees; pitch below 0 shines down
  glm::vec3 skyColor{0.4f, 0.56f, 0.8f};  // overhead; the sky meets the fog colour at the horizon
  float clouds = 0.4f;                    // how much of the sky is cloud, 0..1
};
// The look of the shipped level named `mapName`; any other name gets the default look.
LevelLook LevelLookFor(const std::string& mapName);

// Enemy strength for mode 1..3 (values outside are clamped): more hit points, better aim and
// quicker reactions as the mode rises.
kit::ai::Difficulty DifficultyForMode(int mode);

// Fills `levelObject` from `map` for play in `mode` (1..3). At once it creates the object
// "StartingPoint" at the 'S' cell (so mission setup finds it once the level is shown) and a
// component on the level object; everything else (geometry, static colliders in the scene's
// kit::PhysicsWorld, climbing zones, the walk grid and the enemy waves) is made the first time
// the level object is shown, so hidden levels hold neither colliders nor enemies. Each showing
// sets the level's look (LevelLookFor) on the scene's fog, ambient light, sun and sky. The scene
// must hold one kit::PhysicsWorld (colliders made before it wakes join it when it does).
void BuildLevel(engine::GameObject* levelObject, const LevelMap& map, int mode);

}  // namespace scenes
