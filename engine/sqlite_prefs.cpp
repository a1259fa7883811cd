// SqlitePrefs: the game's save file. One SQLite database in WAL mode with synchronous=FULL,
// so a write that returned is on disk even if the process is killed right after.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "engine/prefs.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr int kKindInt = 0;
constexpr int kKindString = 1;

// Files SQLite keeps beside the store; they move with it when it is put aside.
constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

void Warn(const std::string& line) {
  std::fprintf(stderr, "prefs: %s\n", line.c_str());
}

std::string ErrorText(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs one statement that needs no parameters; false (and `error` set) when it fails.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  if (error) *error = msg ? msg : ErrorText(db);
  sqlite3_free(msg);
  return false;
}

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(base, ec))) return true;
  for (const char* s : kSiblingSuffixes)
    if (fs::exists(fs::symlink_status(base + s, ec))) return true;
  return false;
}

// "<path>.broken-<stamp>", with a counter when that name is taken: an earlier aside file is
// never replaced.
std::string AsideName(const std::string& path) {
  std::string base = path + ".broken-" + LocalStamp();
  if (!AnyExists(base)) return base;
  for (int n = 1;; ++n) {
    std::string candidate = base + "-" + std::to_string(n);
    if (!AnyExists(candidate)) return candidate;
  }
}

// What opening an existing file found.
enum class Verdict { kGood, kBroken, kFailed };

struct Checked {
  Verdict verdict = Verdict::kFailed;
  sqlite3* db = nullptr;  // open only when kGood
  std::string reason;
};

