#include "fuzz/entries.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "app/options.h"
#include "app/settings.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/hooks.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "kit/touch/touch_controls.h"
#include "scenes/level_builder.h"
#include "scenes/level_map.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// The abort is what libFuzzer reports as a crash, keeping the input; returning an error code would
// not mark it.
[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what.c_str());
  std::abort();
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Broken(what);
}

std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A string shorter than the prefix compares unequal, so an empty error message fails the check.
bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// A folder of this process's own for files the readers need on disk; emptied on exit.
const fs::path& ScratchDir() {
  static const fs::path dir = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps fuzzers running side by side from overwriting each other's script and
    // database.
    fs::path d = base / ("outpost-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(ScratchDir(), ec);
    });
    return d;
  }();
  return dir;
}

// An empty folder `name` inside the scratch folder, for one input's files.
fs::path FreshScratch(const char* name) {
  const fs::path dir = ScratchDir() / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

// A quiet, empty world: no scenes, a store in memory, an injected clock.
void FreshWorld() {
  // The fixed seed and fixed date make an input behave the same when replayed, and the in-memory
  // store keeps values of one run out of the next.
  engine::ResetWorld();
  engine::Time::Reset();
  engine::Input::Reset();
  engine::Log::Clear();
  engine::Random::Seed(1);
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
  engine::Clock::Inject(engine::DateTime::FromCivil(2026, 1, 1, 10, 0, 0));
  kit::InstallHooks(nullptr);
}

// Advances the engine by a sixtieth of a second. Only the input hook is set; automation and render
// stay empty, as in RunFrame's default argument.
void Frame() {
  engine::FrameCallbacks cb;
  cb.pollEvents = [] { engine::Input::BeginFrame(); };
  engine::RunFrame(1.0 / 60.0, cb);
}

}  // namespace

int LevelMapInput(const uint8_t* data, size_t size) {
  std::string error;
  auto map = scenes::ParseLevelMap(Text(data, size), "fuzz.map", error);
  if (!map) {
    Expect(StartsWith(error, "fuzz.map:"), "a rejected map names its file: " + error);
    return 0;
  }
  const scenes::LevelMap& m = *map;
  // The shape is checked before the cells: the row checks below compare against these bounds, and
  // At is asked for the start only after them.
  Expect(m.width >= 3 && m.width <= scenes::kMaxMapSide && m.height >= 3 &&
             m.height <= scenes::kMaxMapSide,
         "the grid size is bounded");
  Expect(int(m.rows.size()) == m.height, "one row per grid line");
  for (const std::string& r : m.rows) Expect(int(r.size()) == m.width, "rows are as wide");
  Expect(int(m.spawns.size()) >= m.target && int(m.spawns.size()) <= scenes::kMaxSpawns,
         "spawns reach the target and stay bounded");
  Expect(std::isfinite(m.cellSize) && m.cellSize >= 1.f && m.cellSize <= 8.f, "cell in range");
  Expect(std::isfinite(m.wallHeight) && std::isfinite(m.platformHeight) &&
             std::isfinite(m.waveDelay) && m.waveDelay >= 1.f,
         "heights and delays are numbers");
  Expect(m.At(m.startX, m.startY) == 'S', "the start is an 'S'");
  for (int target : {1, 3, 10, 25, 64}) {
    bool ok = scenes::CheckKillTarget(m, target, error);
    Expect(ok || StartsWith(error, "fuzz.map:"), "a map that falls short names its file");
  }
  return 0;
}

namespace {
// Carries the parsed map to BuildFuzzScene, which is registered as a plain function and receives
// nothing but the scene.
scenes::LevelMap& BuilderMap() {
  static scenes::LevelMap map;
  return map;
}
void BuildFuzzScene(engine::Scene&) {
  engine::GameObject::Create("PhysicsWorld")->AddComponent<kit::PhysicsWorld>();
  auto* level = engine::GameObject::Create("levels0");
  scenes::BuildLevel(level, BuilderMap(), 3);
  // LevelBuilderInput relies on the level being hidden here: it checks that first and then shows
  // it.
  level->SetActive(false);
  kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
}
}  // namespace

