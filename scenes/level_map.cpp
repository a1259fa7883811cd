#include "scenes/level_map.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/number_text.h"
#include "engine/text_file.h"

namespace scenes {

namespace {

// A header key: where its value goes, whether a map must give it, and the range a number
// must lie in (a cell of 1e-30 or a wall of 3e38 would load and make a level nobody can play).
enum class Kind { Text, Int, Float, Color, Size };
// Only Int and Float keys use min and max. Color and Size carry their own limits in HeaderLine,
// and Text has none.
struct HeaderKey {
  const char* key;
  Kind kind;
  bool required;
  double min = 0, max = 0;
};
// A new key needs an entry here and, unless its kind is Size, a matching branch in TargetFor,
// since HeaderLine writes through the pointer for that kind without testing it.
const HeaderKey kHeaderKeys[] = {
    {"name", Kind::Text, true},
    {"size", Kind::Size, true},
    {"target", Kind::Int, true, 1, kMaxSpawns},
    {"cell", Kind::Float, true, 1, 8},
    {"wall_height", Kind::Float, true, 1, 20},
    {"tall_wall_height", Kind::Float, false, 1, 20},
    {"low_wall_height", Kind::Float, false, 0.6, 1.2},
    {"platform_height", Kind::Float, false, 0.3, 10},
    {"wall", Kind::Text, false},
    {"floor", Kind::Text, false},
    {"cover", Kind::Text, false},
    {"tall_cover", Kind::Text, false},
    {"tall_cover_shape", Kind::Text, false},
    {"wall_top", Kind::Text, false},
    {"roof", Kind::Text, false},
    {"platform", Kind::Text, false},
    {"wall_color", Kind::Color, false},
    {"floor_color", Kind::Color, false},
    {"cover_color", Kind::Color, false},
    {"tall_cover_color", Kind::Color, false},
    {"platform_color", Kind::Color, false},
    {"next_wave_at", Kind::Int, false, 0, kMaxSpawns},
    {"wave_delay", Kind::Float, false, 1, 600},
};

// Where each key's value lands in the map.
struct Target {
  // For a known key one of these four is set, and it must agree with the key's Kind. TargetFor
  // fills them by position, so their order matters.
  std::string* text = nullptr;
  int* integer = nullptr;
  float* number = nullptr;
  glm::vec3* color = nullptr;
};
// The pointers lead into `m` and are good only while that map stays in place. "size" gets an empty
// Target because HeaderLine writes width and height itself.
Target TargetFor(LevelMap& m, std::string_view key) {
  if (key == "name") return {&m.name};
  if (key == "target") return {nullptr, &m.target};
  if (key == "next_wave_at") return {nullptr, &m.nextWaveAt};
  if (key == "cell") return {nullptr, nullptr, &m.cellSize};
  if (key == "wall_height") return {nullptr, nullptr, &m.wallHeight};
  if (key == "tall_wall_height") return {nullptr, nullptr, &m.tallWallHeight};
  if (key == "low_wall_height") return {nullptr, nullptr, &m.lowWallHeight};
  if (key == "platform_height") return {nullptr, nullptr, &m.platformHeight};
  if (key == "wave_delay") return {nullptr, nullptr, &m.waveDelay};
  if (key == "wall") return {&m.wallTexture};
  if (key == "floor") return {&m.floorTexture};
  if (key == "cover") return {&m.coverTexture};
  if (key == "tall_cover") return {&m.tallCoverTexture};
  if (key == "tall_cover_shape") return {&m.tallCoverShape};
  if (key == "wall_top") return {&m.wallTop};
  if (key == "roof") return {&m.roof};
  if (key == "platform") return {&m.platformTexture};
  if (key == "wall_color") return {nullptr, nullptr, nullptr, &m.wallColor};
  if (key == "floor_color") return {nullptr, nullptr, nullptr, &m.floorColor};
  if (key == "cover_color") return {nullptr, nullptr, nullptr, &m.coverColor};
  if (key == "tall_cover_color") return {nullptr, nullptr, nullptr, &m.tallCoverColor};
  if (key == "platform_color") return {nullptr, nullptr, nullptr, &m.platformColor};
  return {};
}

// '0' is left out on purpose of the wave rule: digits become wave numbers, and those start at 1.
constexpr std::string_view kGridChars = "#.cChlSeE123456789Wwsr";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The words are views into `s`, not copies. A run of blanks counts as one separator, so "24   18"
// still gives two words.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // j equals i only when trailing blanks ran to the end; the test keeps an empty word out of the
    // list.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ParseIntWord(std::string_view w, int& out) {
  long long v = 0;
  // The limit of one billion either way fits an int, so the narrowing below can't overflow. On
  // failure `out` keeps its old value.
  if (!engine::ParseWholeNumber(w, v) || v < -1000000000LL || v > 1000000000LL) return false;
  out = int(v);
  return true;
}

// A finite decimal number; each key's range is checked before it is narrowed to a float.
bool ParseFloatWord(std::string_view w, double& out) {
  return engine::ParseDecimalNumber(w, out);
}

// A number for messages, as short as it reads ("8", "0.3").
std::string Shown(double v) {
  std::ostringstream s;
  // The classic locale keeps '.' as the decimal point whatever the global locale is. The stream's
  // default six significant digits also hide float noise: 1.6f widened to double prints as "1.6".
  s.imbue(std::locale::classic());
  s << v;
  return s.str();
}

// Keeps references to the caller's file name and error string, so both must outlive it. The error
// is written only when something fails.
class Parser {
 public:
  Parser(const std::string& file, std::string& error) : file_(file), error_(error) {}