// A lock held by another process says nothing about the file's content.
bool IsTransient(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

// The prefs table must have exactly our four columns, with the key as primary key.
bool TableLooksRight(sqlite3* db, std::string* reason, int* rc) {
  sqlite3_stmt* st = nullptr;
  *rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
  if (*rc != SQLITE_OK) {
    *reason = ErrorText(db);
    return false;
  }
  int columns = 0;
  bool keyIsPrimary = false, ok = true;
  while ((*rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto text = [&](int i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    std::string name = text(1);
    ++columns;
    if (name == "key") {
      keyIsPrimary = sqlite3_column_int(st, 5) == 1;
    } else if (name != "kind" && name != "ival" && name != "sval") {
      ok = false;
    }
  }
  if (*rc != SQLITE_DONE) {
    *reason = ErrorText(db);
    sqlite3_finalize(st);
    return false;
  }
  *rc = SQLITE_OK;
  sqlite3_finalize(st);
  if (columns == 0) {
    *reason = "it has no prefs table";
    return false;
  }
  if (!ok || columns != 4 || !keyIsPrimary) {
    *reason = "its prefs table has the wrong columns";
    return false;
  }
  return true;
}

// Opens an existing file and checks it is a store without writing to it: no checkpoint on
// close, so a broken file and its WAL stay exactly as found.
Checked CheckExisting(const std::string& path) {
  Checked out;
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (!ec && !fs::is_regular_file(status)) {
    out.verdict = Verdict::kBroken;
    out.reason = "it is not a regular file";
    return out;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  auto fail = [&](std::string reason) {
    out.verdict = IsTransient(rc) ? Verdict::kFailed : Verdict::kBroken;
    out.reason = std::move(reason);
    sqlite3_close_v2(db);
    return out;
  };
  if (rc != SQLITE_OK) return fail(ErrorText(db));
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Any read reports "file is not a database" for foreign bytes.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(ErrorText(db));
  rc = sqlite3_step(st);
  int64_t objects = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(ErrorText(db));

  // An empty database is what an interrupted first creation leaves: nothing to lose.
  if (objects > 0) {
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(ErrorText(db));
    std::string first;
    int rows = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (rows++ == 0) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        first = t ? reinterpret_cast<const char*>(t) : "";
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(ErrorText(db));
    if (rows != 1 || first != "ok") return fail("integrity check failed: " + first);

    std::string reason;
    if (!TableLooksRight(db, &reason, &rc)) return fail(reason);
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out.verdict = Verdict::kGood;
  out.db = db;
  return out;
}

// Moves the file and its siblings to `aside`; false if the main file could not be moved.
bool MoveAside(const std::string& path, const std::string& aside, std::string* error) {
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  for (const char* s : kSiblingSuffixes) {
    std::string from = path + s;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, aside + s, ec);
    if (ec) Warn("could not move \"" + from + "\" aside: " + ec.message());
  }
  return true;
}

}  // namespace

struct SqlitePrefs::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  int depth = 0;      // nested BeginTransaction calls not yet closed
  bool open = false;  // an SQL transaction really is in progress

  ~Impl() {
    for (sqlite3_stmt* st : {get, has, put, all, begin, commit, rollback}) sqlite3_finalize(st);
    // Closing with a transaction still open rolls it back.
    sqlite3_close_v2(db);
  }

  // Pragmas, table and statements; false (with `error`) if the store cannot be used.
  bool Prepare(std::string* error) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr) != SQLITE_OK) {
      *error = ErrorText(db);
      return false;
    }
    std::string mode;
    if (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      mode = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    if (mode != "wal") {
      *error = "could not switch to WAL mode: " + ErrorText(db);
      return false;
    }
    if (!Exec(db, "PRAGMA synchronous=FULL", error)) return false;
    if (!Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
              "kind INTEGER NOT NULL, ival INTEGER, sval TEXT)",
              error))
      return false;
    struct {
      sqlite3_stmt** slot;
      const char* sql;
    } statements[] = {
        {&get, "SELECT kind, ival, sval FROM prefs WHERE key = ?1"},
        {&has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&put,
         "INSERT INTO prefs(key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4) ON CONFLICT(key) "
         "DO UPDATE SET kind = excluded.kind, ival = excluded.ival, sval = excluded.sval"},
        {&all, "SELECT key, kind, ival, sval FROM prefs ORDER BY key"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (auto& s : statements) {
      if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) !=
          SQLITE_OK) {
        *error = ErrorText(db);
        return false;
      }
    }
    return true;
  }

  // Steps a statement that returns no rows and resets it; the result code.
  int Run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
  }

  void BindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  }

  static std::string ColumnText(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i)))
             : std::string();
  }

  static int32_t ColumnInt(sqlite3_stmt* st, int i) {
    int64_t v = sqlite3_column_int64(st, i);
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
  }

  // Hands the row of `key` (kind, ival, sval) to the callback; a missing key calls nothing.
  template <typename F>
  void Read(std::string_view key, F&& onRow) {
    BindKey(get, key);
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW)
      onRow(get);
    else if (rc != SQLITE_DONE)
      Warn("could not read \"" + std::string(key) + "\": " + ErrorText(db));
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
  }

  void Write(std::string_view key, int kind, int32_t ival, std::string_view sval) {
    BindKey(put, key);
    sqlite3_bind_int(put, 2, kind);
    if (kind == kKindInt) {
      sqlite3_bind_int(put, 3, ival);
      sqlite3_bind_null(put, 4);
    } else {
      sqlite3_bind_null(put, 3);
      sqlite3_bind_text(put, 4, sval.data(), int(sval.size()), SQLITE_TRANSIENT);
    }
    if (Run(put) == SQLITE_DONE) return;
    Warn("could not save \"" + std::string(key) + "\": " + ErrorText(db));
    // Some errors end the transaction on their own; later writes then commit one by one.
    if (open && sqlite3_get_autocommit(db)) {
      Warn("the open transaction was rolled back after the failed write");
      open = false;
    }
  }
};

SqlitePrefs::SqlitePrefs(std::unique_ptr<Impl> impl, std::string path)
    : impl_(std::move(impl)), path_(std::move(path)) {}

