/*
 * Feeds arbitrary bytes to the parsers, the level builder, the script driver and the preference
 * store, then checks what comes back through Expect. A refused input is a normal result: the entry
 * returns 0, after checking the error's file prefix where the parser gives one. World, clock, log,
 * BuilderMap and the scratch folder outlive a call, since many inputs run in one process. So the
 * entries that play a level or script start from FreshWorld and end with ResetWorld, and those
 * that inject a clock for themselves return to the system clock at the end.
 */
#include "fuzz/entries.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "app/settings.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/hooks.h"
#include "kit/physics.h"
#include "kit/player.h"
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
  const fs::path dir = ScratchDir() / "store";
  std::error_code ec;
  // Removing the whole folder also clears side files of an earlier database; an old table would
  // make CREATE TABLE fail.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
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
    // A repeated key replaces the earlier row, so the last one wins.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, ival, sval) VALUES (?,?,?,?)",
                       -1, &put, nullptr);
    for (int row = 0; row < 24 && !in.empty(); ++row) {
      std::string key = in.Chunk(24);
      sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      BindAny(put, 2, in, false);
      BindAny(put, 3, in, true);
      BindAny(put, 4, in, true);
      // The result is ignored on purpose of no check: SQLite stores a NaN real as NULL, so kind
      // can still violate NOT NULL, and that row is simply not inserted.
      sqlite3_step(put);
      sqlite3_reset(put);
    }
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(put);
    sqlite3_close(db);
  }
  std::string why;
  // Read before Open, so the dump sees the file exactly as written above.
  auto dumped = engine::SqlitePrefs::ReadWithoutWriting(path, &why);
  auto store = engine::SqlitePrefs::Open(path, &why);
  // Either reader may refuse the file; listings are compared only when both accept it.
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
  // Closes the store before its folder is deleted.
  store.reset();
  engine::Log::Clear();
  fs::remove_all(dir, ec);
  return 0;
}

}  // namespace fuzz
