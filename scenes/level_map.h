// Level maps: plain-text grid files under assets/levels/, one per mission position. The
// level builder and the tests call the loader; the loader calls nothing but the standard
// library.
//
// A map file is a header of `key = value` lines, then a line `map:`, then the rows of the grid,
// north (row 0) first. Blank lines and lines starting with '#' are ignored in the header;
// inside the grid every line is a row.
//
// Header keys (required: name, size, target, cell, wall_height):
//   name = Supply Yard          shown in logs
//   size = 24 18                columns and rows of the grid, 3..128 each
//   target = 3                  kill target of the mission position (1..64); spawns must reach it
//   cell = 2.0                  world units per cell, 1..8
//   wall_height = 3.5           height of '#' walls, world units, 1..20
//   tall_wall_height = 5        height of 'W' walls, 1..20 (default wall_height + 1.5, at most 20)
//   low_wall_height = 1.0       height of 'w' low walls, 0.6..1.2: shots and sight pass over
//   platform_height = 1.6       height of raised platforms, 0.3..10 (default 1.6)
//   wall = concrete             texture names for walls, floor, crates, tall cover and
//   floor = sand                platforms (defaults wall/floor/crate/metal/concrete); a
//   cover = crate               texture nobody registered falls back to the plain colour
//   tall_cover = metal
//   tall_cover_shape = wagon    how tall cover is dressed: block (the default) or wagon (wheels
//                               below, and a track along each row of wagons); others are blocks
//   wall_top = battlements      the outer wall's top: plain (the default), battlements or wire
//   roof = trusses              over the level: none (the default) or an open frame of beams
//   platform = concrete
//   wall_color = 0.6 0.58 0.52  plain colours (r g b, 0..1) used alone when the texture is
//   floor_color, cover_color,   missing and as a tint otherwise
//   tall_cover_color, platform_color
//   next_wave_at = 1            a later wave arrives once at most this many enemies of the
//                               waves before it are alive (0..64, default 1)
//   wave_delay = 20             ... or this many seconds after the last wave, whichever
//                               comes first (1..600, default 20)
// Numbers are plain decimals ("2", "1.5"), read the same in every locale.
//
// Grid characters:
//   '#' wall            '.' floor           'c' crate (low cover, can be shot over)
//   'C' tall cover      'h' raised platform 'l' climbing zone: floor beside a platform
//   'W' tall wall       'w' low wall (blocks walking, not sight or shots, like a crate)
//   's' stairs, 'r' ramp: rise from the floor to the platform their straight line of
//       's' (or 'r') cells leads to; a run of n cells climbs platform_height over n cells
//   'S' StartingPoint (exactly one, on the floor)
//   'e' enemy spawn on the floor, first wave     'E' enemy spawn on a platform, first wave
//   '1'..'9' enemy spawn on the floor arriving in that wave ('1' is the same as 'e')
// Every border cell must be a wall ('#' or 'W'), every 'l' must touch a platform side, every
// stair or ramp must lead to exactly one platform no steeper than kMaxSlopeDegrees, and there
// must be at least `target` spawns and at most kMaxSpawns.
#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenes {

// The largest grid side, in cells, and the most enemy spawns a map may hold.
inline constexpr int kMaxMapSide = 128;
inline constexpr int kMaxSpawns = 64;
// The steepest stairs or ramp a map may hold, degrees; characters walk up to 50.
inline constexpr float kMaxSlopeDegrees = 45.f;

// One enemy spawn cell.
struct SpawnCell {
  int x = 0, y = 0;     // column and row
  int wave = 1;         // 1..9: the wave it arrives in
  bool raised = false;  // stands on a platform
};

// One straight flight of stairs or ramp: `length` cells from its foot (x, y) along `dir`
// (grid steps), rising from the floor to platform_height at the platform past its last cell.
struct SlopeRun {
  int x = 0, y = 0;
  glm::ivec2 dir{0, -1};
  int length = 1;
  bool steps = true;  // 's' stairs; 'r' a smooth ramp
};

// A parsed, validated map. Cells are addressed (x = column, y = row).
struct LevelMap {
  std::string file;  // the path or name it was read from, for messages
  std::string name;
  int width = 0, height = 0;
  int target = 0;
  int targetLine = 0;  // the header line that gave `target`, for messages
  float cellSize = 2.f;
  float wallHeight = 3.5f;
  float tallWallHeight = 5.f;
  float lowWallHeight = 1.f;
  float platformHeight = 1.6f;
  int nextWaveAt = 1;
  float waveDelay = 20.f;
  std::string wallTexture = "wall", floorTexture = "floor", coverTexture = "crate",
              tallCoverTexture = "metal", platformTexture = "concrete";
  std::string tallCoverShape = "block";  // only the look: colliders and paths are the same
  std::string wallTop = "plain";         // the same: these only add to the drawing
  std::string roof = "none";
  glm::vec3 wallColor{0.62f, 0.6f, 0.56f}, floorColor{0.5f, 0.48f, 0.44f},
      coverColor{0.62f, 0.48f, 0.3f}, tallCoverColor{0.45f, 0.48f, 0.5f},
      platformColor{0.55f, 0.55f, 0.55f};
  std::vector<std::string> rows;  // height rows of width characters
  int startX = 0, startY = 0;     // the 'S' cell
  std::vector<SpawnCell> spawns;  // in reading order
  std::vector<SlopeRun> slopes;   // every flight of stairs and ramp, by its foot in reading order

  // The character at a cell; '#' outside the grid.
  char At(int x, int y) const;
  // Highest wave number among the spawns (0 when there are none).
  int waveCount() const;
};

// Parses map text; `file` names it in messages. On failure returns nothing and sets `error`
// to "FILE:LINE:COLUMN: what is wrong" (line and column count from 1).
std::optional<LevelMap> ParseLevelMap(std::string_view text, const std::string& file,
                                      std::string& error);
// Reads and parses a map file; a file that is missing, unreadable, not a regular file (a folder,
// a pipe, a device) or over 1 MiB gives "FILE: what is wrong" and no map.
std::optional<LevelMap> LoadLevelMap(const std::string& path, std::string& error);
// True when `map` can serve a mission whose kill target is `killTarget`: its own target is that
// number and it has at least that many spawns. Otherwise sets `error` to "FILE:LINE:1: ..."
// at the map's `target` line.
bool CheckKillTarget(const LevelMap& map, int killTarget, std::string& error);

// Cell kinds as the builder and the walk grid see them.
bool IsWalkableFloor(char c);  // the ground cells characters walk on
bool IsPlatform(char c);       // 'h' and 'E'
bool IsSlope(char c);          // 's' and 'r'
// The height of a wall cell ('#', 'W', 'w'); 0 for every other cell.
float WallHeightOf(const LevelMap& map, char c);

}  // namespace scenes
