// Builds the "Game" scene's level objects from level maps. The Game scene calls
// LoadShippedLevels once and BuildLevel for each of its ten level objects; what BuildLevel
// makes calls into the kit (physics, climbing zones, enemies with their behaviour).
#pragma once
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

// Enemy strength for mode 1..3 (values outside are clamped): more hit points, better aim and
// quicker reactions as the mode rises.
kit::ai::Difficulty DifficultyForMode(int mode);

// Fills `levelObject` from `map` for play in `mode` (1..3). At once it creates the object
// "StartingPoint" at the 'S' cell (so mission setup finds it once the level is shown) and a
// component on the level object; everything else (geometry, static colliders in the scene's
// kit::PhysicsWorld, climbing zones, the walk grid and the enemy waves) is made the first time
// the level object is shown, so hidden levels hold neither colliders nor enemies. The scene
// must hold one kit::PhysicsWorld (colliders made before it wakes join it when it does).
void BuildLevel(engine::GameObject* levelObject, const LevelMap& map, int mode);

}  // namespace scenes
