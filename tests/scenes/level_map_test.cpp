// The level map loader: every shipped map loads and fits its mission position, and malformed
// maps are rejected with the file, line and column of the fault.
#include "scenes/level_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "mission/mission_tables.h"
#include "scenes/level_builder.h"

namespace {

using scenes::LevelMap;
using scenes::ParseLevelMap;

// Loads each shipped map by its real path and holds it to the mission tables, so a map edited
// apart from its mission is caught here. Positions count from 1 but kKillTargets from 0, hence p -
// 1: position 3 is checked against kKillTargets[2].
TEST(LevelMap, EveryShippedMapLoadsAndHoldsItsTarget) {
  std::set<std::string> names, layouts;
  for (int p = 1; p <= scenes::kShippedLevelCount; ++p) {
    std::string error;
    auto map = scenes::LoadLevelMap(scenes::ShippedLevelPath(p), error);
    // Ends the test at the first map that fails to load, since the lines below dereference it.
    ASSERT_TRUE(map.has_value()) << error;
    SCOPED_TRACE(map->file);
    EXPECT_EQ(map->target, mission::kKillTargets[p - 1]) << "the position's kill target";
    EXPECT_GE(int(map->spawns.size()), map->target);
    EXPECT_EQ(map->At(map->startX, map->startY), 'S');
    EXPECT_GE(map->waveCount(), 1);
    names.insert(map->name);
    // The rows joined into one string stand for the layout, so two maps with the same cells under
    // different names still collide in the set.
    std::string all;
    for (const auto& r : map->rows) all += r;
    layouts.insert(all);
  }
  // A set drops repeats, so two maps sharing a name leave it one short of the level count.
  EXPECT_EQ(names.size(), size_t(scenes::kShippedLevelCount)) << "each level has its own name";
  EXPECT_EQ(layouts.size(), size_t(scenes::kShippedLevelCount)) << "and its own layout";
}

// The arena is built in code from a position and a target, with no file and no error to report, so
// it has to meet the same demands as a loaded map: enough spawns for the target and an 'S' under
// the start coordinates.
TEST(LevelMap, ThePlainArenaStandsInForAnyPosition) {
  for (int p = 1; p <= scenes::kShippedLevelCount; ++p) {
    LevelMap m = scenes::PlainArena(p, mission::kKillTargets[p - 1]);
    EXPECT_EQ(m.target, mission::kKillTargets[p - 1]);
    EXPECT_GE(int(m.spawns.size()), m.target);
    EXPECT_EQ(m.At(m.startX, m.startY), 'S');
  }
}

// One small map that uses most of the format at once. Fields left out of the header, such as the
// wall texture, must come back with their defaults, and a '#' after a value starts a comment
// although in the grid it is a wall.
TEST(LevelMap, ParsesHeaderGridAndSpawns) {
  const char* text =
      "# a comment\n"
      "name = Test Yard\n"
      "size = 6 5\n"
      "target = 3\n"
      "cell = 1.5\n"
      "wall_height = 2.5   # trailing comment\n"
      "floor = grass\n"
      "floor_color = 0.1 0.2 0.3\n"
      "next_wave_at = 2\n"
      "map:\n"
      "######\n"
      "#S.e2#\n"
      "#lhE.#\n"
      "#.c9C#\n"
      "######\n";
  std::string error;
  auto m = ParseLevelMap(text, "yard.map", error);
  ASSERT_TRUE(m.has_value()) << error;
  EXPECT_EQ(m->name, "Test Yard");
  EXPECT_EQ(m->width, 6);
  EXPECT_EQ(m->height, 5);
  EXPECT_FLOAT_EQ(m->cellSize, 1.5f);
  EXPECT_FLOAT_EQ(m->wallHeight, 2.5f);
  EXPECT_EQ(m->floorTexture, "grass");
  EXPECT_EQ(m->wallTexture, "wall") << "default";
  EXPECT_FLOAT_EQ(m->floorColor.z, 0.3f);
  EXPECT_EQ(m->nextWaveAt, 2);
  // Cells count from 0, with x along the row and y down the grid, so the 'S' in the second column
  // of the second row is (1, 1). Error messages count lines and columns from 1 instead.
  EXPECT_EQ(m->startX, 1);
  EXPECT_EQ(m->startY, 1);
  // Spawns are listed in reading order: 'e' and '2' from the second row, 'E' from the third, '9'
  // from the fourth. The letters 'l', 'h', 'c' and 'C' add none. A wrong count must stop the test
  // before the indexing below.
  ASSERT_EQ(m->spawns.size(), 4u);
  EXPECT_EQ(m->spawns[0].wave, 1);   // 'e'
  EXPECT_EQ(m->spawns[1].wave, 2);   // '2'
  EXPECT_TRUE(m->spawns[2].raised);  // 'E'
  EXPECT_EQ(m->spawns[3].wave, 9);
  // The count is the highest wave number used, not the number of different waves: nothing here
  // spawns in waves 3 to 8, yet the result is 9.
  EXPECT_EQ(m->waveCount(), 9);
  EXPECT_EQ(m->At(-1, 0), '#') << "outside reads as wall";
}

// A valid map with one line swapped: the error must name the file, line and column.
struct Malformed {
  const char* what;
  // Either the part after kHeader or a header put before a fixed grid, depending on the test that
  // reads the table.
  const char* text;
  const char* error;  // expected message start after "bad.map:"
};

const char* const kHeader = "name = X\nsize = 5 4\ntarget = 1\ncell = 2\nwall_height = 3\n";

// Positions point at the cell at fault where there is one. A short row is reported just past its
// end (4 cells give column 5) and a long one at its first surplus cell (column 6). Faults of the
// grid as a whole go to the `map:` line, as with too few spawns at 6:1, or to the line after the
// last row, as with no start at 11:1.
const Malformed kMalformed[] = {
    {"unknown character", "map:\n#####\n#S.x#\n#.e.#\n#####\n", "8:4: unknown character 'x'"},
    {"ragged row", "map:\n#####\n#S.e#\n#..#\n#####\n", "9:5: row has 4 cells"},
    {"long row", "map:\n#####\n#S.e.#\n#...#\n#####\n", "8:6: row has 6 cells"},
    {"no start", "map:\n#####\n#..e#\n#...#\n#####\n", "11:1: no StartingPoint"},
    {"two starts", "map:\n#####\n#S.e#\n#..S#\n#####\n", "9:4: a second StartingPoint"},
    {"too few spawns", "map:\n#####\n#S..#\n#...#\n#####\n", "6:1: too few enemy spawns: 0"},
    {"open edge", "map:\n#####\n.S.e#\n#...#\n#####\n", "8:1: the map's edge must be wall"},
    {"missing rows", "map:\n#####\n#S.e#\n#####\n", "10:1: the grid has 3 rows"},
    {"loose climbing zone", "map:\n#####\n#S.e#\n#.l.#\n#####\n", "9:3: climbing zone 'l'"},
    {"no grid", "", "6:1: no `map:` line"},
};

TEST(LevelMap, RejectsMalformedMapsWithPlace) {
  for (const Malformed& c : kMalformed) {
    std::string error;
    auto m = ParseLevelMap(std::string(kHeader) + c.text, "bad.map", error);
    EXPECT_FALSE(m.has_value()) << c.what;
    // With a start position of 0, rfind can match only at the beginning, so this is a starts-with
    // test. The tables can then leave out the tail of a message without weakening the check of its
    // place.
    EXPECT_EQ(error.rfind(std::string("bad.map:") + c.error, 0), 0u)
        << c.what << ": got \"" << error << "\"";
  }
}

// Here the header itself is at fault. Several entries also lack required fields and a `map:` line,
// so the parser has to report a bad line when it reads it, before it looks for what is missing.
const Malformed kBadHeaders[] = {
    {"missing field", "name = X\nsize = 5 4\ncell = 2\nwall_height = 3\nmap:\n",
     "5:1: missing header field \"target\""},
    {"unknown field", "name = X\ncolour = red\n", "2:1: unknown header field \"colour\""},
    {"bad number", "name = X\ncell = wide\n", "2:8: cell must be a number above 0"},
    {"zero size", "name = X\nsize = 0 4\n", "2:8: size must be two whole numbers"},
    {"bad colour", "wall_color = 1 2\n", "1:14: wall_color must be three numbers"},
    {"twice", "name = X\nname = Y\n", "2:1: header field \"name\" given twice"},
    {"no equals", "name X\n", "1:1: expected `key = value`"},
};

// The grid rows appended to each case begin with '#', as comment lines do, so even where no `map:`
// line precedes them they bring in no earlier fault of their own.
TEST(LevelMap, RejectsMalformedHeaders) {
  for (const Malformed& c : kBadHeaders) {
    std::string error;
    auto m = ParseLevelMap(std::string(c.text) + "#####\n#S.e#\n#...#\n#####\n", "bad.map", error);
    EXPECT_FALSE(m.has_value()) << c.what;
    EXPECT_EQ(error.rfind(std::string("bad.map:") + c.error, 0), 0u)
        << c.what << ": got \"" << error << "\"";
  }
}

TEST(LevelMap, AFileThatIsNoMapIsNamedAndNeverReadWhole) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("outpost-maps-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "pipe.map").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (dir / "big.map").string();
  std::ofstream(big) << kHeader << "map:\n" << std::string(2 << 20, '#') << "\n";
  struct Case {
    std::string path, error;
  };
  const Case cases[] = {
      {"/nonexistent/level99.map", "/nonexistent/level99.map: cannot read"},
      {fifo, fifo + ": is a pipe"},
      {"/dev/urandom", "/dev/urandom: is a device"},
      {dir.string(), dir.string() + ": is a folder"},
      {big, big + ": is larger than"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(scenes::LoadLevelMap(c.path, error).has_value()) << c.path;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  std::filesystem::remove_all(dir);
}

// A carriage return left on a row would count as a sixth cell and fail the width check. The blank
// lines at the end, one of each kind, must not count as grid rows either. The header keeps plain
// line feeds, so mixed endings are covered too.
TEST(LevelMap, WindowsLineEndingsAndTrailingBlankLinesAreFine) {
  std::string error;
  auto m =
      ParseLevelMap(std::string(kHeader) + "map:\r\n#####\r\n#S.e#\r\n#...#\r\n#####\r\n\r\n\n",
                    "crlf.map", error);
  EXPECT_TRUE(m.has_value()) << error;
}

// Numbers a map may hold but no level can be played with: each is refused at its line and
// column, with the range it must lie in.
const Malformed kOutOfRange[] = {
    {"infinite cell", "cell = inf\n", "1:8: cell must be a number above 0"},
    {"huge cell", "cell = 3e38\n", "1:8: cell must be from 1 to 8, found 3e38"},
    {"tiny cell", "cell = 1e-30\n", "1:8: cell must be from 1 to 8, found 1e-30"},
    {"nan cell", "cell = nan\n", "1:8: cell must be a number above 0"},
    {"overflowing cell", "cell = 1e999\n", "1:8: cell must be a number above 0"},
    {"tall walls", "wall_height = 1e9\n", "1:15: wall_height must be from 1 to 20"},
    {"no wave delay", "wave_delay = 0.001\n", "1:14: wave_delay must be from 1 to 600"},
    {"zero target", "target = 0\n", "1:10: target must be a whole number from 1 to 64"},
    {"overflowing target", "target = 99999999999999999999\n", "1:10: target must be a whole"},
    {"crowd", "next_wave_at = 65\n", "1:16: next_wave_at must be a whole number from 0 to 64"},
    {"wide", "size = 129 4\n", "1:8: size must be two whole numbers 3..128"},
    {"huge colour", "wall_color = 1e39 0 0\n", "1:14: wall_color must be three numbers 0..1"},
};

// Two messages are told apart: inf, nan and 1e999 are refused as not being usable numbers, while
// 3e38 and 1e-30 are finite and positive and so get the range message. Each case is a single
// header line, so its range must be checked before the missing fields are.
TEST(LevelMap, RejectsNumbersOutsideTheirRange) {
  for (const Malformed& c : kOutOfRange) {
    std::string error;
    auto m = ParseLevelMap(std::string(c.text) + "#####\n#S.e#\n#...#\n#####\n", "bad.map", error);
    EXPECT_FALSE(m.has_value()) << c.what;
    EXPECT_EQ(error.rfind(std::string("bad.map:") + c.error, 0), 0u)
        << c.what << ": got \"" << error << "\"";
  }
}

TEST(LevelMap, ReadsFlightsAndWallsOfEachHeight) {
  // A two-cell flight of stairs up to the platform in the north, a one-cell ramp up to the one
  // in the east, a tall outer wall on the west and a low wall.
  const char* text =
      "name = Heights\nsize = 8 6\ntarget = 1\ncell = 2\nwall_height = 3\n"
      "low_wall_height = 0.8\nmap:\n"
      "########\n"
      "Whhh...#\n"
      "W.s..rh#\n"
      "W.s.w..#\n"
      "WS..e..#\n"
      "########\n";
  std::string error;
  auto m = ParseLevelMap(text, "heights.map", error);
  ASSERT_TRUE(m.has_value()) << error;
  // The header gives no tall wall height, so it follows from wall_height: 3 * 1.5 = 4.5.
  EXPECT_FLOAT_EQ(m->tallWallHeight, 4.5f) << "by default a storey and a half above the walls";
  EXPECT_FLOAT_EQ(m->lowWallHeight, 0.8f);
  EXPECT_FLOAT_EQ(scenes::WallHeightOf(*m, 'W'), 4.5f);
  EXPECT_FLOAT_EQ(scenes::WallHeightOf(*m, 'w'), 0.8f);
  EXPECT_FLOAT_EQ(scenes::WallHeightOf(*m, '.'), 0.f);
  // Three slope cells make two runs, because the two 's' cells in one column join into a single
  // flight.
  ASSERT_EQ(m->slopes.size(), 2u);
  // Runs are ordered by their foot, not by the first cell met: the stairs' upper cell (2, 2) is
  // read before the ramp at (5, 2), but their foot is one row lower, at (2, 3).
  const scenes::SlopeRun& ramp = m->slopes[0];  // its foot comes first in reading order
  EXPECT_EQ(glm::ivec2(ramp.x, ramp.y), glm::ivec2(5, 2));
  EXPECT_EQ(ramp.dir, glm::ivec2(1, 0));
  EXPECT_EQ(ramp.length, 1);
  EXPECT_FALSE(ramp.steps);
  const scenes::SlopeRun& stairs = m->slopes[1];
  EXPECT_EQ(glm::ivec2(stairs.x, stairs.y), glm::ivec2(2, 3)) << "the foot is the far end";
  // The direction points uphill from the foot, and y grows downwards, so a climb to the north is
  // -1.
  EXPECT_EQ(stairs.dir, glm::ivec2(0, -1));
  EXPECT_EQ(stairs.length, 2);
  EXPECT_TRUE(stairs.steps);
}

// Flights that lead nowhere, or two ways, or too steeply; walls out of range or in the wrong
// place: each refused at its line and column.
const Malformed kBadHeights[] = {
    {"stairs to nowhere", "map:\n#####\n#Ss.#\n#.e.#\n#####\n",
     "8:3: stairs 's' lead to no platform ('h')"},
    {"ramp between two platforms", "map:\n#####\n#hrh#\n#Se.#\n#####\n",
     "8:3: ramp 'r' lead to platforms on 2 sides"},
    {"a corner of a platform", "map:\n#####\n#hhS#\n#hse#\n#####\n",
     "9:3: stairs 's' lead to platforms on 2 sides"},
    {"a column of stairs across another", "map:\n#####\n#Sh.#\n#sse#\n#####\n",
     "9:2: stairs 's' lead to no platform"},
    {"too steep", "platform_height = 3\nmap:\n#####\n#Sh.#\n#.se#\n#####\n",
     "10:3: stairs 's' climb 3 over 1 cell, steeper than 45 degrees"},
    {"low wall on the edge", "map:\n#####\n#S.ew\n#...#\n#####\n",
     "8:5: the map's edge must be wall ('#' or 'W')"},
    {"low wall to step over", "low_wall_height = 0.4\nmap:\n#####\n#S.e#\n#.w.#\n#####\n",
     "6:19: low_wall_height must be from 0.6 to 1.2, found 0.4"},
    {"tall wall out of sight", "tall_wall_height = 21\nmap:\n#####\n#S.e#\n#...#\n#####\n",
     "6:20: tall_wall_height must be from 1 to 20"},
};

TEST(LevelMap, RejectsBadFlightsAndWalls) {
  for (const Malformed& c : kBadHeights) {
    std::string error;
    auto m = ParseLevelMap(std::string(kHeader) + c.text, "bad.map", error);
    EXPECT_FALSE(m.has_value()) << c.what;
    EXPECT_EQ(error.rfind(std::string("bad.map:") + c.error, 0), 0u)
        << c.what << ": got \"" << error << "\"";
  }
}

// A grid of the largest size, walled, with `spawns` cells of 'e' from the top left.
std::string BigMap(int spawns) {
  const int side = scenes::kMaxMapSide;
  std::string text = "name = Big\nsize = " + std::to_string(side) + " " + std::to_string(side) +
                     "\ntarget = 1\ncell = 2\nwall_height = 3\nmap:\n";
  for (int y = 0; y < side; ++y) {
    std::string row(size_t(side), '.');
    row.front() = row.back() = '#';
    if (y == 0 || y == side - 1) row.assign(size_t(side), '#');
    // The count carries over from row to row until it runs out. The outer rows are skipped and x
    // stays inside the side walls, so no spawn breaks the edge.
    for (int x = 1; x < side - 1 && y > 0 && y < side - 1 && spawns > 0; ++x, --spawns)
      row[x] = 'e';
    // Placed last so that it replaces any 'e' already there. With few spawns the row above the
    // bottom wall is still empty and none is lost.
    if (y == side - 2) row[1] = 'S';
    text += row + "\n";
  }
  return text;
}

// Tests both sides of the limit: a grid filled with spawns is refused at the first one too many,
// and a map holding exactly kMaxSpawns loads with all of them.
TEST(LevelMap, SpawnsAreBoundedAndTheFaultIsPlaced) {
  std::string error;
  auto full = ParseLevelMap(BigMap(scenes::kMaxMapSide * scenes::kMaxMapSide), "big.map", error);
  EXPECT_FALSE(full.has_value());
  // The 65th spawn is column 66 of the first row inside the wall (line 8).
  EXPECT_EQ(error.rfind("big.map:8:66: more than 64 enemy spawns", 0), 0u) << error;
  auto most = ParseLevelMap(BigMap(scenes::kMaxSpawns), "big.map", error);
  ASSERT_TRUE(most.has_value()) << error;
  EXPECT_EQ(int(most->spawns.size()), scenes::kMaxSpawns);
}

// The parser accepts this map because its two spawns cover its own target of 2. Whether that suits
// the mission is a separate check, made with the mission's number.
TEST(LevelMap, AMapMustSupplyItsMissionsKillTarget) {
  std::string error;
  auto m = ParseLevelMap(
      "# pos 3\nname = X\nsize = 5 4\ncell = 2\ntarget = 2\nwall_height = 3\n"
      "map:\n#####\n#Se.#\n#.e.#\n#####\n",
      "three.map", error);
  ASSERT_TRUE(m.has_value()) << error;
  EXPECT_TRUE(scenes::CheckKillTarget(*m, 2, error)) << error;
  EXPECT_FALSE(scenes::CheckKillTarget(*m, 10, error));
  EXPECT_EQ(error, "three.map:5:1: target = 2, but the mission asks for 10 kills");
}

}  // namespace