  // Returns false so that the bool methods can report and leave in one statement; Parse calls it
  // and then returns nullopt. Line and column must already count from 1.
  bool Fail(int line, int column, const std::string& what) {
    error_ = file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
    return false;
  }

  // One `key = value` line of the header.
  // `lead` is how many blanks the line had before `text`, for the columns.
  bool HeaderLine(LevelMap& m, std::string_view text, int lead, int line,
                  std::vector<std::string>& seen) {
    // The first '=' splits the line, so a value may itself contain '='.
    size_t eq = text.find('=');
    if (eq == std::string_view::npos)
      return Fail(line, lead + 1, "expected `key = value` or `map:` in the header");
    std::string_view key = Trim(text.substr(0, eq));
    std::string_view value = Trim(text.substr(eq + 1));
    // A '#' after the value starts a comment, except in the name.
    if (key != "name")
      if (size_t hash = value.find('#'); hash != std::string_view::npos)
        value = Trim(value.substr(0, hash));
    // Finds where the value begins, for error columns. In "cell = 2.0" with no leading blanks, '='
    // is at index 5 and the value at 7, giving column 8. With no value, the column lands just past
    // the text.
    size_t v = eq + 1;
    while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
    const int valueColumn = lead + int(v) + 1;
    const HeaderKey* hk = nullptr;
    for (const HeaderKey& k : kHeaderKeys)
      if (key == k.key) hk = &k;
    if (!hk) return Fail(line, lead + 1, "unknown header field \"" + std::string(key) + "\"");
    // `seen` also tells Parse which required keys are absent and whether tall_wall_height needs
    // its derived default.
    if (std::find(seen.begin(), seen.end(), key) != seen.end())
      return Fail(line, lead + 1, "header field \"" + std::string(key) + "\" given twice");
    seen.emplace_back(key);
    // Catches a value that was nothing but a '#' comment too, as that has been cut off by now.
    if (value.empty()) return Fail(line, valueColumn, std::string(key) + " has no value");
    Target t = TargetFor(m, key);
    auto words = Words(value);
    switch (hk->kind) {
      case Kind::Text:
        *t.text = std::string(value);
        return true;
      case Kind::Int: {
        int v = 0;
        if (words.size() != 1 || !ParseIntWord(words[0], v) || v < hk->min || v > hk->max)
          return Fail(line, valueColumn,
                      std::string(key) + " must be a whole number from " + Shown(hk->min) + " to " +
                          Shown(hk->max));
        *t.integer = v;
        // Kept so that CheckKillTarget can point at this line long after parsing.
        if (key == "target") m.targetLine = line;
        return true;
      }
      case Kind::Float: {
        double v = 0;
        // Written as !(v > 0) rather than v <= 0 so that a NaN would be refused as well.
        if (words.size() != 1 || !ParseFloatWord(words[0], v) || !(v > 0))
          return Fail(line, valueColumn, std::string(key) + " must be a number above 0");
        // Compared as double on purpose: 1.2 narrowed to float is about 1.20000005, which would
        // exceed low_wall_height's upper limit of 1.2.
        if (v < hk->min || v > hk->max)
          return Fail(line, valueColumn,
                      std::string(key) + " must be from " + Shown(hk->min) + " to " +
                          Shown(hk->max) + ", found " + std::string(words[0]));
        *t.number = float(v);
        return true;
      }
      case Kind::Color: {
        double c[3];
        // Tested before the loop so that words[i] is read only when there are exactly three words.
        bool ok = words.size() == 3;
        for (int i = 0; ok && i < 3; ++i)
          ok = ParseFloatWord(words[i], c[i]) && c[i] >= 0 && c[i] <= 1;
        if (!ok) return Fail(line, valueColumn, std::string(key) + " must be three numbers 0..1");
        *t.color = glm::vec3(float(c[0]), float(c[1]), float(c[2]));
        return true;
      }
      case Kind::Size:
        // The numbers go straight into the map, even if a later test fails; that is harmless
        // because Parse then discards the map.
        if (words.size() != 2 || !ParseIntWord(words[0], m.width) ||
            !ParseIntWord(words[1], m.height) || m.width < 3 || m.height < 3 ||
            m.width > kMaxMapSide || m.height > kMaxMapSide)
          return Fail(line, valueColumn,
                      "size must be two whole numbers 3.." + std::to_string(kMaxMapSide) +
                          " (columns rows)");
        return true;
    }
    return true;
  }