SqlitePrefs::~SqlitePrefs() = default;

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path) {
  auto cannot = [&](const std::string& why) {
    Warn("cannot open a store at \"" + path + "\": " + why);
    return nullptr;
  };
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) return cannot("cannot create folder \"" + parent.string() + "\": " + ec.message());
  }

  auto impl = std::make_unique<Impl>();
  std::string quarantined;
  if (fs::exists(fs::symlink_status(path, ec))) {
    Checked found = CheckExisting(path);
    if (found.verdict == Verdict::kFailed) return cannot(found.reason);
    if (found.verdict == Verdict::kGood) {
      impl->db = found.db;
    } else {
      std::string aside = AsideName(path);
      std::string error;
      if (!MoveAside(path, aside, &error))
        return cannot("it is not a readable store (" + found.reason +
                      ") and could not be moved aside: " + error);
      Warn("\"" + path + "\" is not a readable store (" + found.reason + "); moved it to \"" +
           aside + "\" and started a fresh store");
      quarantined = aside;
    }
  }
  if (!impl->db) {
    int rc = sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) return cannot(ErrorText(impl->db));
  }
  std::string error;
  if (!impl->Prepare(&error)) return cannot(error);

  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(std::move(impl), path));
  store->quarantined_ = std::move(quarantined);
  return store;
}

int32_t SqlitePrefs::GetInt(std::string_view key) {
  int32_t value = 0;
  impl_->Read(key, [&](sqlite3_stmt* st) {
    if (sqlite3_column_int(st, 0) == kKindInt) value = Impl::ColumnInt(st, 1);
  });
  return value;
}

void SqlitePrefs::SetInt(std::string_view key, int32_t value) {
  impl_->Write(key, kKindInt, value, {});
}

std::string SqlitePrefs::GetString(std::string_view key) {
  std::string value;
  impl_->Read(key, [&](sqlite3_stmt* st) {
    if (sqlite3_column_int(st, 0) == kKindString) value = Impl::ColumnText(st, 2);
  });
  return value;
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  impl_->Write(key, kKindString, 0, value);
}

bool SqlitePrefs::HasKey(std::string_view key) {
  impl_->BindKey(impl_->has, key);
  int rc = sqlite3_step(impl_->has);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Warn("could not read \"" + std::string(key) + "\": " + ErrorText(impl_->db));
  sqlite3_reset(impl_->has);
  sqlite3_clear_bindings(impl_->has);
  return rc == SQLITE_ROW;
}

void SqlitePrefs::BeginTransaction() {
  if (impl_->depth++ > 0) return;
  impl_->open = impl_->Run(impl_->begin) == SQLITE_DONE;
  if (!impl_->open)
    Warn("could not begin a transaction: " + ErrorText(impl_->db) +
         "; writes will be saved one by one");
}

void SqlitePrefs::CommitTransaction() {
  if (impl_->depth == 0) return;
  if (--impl_->depth > 0 || !impl_->open) return;
  impl_->open = false;
  if (impl_->Run(impl_->commit) != SQLITE_DONE) {
    Warn("could not commit a transaction: " + ErrorText(impl_->db) + "; its writes are lost");
    impl_->Run(impl_->rollback);
  }
}

void SqlitePrefs::RollbackTransaction() {
  if (impl_->depth == 0) return;
  impl_->depth = 0;
  if (!impl_->open) return;
  impl_->open = false;
  if (impl_->Run(impl_->rollback) != SQLITE_DONE)
    Warn("could not roll back a transaction: " + ErrorText(impl_->db));
}

std::vector<PrefEntry> SqlitePrefs::All() {
  std::vector<PrefEntry> out;
  sqlite3_stmt* st = impl_->all;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    PrefEntry e;
    e.key = Impl::ColumnText(st, 0);
    if (sqlite3_column_int(st, 1) == kKindString)
      e.value = Impl::ColumnText(st, 3);
    else
      e.value = Impl::ColumnInt(st, 2);
    out.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) Warn("could not list the store: " + ErrorText(impl_->db));
  sqlite3_reset(st);
  return out;
}

}  // namespace engine