int LevelBuilderInput(const uint8_t* data, size_t size) {
  std::string error;
  auto map = scenes::ParseLevelMap(Text(data, size), "fuzz.map", error);
  if (!map) return 0;
  FreshWorld();
  // Must be filled before the load below, because the scene function builds from it.
  BuilderMap() = std::move(*map);
  engine::SceneManager::Register("FuzzLevel", BuildFuzzScene);
  engine::SceneManager::LoadImmediately("FuzzLevel");
  // Find is expected to miss an inactive object, so a null result is the right one here; the
  // hidden level is reached through the root list instead.
  engine::GameObject* level = engine::GameObject::Find("levels0");
  engine::GameObject* hidden = nullptr;
  for (engine::GameObject* r : engine::SceneManager::RootObjects())
    if (r->name() == "levels0") hidden = r;
  Expect(level == nullptr && hidden != nullptr, "the level object waits hidden");
  // Showing the level comes before looking up its start, as Find would not see a hidden one.
  hidden->SetActive(true);
  engine::GameObject* start = engine::GameObject::Find("StartingPoint");
  Expect(start != nullptr, "a shown level has its StartingPoint");
  glm::vec3 p = start->transform().position();
  Expect(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "the start is a place");
  if (kit::PlayerCharacter* player = kit::PlayerCharacter::Current())
    player->transform().SetPosition(p);
  // The first frame covers Awake, Start and the first Update; the later ones run after that
  // frame's deferred destruction.
  for (int i = 0; i < 4; ++i) Frame();
  engine::ResetWorld();
  return 0;
}

int SettingsInput(const uint8_t* data, size_t size) {
  std::string error;
  auto s = app::ParseSettings(Text(data, size), "fuzz.toml", error);
  if (!s) Expect(StartsWith(error, "fuzz.toml:"), "a rejected file names its file: " + error);
  engine::Log::Clear();
  return 0;
}