  std::optional<LevelMap> Parse(std::string_view text) {
    LevelMap m;
    m.file = file_;
    std::vector<std::string_view> lines;
    size_t pos = 0;
    // Text ending in a newline leaves pos equal to the size, and the last round then adds no extra
    // line: "a\nb\n" gives two lines, and empty text gives none.
    while (pos <= text.size()) {
      size_t nl = text.find('\n', pos);
      if (nl == std::string_view::npos) {
        if (pos < text.size()) lines.push_back(text.substr(pos));
        break;
      }
      lines.push_back(text.substr(pos, nl - pos));
      pos = nl + 1;
    }
    for (auto& l : lines)
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);

    // Header.
    std::vector<std::string> seen;
    size_t i = 0;
    // Zero means not found, since real line numbers start at 1.
    int mapLine = 0;
    for (; i < lines.size(); ++i) {
      std::string_view t = Trim(lines[i]);
      if (t.empty() || t.front() == '#') continue;
      if (t == "map:") {
        mapLine = int(i) + 1;
        // The break skips the loop's own increment, so this moves `i` to the first grid row. From
        // here on, `i` is that row's index from 0, and row y is on line i + y + 1.
        ++i;
        break;
      }
      const int lead = int(lines[i].find_first_not_of(" \t"));
      if (!HeaderLine(m, t, lead, int(i) + 1, seen)) return std::nullopt;
    }
    if (mapLine == 0) {
      Fail(int(lines.size()) + 1, 1, "no `map:` line: the grid is missing");
      return std::nullopt;
    }
    // Checked once the whole header is read, so keys may come in any order, but before the grid,
    // which relies on width and height.
    for (const HeaderKey& k : kHeaderKeys)
      if (k.required && std::find(seen.begin(), seen.end(), k.key) == seen.end()) {
        Fail(mapLine, 1, std::string("missing header field \"") + k.key + "\"");
        return std::nullopt;
      }
    // Has to wait for the end of the header, because wall_height may come on any line. A wall of
    // 3.5 gives 5; one of 19 would give 20.5 and is held to 20.
    if (std::find(seen.begin(), seen.end(), "tall_wall_height") == seen.end())
      m.tallWallHeight = std::min(20.f, m.wallHeight + 1.5f);

    // Grid: the rows follow `map:` directly; trailing blank lines are allowed.
    size_t end = lines.size();
    while (end > i && Trim(lines[end - 1]).empty()) --end;
    int rowCount = int(end - i);
    if (rowCount != m.height) {
      int line = rowCount < m.height ? int(end) + 1 : int(i) + m.height + 1;
      Fail(line, 1,
           "the grid has " + std::to_string(rowCount) + " rows, the header's size says " +
               std::to_string(m.height));
      return std::nullopt;
    }
    bool haveStart = false;
    for (int y = 0; y < m.height; ++y) {
      std::string_view row = lines[i + y];
      int line = int(i) + y + 1;
      // Characters are checked before the row's width, so a stray one is named even in a row that
      // is also too short or too long. Both bounds are needed, as the width isn't confirmed yet.
      for (int x = 0; x < int(row.size()) && x < m.width; ++x) {
        char c = row[x];
        if (kGridChars.find(c) == std::string_view::npos) {
          // Bytes outside printable ASCII are shown in hex, so one byte of a multi-byte character
          // doesn't put broken text in the message.
          std::string shown = (c >= 0x20 && c < 0x7f) ? std::string(1, c) : "\\x" + Hex(c);
          Fail(line, x + 1, "unknown character '" + shown + "'");
          return std::nullopt;
        }
      }
      if (int(row.size()) != m.width) {
        // Points at the first missing or first extra cell: for a width of 24, a row of 22 gives
        // column 23 and a row of 26 gives column 25.
        int column = std::min(int(row.size()), m.width) + 1;
        Fail(line, column,
             "row has " + std::to_string(row.size()) + " cells, the header's size says " +
                 std::to_string(m.width) + " (rows must all be as wide)");
        return std::nullopt;
      }
      for (int x = 0; x < m.width; ++x) {
        char c = row[x];
        // Low walls 'w' don't count as an edge. A solid edge also means that platforms, slopes and
        // spawns have all four neighbours inside the grid.
        bool border = x == 0 || y == 0 || x == m.width - 1 || y == m.height - 1;
        if (border && c != '#' && c != 'W') {
          Fail(line, x + 1, "the map's edge must be wall ('#' or 'W')");
          return std::nullopt;
        }
        if (c == 'S') {
          if (haveStart) {
            Fail(line, x + 1,
                 "a second StartingPoint 'S' (the first is at line " +
                     std::to_string(int(i) + m.startY + 1) + ", column " +
                     std::to_string(m.startX + 1) + ")");
            return std::nullopt;
          }
          haveStart = true;
          m.startX = x;
          m.startY = y;
        } else if (c == 'e' || c == 'E' || (c >= '1' && c <= '9')) {
          SpawnCell s;
          s.x = x;
          s.y = y;
          // A digit's distance from '0' is its wave, so '3' gives 3. Raised spawns have only the
          // letter 'E' and therefore always arrive in wave 1.
          s.wave = (c == 'e' || c == 'E') ? 1 : c - '0';
          s.raised = c == 'E';
          // Tested before adding, so exactly kMaxSpawns are accepted and the next one fails.
          if (int(m.spawns.size()) == kMaxSpawns) {
            Fail(line, x + 1, "more than " + std::to_string(kMaxSpawns) + " enemy spawns");
            return std::nullopt;
          }
          m.spawns.push_back(s);
        }
      }
      // Copies the row, because `row` is a view into the caller's text, which may be gone once the
      // map is returned.
      m.rows.emplace_back(row);
    }
    if (!haveStart) {
      Fail(int(end) + 1, 1, "no StartingPoint 'S' in the grid");
      return std::nullopt;
    }
    // Climbing zones lean on a platform's side.
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        // Only the four straight neighbours count; a platform touching at a corner doesn't. A
        // platform cell holding a spawn, 'E', is as good as 'h'.
        if (m.At(x, y) != 'l') continue;
        if (!IsPlatform(m.At(x - 1, y)) && !IsPlatform(m.At(x + 1, y)) &&
            !IsPlatform(m.At(x, y - 1)) && !IsPlatform(m.At(x, y + 1))) {
          Fail(int(i) + y + 1, x + 1, "climbing zone 'l' touches no platform ('h')");
          return std::nullopt;
        }
      }
    if (!Slopes(m, int(i))) return std::nullopt;
    // Spawns of every wave, on the floor or raised, count toward the target.
    if (int(m.spawns.size()) < m.target) {
      Fail(mapLine, 1,
           "too few enemy spawns: " + std::to_string(m.spawns.size()) + " for a target of " +
               std::to_string(m.target));
      return std::nullopt;
    }
    return m;
  }

  // Each stair or ramp cell climbs toward the one platform its straight line of cells of the
  // same kind leads to; the flights are gathered by their foot. `firstRow` is the grid's first
  // line in the file.
  bool Slopes(LevelMap& m, int firstRow) {
    // North, east, south and west as grid steps; y grows southward because row 0 is the north
    // edge.
    const glm::ivec2 sides[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        const char c = m.At(x, y);
        if (!IsSlope(c)) continue;
        const std::string what = c == 's' ? "stairs 's'" : "ramp 'r'";
        glm::ivec2 dir{0, 0};
        int leads = 0;
        // Walks from the cell over its own kind until the character changes, then looks at what
        // stopped it. In a column h, s, s, '.', both stairs reach 'h' going north and '.' going
        // south, so north is their one direction. The walk always ends, because At gives '#'
        // outside the grid.
        for (glm::ivec2 d : sides) {
          glm::ivec2 p(x, y);
          while (m.At(p.x, p.y) == c) p += d;
          if (IsPlatform(m.At(p.x, p.y))) {
            dir = d;
            ++leads;
          }
        }
        if (leads == 0)
          return Fail(firstRow + y + 1, x + 1,
                      what + " lead to no platform ('h'): a straight line of them must end at one");
        if (leads > 1)
          return Fail(firstRow + y + 1, x + 1,
                      what + " lead to platforms on " + std::to_string(leads) +
                          " sides: which way they climb is unclear");
        // The cell behind belongs to the same flight, so its foot records the run; without this,
        // each cell would add a shorter run of its own. Stairs two cells wide give two runs, one
        // per lane.
        if (m.At(x - dir.x, y - dir.y) == c) continue;  // not the foot of its flight
        SlopeRun run;
        run.x = x;
        run.y = y;
        run.dir = dir;
        run.steps = c == 's';
        while (m.At(x + dir.x * run.length, y + dir.y * run.length) == c) ++run.length;
        // Rise over run: a height of 3 with cells of 2 is about 56.3 degrees over one cell and
        // 36.9 over two. The small allowance below lets a flight of exactly 45 degrees pass
        // despite rounding.
        const double degrees =
            std::atan2(double(m.platformHeight), double(run.length) * m.cellSize) * 180.0 /
            3.14159265358979;
        if (degrees > kMaxSlopeDegrees + 1e-4)
          return Fail(firstRow + y + 1, x + 1,
                      what + " climb " + Shown(m.platformHeight) + " over " +
                          std::to_string(run.length) + (run.length == 1 ? " cell" : " cells") +
                          ", steeper than " + Shown(kMaxSlopeDegrees) +
                          " degrees: make the flight longer or the platform lower");
        m.slopes.push_back(run);
      }
    return true;
  }

 private:
  static std::string Hex(char c) {
    const char* d = "0123456789abcdef";
    // Char may be signed, and a negative value would index before the digit table. Byte 0xe9 gives
    // 'e' (14) and '9'.
    unsigned char u = static_cast<unsigned char>(c);
    return {d[u >> 4], d[u & 15]};
  }
  const std::string& file_;
  std::string& error_;
};

}  // namespace