int ScriptInput(const uint8_t* data, size_t size) {
  FreshWorld();
  const fs::path path = ScratchDir() / "script.txt";
  {
    // The enclosing block closes the stream, so the whole script is on disk before the driver
    // loads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  app::Driver driver;
  app::RegisterAllCommands(driver);
  // A script that does not load is accepted. The cap of 200 steps ends scripts that would never
  // finish.
  if (driver.Load(path.string()))
    for (int step = 0; step < 200 && !driver.finished(); ++step) driver.Step();
  // Whatever the script did to the clock, it still reads as a date.
  Expect(engine::DateTime::ParseIso(engine::Clock::Now().ToIso()).has_value(),
         "the clock stays within the calendar");
  engine::ResetWorld();
  engine::Clock::UseSystem();
  return 0;
}

int DateTimeInput(const uint8_t* data, size_t size) {
  const std::string text = Text(data, size);
  if (auto t = engine::DateTime::ParseIso(text)) {
    // Values are compared, not texts, so an input may be spelled differently from what ToIso
    // writes.
    auto back = engine::DateTime::ParseIso(t->ToIso());
    Expect(back && *back == *t, "ISO text round-trips: " + t->ToIso());
  }
  for (const engine::Culture& c : engine::Culture::All())
    if (auto t = c.ParseGeneral(text)) {
      auto back = c.ParseGeneral(c.FormatGeneral(*t));
      Expect(back && *back == *t, c.name + " text round-trips: " + c.FormatGeneral(*t));
    }
  // The first bytes as hours to move the clock by, as `clock +H` does.
  double hours = 0;
  // Up to eight bytes become the raw bits of a double, and missing ones stay zero. The result may
  // be NaN, infinite or huge, and the year check below must still hold. On a little-endian machine
  // 00 00 00 00 00 00 F0 3F is 1.0, so Move gets 3600.
  std::memcpy(&hours, data, std::min(size, sizeof hours));
  engine::Clock::Inject(engine::DateTime::FromCivil(2026, 1, 1, 10, 0, 0));
  engine::Clock::Move(hours * 3600.0);
  engine::Clock::AdvanceInjected(hours);
  const engine::DateTime now = engine::Clock::Now();
  Expect(now.year() >= 1 && now.year() <= 9999, "the clock stays within the calendar");
  for (const engine::Culture& c : engine::Culture::All())
    Expect(c.ParseGeneral(c.FormatGeneral(now)).has_value(), "what is written reads back");
  engine::Clock::UseSystem();
  return 0;
}

namespace {

// Reads the fuzz input as a stream of small fields; past its end everything reads as zero.
class Bytes {
 public:
  Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  // At the end the position stays put, so a row cut short is completed with zeros.
  uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
  bool empty() const { return i_ >= n_; }
  std::string Chunk(size_t most) {
    size_t len = std::min<size_t>(Byte() % (most + 1), n_ - std::min(i_, n_));
    std::string s(reinterpret_cast<const char*>(d_ + i_), len);
    i_ += len;
    return s;
  }
  // The first byte is the highest: seven zeros and then 5 give 5, while a lone 5 at the end of the
  // input gives 5 shifted left by 56 bits.
  int64_t Int() {
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v = (v << 8) | Byte();
    return int64_t(v);
  }
  double Real() {
    uint64_t v = uint64_t(Int());
    double r;
    std::memcpy(&r, &v, sizeof r);
    return r;
  }

 private:
  const uint8_t* d_;
  size_t n_, i_ = 0;
};

// Binds one value of a type the input chooses: integer, real, text, blob or null.
void BindAny(sqlite3_stmt* st, int col, Bytes& in, bool allowNull) {
  // Without null the remainder stops at 3, so the default case is unreachable. Byte 9 picks null
  // when allowed (9 % 5 = 4) and a real otherwise (9 % 4 = 1).
  switch (in.Byte() % (allowNull ? 5 : 4)) {
    case 0:
      // About half the integers fall in 0 to 3, values that eight random bytes would almost never
      // form.
      sqlite3_bind_int64(st, col, in.Byte() < 128 ? in.Byte() % 4 : in.Int());
      break;
    case 1:
      sqlite3_bind_double(st, col, in.Real());
      break;
    case 2: {
      std::string s = in.Chunk(40);
      // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the string dies at
      // the end of this case, before the statement is stepped.
      sqlite3_bind_text(st, col, s.data(), int(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case 3: {
      std::string s = in.Chunk(40);
      sqlite3_bind_blob(st, col, s.data(), int(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default:
      sqlite3_bind_null(st, col);
  }
}

// Compares by position, so both listings must also agree on order.
bool SameEntries(const std::vector<engine::PrefEntry>& a, const std::vector<engine::PrefEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
  return true;
}

}  // namespace

int StoreValuesInput(const uint8_t* data, size_t size) {
  // The store reads a file: rows the input chooses are written into one with SQLite itself,
  // in the store's own table, then read back through the store as the game and the dump do.
  const fs::path dir = FreshScratch("store");
  std::error_code ec;
  const std::string path = (dir / "prefs.sqlite").string();
  Bytes in(data, size);
  {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Broken("cannot make a scratch database");
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                 "ival INTEGER, sval TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, ival, sval) VALUES (?,?,?,?)",
                       -1, &put, nullptr);
    for (int row = 0; row < 24 && !in.empty(); ++row) {
      std::string key = in.Chunk(24);
      sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      BindAny(put, 2, in, false);
      BindAny(put, 3, in, true);
      BindAny(put, 4, in, true);
      sqlite3_step(put);
      sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
  }
  std::string why;
  auto dumped = engine::SqlitePrefs::ReadWithoutWriting(path, &why);
  auto store = engine::SqlitePrefs::Open(path, &why);
  if (store) {
    std::vector<engine::PrefEntry> all = store->All();
    for (const engine::PrefEntry& e : all) {
      Expect(store->HasKey(e.key), "a listed key exists: " + e.key);
      if (auto* i = std::get_if<int32_t>(&e.value))
        Expect(store->GetInt(e.key) == *i, "the game reads what the listing shows: " + e.key);
      else
        Expect(store->GetString(e.key) == std::get<std::string>(e.value),
               "the game reads what the listing shows: " + e.key);
    }
    if (dumped) Expect(SameEntries(*dumped, all), "the dump and the game read the same values");
  }
  store.reset();
  engine::Log::Clear();
  fs::remove_all(dir, ec);
  return 0;
}

int CommandLineInput(const uint8_t* data, size_t size) {
  // NUL bytes split the input into arguments, as the kernel hands them over.
  std::vector<std::string> args{"outpost"};
  std::string arg;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += char(data[i]);
    }
  }
  if (size > 0 && args.size() < 64) args.push_back(arg);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string error;
  auto o = app::ParseOptions(int(args.size()), argv.data(), error);
  if (!o) {
    Expect(!error.empty(), "a refused command line says why");
    return 0;
  }
  // The options that take a value, and where each lands: the last one given wins.
  struct Valued {
    const char* flag;
    const std::string* field;  // null for those turned into numbers or choices
  };
  const Valued valued[] = {
      {"--data-dir", &o->dataDir}, {"--assets", &o->assets},
      {"--script", &o->script},    {"--screenshot", &o->screenshot},
      {"--clock", &o->clock},      {"--culture", &o->culture},
      {"--ads", nullptr},          {"--frames", nullptr},
      {"--seed", nullptr},
  };
  std::vector<std::string> last(std::size(valued));
  for (size_t i = 1; i < args.size(); ++i)
    for (size_t k = 0; k < std::size(valued); ++k)
      if (args[i] == valued[k].flag) {
        Expect(i + 1 < args.size() && !args[i + 1].empty(), "a value is never missing or empty");
        last[k] = args[++i];
        break;
      }
  for (size_t k = 0; k < std::size(valued); ++k)
    if (valued[k].field)
      Expect(*valued[k].field == last[k], std::string(valued[k].flag) + " arrives as given");
  Expect(o->frames >= -1 && o->frames <= 1000000000, "--frames is bounded");
  Expect(!o->demo || o->headless, "the demo runs headless");
  Expect(!app::ResolveDataDir(o->dataDir).empty(), "there is always a data folder");
  return 0;
}

int TouchLayoutInput(const uint8_t* data, size_t size) {
  auto layout = kit::ParseTouchLayout(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!layout) return 0;
  for (const auto& [name, place] : layout->places) {
    Expect(std::isfinite(place.centre.x) && std::isfinite(place.centre.y),
           "a control's place is a number: " + name);
    Expect(place.radius >= kit::TouchControls::kMinRadius &&
               place.radius <= kit::TouchControls::kMaxRadius,
           "a control's size is in range: " + name);
  }
  // What the settings file keeps reads back, and once written it stays as written.
  const std::string written = kit::TouchLayoutText(*layout);
  auto back = kit::ParseTouchLayout(written);
  Expect(back.has_value(), "the written layout reads back: " + written);
  Expect(back->leftHanded == layout->leftHanded && back->places.size() == layout->places.size(),
         "the written layout has the same controls: " + written);
  Expect(kit::TouchLayoutText(*back) == written, "a written layout stays as written: " + written);
  return 0;
}

namespace {

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80                 ? 1
                 : c >= 0xC2 && c <= 0xDF ? 2
                 : (c >> 4) == 0xE        ? 3
                 : c >= 0xF0 && c <= 0xF4 ? 4
                                          : 0;
    if (len == 0 || i + len > s.size()) return false;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
      const unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (n & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

size_t CodePoints(const std::string& s) {
  return engine::DecodeUtf8(s).size();
}

}  // namespace

int TextTypingInput(const uint8_t* data, size_t size) {
  const std::string text = Text(data, size);
  const std::vector<char32_t> points = engine::DecodeUtf8(text);
  Expect(points.size() <= text.size(), "never more code points than bytes");
  std::string back;
  for (char32_t cp : points) {
    Expect(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF), "every code point is a character");
    back += engine::EncodeUtf8(cp);
  }
  Expect(ValidUtf8(back), "what is decoded encodes as valid UTF-8");
  if (ValidUtf8(text)) Expect(back == text, "valid UTF-8 decodes and encodes back as it was");

  // Typing into a focused field: the first byte is its limit in code points (0: none); then
  // byte 0x01 is a backspace, 0x02 the end of editing, and the bytes between are typed pieces.
  FreshWorld();
  engine::GameObject* obj = engine::GameObject::Create("name");
  auto* shown = engine::GameObject::Create("Text", obj)->AddComponent<engine::Text>();
  engine::GameObject* hint = engine::GameObject::Create("Placeholder", obj);
  auto* hintText = hint->AddComponent<engine::Text>();
  auto* field = obj->AddComponent<engine::InputField>();
  field->textComponent = shown;
  field->placeholder = hintText;
  field->characterLimit = size ? data[0] % 24 : 0;
  std::string ended;
  field->AddEndEditListener("_SetPlayerName(string)", [&](const std::string& t) { ended = t; });
  field->Press();
  Expect(engine::EventSystem::focused() == field, "a pressed field takes the typing");
  bool allValid = true;
  auto check = [&] {
    const std::string& now = field->text();
    Expect(shown->text == now, "the field shows what it holds");
    Expect(hint->activeSelf() == now.empty(), "the hint shows exactly while it is empty");
    if (field->characterLimit)
      Expect(CodePoints(now) <= field->characterLimit, "the limit holds: " + now);
    if (allValid) Expect(ValidUtf8(now), "typing valid text keeps it valid");
  };
  std::string piece;
  for (size_t i = 1; i <= size; ++i) {
    const uint8_t b = i < size ? data[i] : 0x02;
    if (b != 0x01 && b != 0x02) {
      piece += char(b);
      continue;
    }
    if (!piece.empty()) {
      allValid = allValid && ValidUtf8(piece);
      engine::EventSystem::TextInput(piece);
      piece.clear();
      check();
    }
    if (b == 0x01) {
      const std::string before = field->text();
      engine::EventSystem::Backspace();
      Expect(before.empty() || field->text().size() < before.size(), "a backspace takes away");
      Expect(before.compare(0, field->text().size(), field->text()) == 0,
             "a backspace takes from the end only");
      if (!before.empty())
        Expect(CodePoints(field->text()) + 1 == CodePoints(before),
               "a backspace takes one character");
      check();
    } else if (i < size) {
      engine::EventSystem::Submit();
      Expect(ended == field->text(), "the end of editing hands over the text");
      field->Press();
    }
  }
  engine::ResetWorld();
  return 0;
}

namespace {

// SQLite's full integrity check (index against table too) on a copy of the bytes of its own.
bool PassesIntegrityCheck(const fs::path& copy, const std::string& bytes) {
  {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  sqlite3* db = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* first = sqlite3_column_text(st, 0);
      ok = first && std::string(reinterpret_cast<const char*>(first)) == "ok" &&
           sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  std::error_code ec;
  fs::remove(copy, ec);
  return ok;
}

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int SaveFileInput(const uint8_t* data, size_t size) {
  // The bytes are the save file itself: read as --dump-prefs and a read-only save do, then
  // opened as the game opens it.
  const fs::path dir = FreshScratch("save");
  std::error_code ec;
  const fs::path path = dir / "prefs.sqlite";
  const std::string bytes = Text(data, size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  const bool sound = PassesIntegrityCheck(dir / "copy.sqlite", bytes);
  std::string why;
  auto read = engine::SqlitePrefs::ReadWithoutWriting(path.string(), &why);
  Expect(read || !why.empty(), "a save that cannot be read says why");
  Expect(FileBytes(path) == bytes, "reading without writing leaves the file as it was");

  why.clear();
  auto store = engine::SqlitePrefs::Open(path.string(), &why);
  if (!store) {
    Expect(!why.empty(), "a save that cannot be used says why");
    Expect(FileBytes(path) == bytes, "a save that cannot be used is left as it was");
  } else {
    if (!store->quarantinedPath().empty()) {
      Expect(FileBytes(store->quarantinedPath()) == bytes, "a damaged save is moved aside whole");
      Expect(store->All().empty(), "a fresh store starts in its place");
    }
    // The store's damage check is SQLite's full one, so a save it uses has an index that
    // matches its table, and every reader agrees on it.
    std::vector<engine::PrefEntry> all = store->All();
    Expect(sound || !store->quarantinedPath().empty(),
           "a save failing the full check is put aside");
    for (const engine::PrefEntry& e : all) {
      Expect(store->HasKey(e.key), "a listed key exists: " + e.key);
      if (auto* i = std::get_if<int32_t>(&e.value))
        Expect(store->GetInt(e.key) == *i, "the game reads what the listing shows: " + e.key);
      else
        Expect(store->GetString(e.key) == std::get<std::string>(e.value),
               "the game reads what the listing shows: " + e.key);
    }
    if (read && sound && store->quarantinedPath().empty())
      Expect(SameEntries(*read, all), "the dump and the game read the same values");
    store->SetInt("FUZZ_WRITE", 7);
    if (store->writeHealth().saving)
      Expect(store->GetInt("FUZZ_WRITE") == 7, "a write that reached the disk reads back");
  }
  store.reset();
  engine::Log::Clear();
  fs::remove_all(dir, ec);
  return 0;
}

}  // namespace fuzz