char LevelMap::At(int x, int y) const {
  // Treating the outside as wall lets callers look at neighbours without bounds checks. The limits
  // come from the stored rows, not from width and height.
  if (y < 0 || y >= int(rows.size()) || x < 0 || x >= int(rows[y].size())) return '#';
  return rows[y][x];
}

int LevelMap::waveCount() const {
  // This is the highest wave, not how many differ: spawns in waves 1 and 3 give 3.
  int n = 0;
  for (const SpawnCell& s : spawns) n = std::max(n, s.wave);
  return n;
}

bool IsWalkableFloor(char c) {
  // 'E' is missing because it stands on a platform; stairs and ramps are told apart by IsSlope.
  return c == '.' || c == 'l' || c == 'S' || c == 'e' || (c >= '1' && c <= '9');
}

bool IsPlatform(char c) {
  return c == 'h' || c == 'E';
}

bool IsSlope(char c) {
  return c == 's' || c == 'r';
}

float WallHeightOf(const LevelMap& map, char c) {
  if (c == '#') return map.wallHeight;
  if (c == 'W') return map.tallWallHeight;
  if (c == 'w') return map.lowWallHeight;
  return 0.f;
}

std::optional<LevelMap> ParseLevelMap(std::string_view text, const std::string& file,
                                      std::string& error) {
  Parser p(file, error);
  return p.Parse(text);
}

bool CheckKillTarget(const LevelMap& map, int killTarget, std::string& error) {
  // A map from ParseLevelMap already has at least `target` spawns, so once the targets match, the
  // spawn message can arise only for a map filled in some other way. `error` is untouched on
  // success.
  if (map.target == killTarget && int(map.spawns.size()) >= killTarget) return true;
  const std::string where = map.file + ":" + std::to_string(map.targetLine) + ":1: ";
  if (map.target != killTarget)
    error = where + "target = " + std::to_string(map.target) + ", but the mission asks for " +
            std::to_string(killTarget) + " kills";
  else
    error = where + "too few enemy spawns: " + std::to_string(map.spawns.size()) +
            " for the mission's " + std::to_string(killTarget) + " kills";
  return false;
}

std::optional<LevelMap> LoadLevelMap(const std::string& path, std::string& error) {
  // The largest grid with its header is well under the reader's cap; anything bigger is not a map.
  const engine::FileText file = engine::ReadTextFile(path);
  if (!file.ok()) {
    error = file.error;
    return std::nullopt;
  }
  return ParseLevelMap(file.text, path, error);
}

}  // namespace scenes
