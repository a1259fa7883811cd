// SqlitePrefs: the game's save file. One SQLite database in WAL mode with synchronous=FULL,
// so a write that returned is on disk even if the process is killed right after.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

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
  std::string reason;     // for the log
  std::string words;      // kFailed: plain words for the player
};

// Only these codes say the bytes themselves are bad; anything else (permission, read-only,
// full disk, I/O error, a lock) says nothing about the content, and the save must stay put.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What the file system says when SQLite only knows an I/O error: a read-only or full disk.
std::string ProbeDisk(const std::string& path) {
  if (path.empty()) return "";
  std::string folder = fs::path(path).parent_path().string();
  struct statvfs v {};
  if (statvfs(folder.empty() ? "." : folder.c_str(), &v) != 0) return "";
  if (v.f_flag & ST_RDONLY) return "the disk is read-only";
  if (v.f_bavail == 0) return "the disk is full";
  return "";
}

// The permission the game lacks on the save or its folder, or "" when it lacks none.
std::string MissingPermission(const std::string& path) {
  if (path.empty()) return "";
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (access(folder.c_str(), X_OK) != 0)
    return "permission denied: the game may not open the save's folder";
  if (access(path.c_str(), F_OK) == 0) {
    if (access(path.c_str(), R_OK) != 0) return "permission denied: the game may not read the save";
    if (access(path.c_str(), W_OK) != 0) return "the save is read-only";
  }
  if (access(folder.c_str(), W_OK) != 0) return "the save's folder is read-only";
  return "";
}

// Which permission is missing, when the system said "permission denied" or SQLite found the
// save read-only.
std::string NoAccess(const std::string& path, bool readOnly) {
  std::string found = MissingPermission(path);
  if (!found.empty()) return found;
  return readOnly ? "the save is read-only" : "permission denied";
}

// Plain words for why a call on the save at `path` failed, for the player and the log.
std::string Describe(int rc, int sysErrno, const std::string& path) {
  if (rc == SQLITE_READONLY_DBMOVED) return "the save was moved or deleted while in use";
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return NoAccess(path, true);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program is using the save";
    case SQLITE_NOMEM:
      return "out of memory";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return NoAccess(path, false);
    default:
      break;
  }
  switch (sysErrno) {
    case EACCES:
    case EPERM:
      return NoAccess(path, false);
    case EROFS:
      return "the disk is read-only";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    default:
      break;
  }
  int primary = rc & 0xff;
  if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return sqlite3_errstr(rc);
  if (std::string disk = ProbeDisk(path); !disk.empty()) return disk;
  if (std::string missing = MissingPermission(path); !missing.empty()) return missing;
  return primary == SQLITE_IOERR ? "disk I/O error" : "the save cannot be opened";
}

// Describe() for the last failure on `db`, with SQLite's own words after it.
std::string DescribeFailure(sqlite3* db, int rc, const std::string& path) {
  std::string words = Describe(rc, db ? sqlite3_system_errno(db) : 0, path);
  std::string detail = ErrorText(db);
  return detail == words ? words : words + " (" + detail + ")";
}

// The one rule for what a row holds, used by every read and by dumps: kind 0 is an integer
// (clamped to 32 bits), kind 1 a string; any other kind holds nothing this version can read,
// so its key reads as never written. Columns: kind, ival, sval from `first` on.
std::optional<std::variant<int32_t, std::string>> RowValue(sqlite3_stmt* st, int first) {
  int kind = sqlite3_column_int(st, first);
  if (kind == kKindInt) {
    int64_t v = sqlite3_column_int64(st, first + 1);
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
  }
  if (kind == kKindString) {
    const unsigned char* t = sqlite3_column_text(st, first + 2);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           size_t(sqlite3_column_bytes(st, first + 2)))
             : std::string();
  }
  return std::nullopt;
}

std::string ColumnText(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i)))
           : std::string();
}

// Steps a listing "SELECT kind, ival, sval, key ..." to its end; false on a failed step.
bool ListRows(sqlite3_stmt* st, std::vector<PrefEntry>* out) {
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key = ColumnText(st, 3);
    if (auto v = RowValue(st, 0)) {
      out->push_back(PrefEntry{std::move(key), std::move(*v)});
    } else {
      Warn("key \"" + key + "\" holds a kind this version cannot read (" +
           std::to_string(sqlite3_column_int(st, 0)) + "); it reads as never written");
    }
  }
  return rc == SQLITE_DONE;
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
    std::string name = ColumnText(st, 1);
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
// close, so a file and its WAL stay exactly as found unless it is kept open as good.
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
  auto finish = [&](Verdict verdict, std::string reason, std::string words = "") {
    out.verdict = verdict;
    out.reason = std::move(reason);
    out.words = std::move(words);
    sqlite3_close_v2(db);
    return out;
  };
  // A failed call: damage only when SQLite says the bytes are bad.
  auto fail = [&]() {
    rc = db ? sqlite3_extended_errcode(db) : rc;
    if (IsDamage(rc)) return finish(Verdict::kBroken, ErrorText(db));
    return finish(Verdict::kFailed, DescribeFailure(db, rc, path),
                  Describe(rc, db ? sqlite3_system_errno(db) : 0, path));
  };
  if (rc != SQLITE_OK) return fail();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Any read reports "file is not a database" for foreign bytes.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail();
  rc = sqlite3_step(st);
  int64_t objects = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail();

  // An empty database is what an interrupted first creation leaves: nothing to lose.
  if (objects > 0) {
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail();
    std::string first;
    int rows = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (rows++ == 0) first = ColumnText(st, 0);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail();
    if (rows != 1 || first != "ok")
      return finish(Verdict::kBroken, "integrity check failed: " + first);

    std::string reason;
    if (!TableLooksRight(db, &reason, &rc)) {
      if (rc == SQLITE_OK) return finish(Verdict::kBroken, reason);
      return fail();
    }
  }
  // SQLite opens a file it may not write read-only without saying so; every write would fail.
  if (sqlite3_db_readonly(db, "main") == 1)
    return finish(Verdict::kFailed, Describe(SQLITE_READONLY, 0, path),
                  Describe(SQLITE_READONLY, 0, path));
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out.verdict = Verdict::kGood;
  out.db = db;
  return out;
}

// "file:" URI of `path` with the query `query`; every byte SQLite could read as syntax is
// escaped.
std::string FileUri(const std::string& path, const char* query) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += char(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + query;
}

// Reads every row of the save at `path` opened read-only with the URI `query`; false (reason
// in `why`) if it cannot.
bool ReadRows(const std::string& path, const char* query, std::vector<PrefEntry>* out,
              std::string* why) {
  std::string name = FileUri(path, query);
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  sqlite3_stmt* st = nullptr;
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    rc = sqlite3_prepare_v2(db, "SELECT kind, ival, sval, key FROM prefs ORDER BY key", -1, &st,
                            nullptr);
  }
  bool ok = rc == SQLITE_OK && ListRows(st, out);
  if (!ok) *why = DescribeFailure(db, db ? sqlite3_extended_errcode(db) : rc, path);
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return ok;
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
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  int depth = 0;      // nested BeginTransaction calls not yet closed
  bool open = false;  // an SQL transaction really is in progress
  std::string path;
  WriteHealth health;
  struct stat file {};  // the file the connection has open, to notice it being moved
  struct stat wal {};   // its write-ahead log as last seen
  bool fileKnown = false;
  bool walKnown = false;
  std::string displaced;  // why this session's writes no longer reach `path`, once they do not

  ~Impl() { Close(); }

  void Close() {
    for (sqlite3_stmt** st : {&get, &put, &all, &begin, &commit, &rollback}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    // Closing with a transaction still open rolls it back.
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // Remembers which file `path` names now; the store follows that file from here on.
  void NoteFile() {
    fileKnown = stat(path.c_str(), &file) == 0;
    NoteWal();
  }

  // The side file the connection writes into, so only that one is ever removed.
  void NoteWal() { walKnown = stat((path + "-wal").c_str(), &wal) == 0; }

  // After a write landed: if the save was deleted or moved away while the game runs, the
  // connection still writes into the old file, which nobody will open again, and leaves its
  // log beside the path, where it would be read into whatever file comes there next. Copies
  // the whole store back to its path so nothing of this session is lost. A different file put
  // in the save's place is never written over: the session goes on in a copy beside it, and
  // the notice says so.
  void FollowFile() {
    if (!fileKnown || !displaced.empty() || open || depth > 0) return;
    struct stat now {};
    bool replaced = stat(path.c_str(), &now) == 0;
    if (replaced && now.st_dev == file.st_dev && now.st_ino == file.st_ino) {
      NoteWal();
      return;
    }
    if (!replaced && errno != ENOENT) return;
    std::string copy = path + ".restore-" + std::to_string(getpid());
    std::error_code ec;
    fs::remove(copy, ec);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(st, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
      fs::remove(copy, ec);
      Displace("the save was moved or replaced while the game ran and could not be copied: " +
               ErrorText(db));
      return;
    }
    Close();
    // The old connection's log and index belong to a file that is gone from the path.
    struct stat w {};
    if (walKnown && stat((path + "-wal").c_str(), &w) == 0 && w.st_dev == wal.st_dev &&
        w.st_ino == wal.st_ino) {
      fs::remove(path + "-wal", ec);
      fs::remove(path + "-shm", ec);
    }
    // link() never replaces a file that appeared meanwhile.
    bool placed = false;
    if (!replaced) {
      placed = link(copy.c_str(), path.c_str()) == 0;
      if (placed)
        fs::remove(copy, ec);
      else if (errno != EEXIST)  // a file system without hard links
        placed = rename(copy.c_str(), path.c_str()) == 0;
    }
    std::string opened = placed ? path : copy;
    std::string detail;
    if (sqlite3_open_v2(opened.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        Prepare(&detail) != SQLITE_OK) {
      // Nothing better is left than an empty store in memory; the copy stays on disk.
      Close();
      sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
      Prepare(&detail);
      Displace(
          "the save was moved or replaced while the game ran; this session's progress "
          "is in \"" +
          copy + "\", which could not be opened");
      return;
    }
    if (!placed) {
      Displace(
          "another file took the save's place while the game ran; it is left as it is "
          "and this session's progress goes to \"" +
          copy + "\"");
      return;
    }
    NoteFile();
    Warn("the save \"" + path + "\" was moved or deleted while the game ran; wrote it again");
  }

  void Displace(const std::string& why) {
    displaced = why;
    health = {false, why, path};
    Warn(why + " (\"" + path + "\")");
  }

  // Pragmas, table and statements; the failing code (detail in `error`), or SQLITE_OK.
  int Prepare(std::string* error) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    auto failed = [&](const std::string& what) {
      int rc = sqlite3_extended_errcode(db);
      *error = what + DescribeFailure(db, rc, path);
      return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    };
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr) != SQLITE_OK)
      return failed("");
    std::string mode;
    if (sqlite3_step(st) == SQLITE_ROW) mode = ColumnText(st, 0);
    sqlite3_finalize(st);
    if (mode != "wal") return failed("could not switch to WAL mode: ");
    std::string detail;
    if (!Exec(db, "PRAGMA synchronous=FULL", &detail)) return failed("");
    if (!Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
              "kind INTEGER NOT NULL, ival INTEGER, sval TEXT)",
              &detail))
      return failed("");
    struct {
      sqlite3_stmt** slot;
      const char* sql;
    } statements[] = {
        {&get, "SELECT kind, ival, sval FROM prefs WHERE key = ?1"},
        {&put,
         "INSERT INTO prefs(key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4) ON CONFLICT(key) "
         "DO UPDATE SET kind = excluded.kind, ival = excluded.ival, sval = excluded.sval"},
        {&all, "SELECT kind, ival, sval, key FROM prefs ORDER BY key"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (auto& s : statements) {
      if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) !=
          SQLITE_OK)
        return failed("");
    }
    return SQLITE_OK;
  }

  // Steps a statement that returns no rows and resets it; the result code.
  int Run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
  }

  // Notes whether a write reached the disk; the first failure after a good spell is logged.
  void Record(int rc) {
    if (!displaced.empty()) return;
    if (rc == SQLITE_DONE || rc == SQLITE_OK) {
      if (!health.saving) Warn("writes to \"" + path + "\" work again");
      health = {};
      return;
    }
    health = {false, Describe(rc, sqlite3_system_errno(db), path), path};
  }

  void BindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  }

  // The value stored under `key` by the one row rule; nullopt when there is none to read.
  std::optional<std::variant<int32_t, std::string>> Read(std::string_view key) {
    BindKey(get, key);
    std::optional<std::variant<int32_t, std::string>> value;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW)
      value = RowValue(get, 0);
    else if (rc != SQLITE_DONE)
      Warn("could not read \"" + std::string(key) + "\": " + ErrorText(db));
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return value;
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
    int rc = Run(put);
    // Inside a transaction a write is only on disk at the commit, which records it.
    if (rc == SQLITE_DONE) {
      if (!open) {
        Record(rc);
        FollowFile();
      }
      return;
    }
    Record(rc);
    Warn("could not save \"" + std::string(key) + "\" to \"" + path +
         "\": " + DescribeFailure(db, rc, path));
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

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path, std::string* why) {
  std::error_code ec;
  auto cannot = [&](const std::string& reason, const std::string& detail) {
    bool kept = fs::exists(fs::symlink_status(path, ec));
    Warn("cannot use the save \"" + path + "\": " + detail +
         (kept ? "; it was left exactly as it is" : ""));
    if (why) *why = reason;
    return nullptr;
  };
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) {
      std::string words = Describe(SQLITE_CANTOPEN, ec.value(), path);
      return cannot(words, "cannot create its folder \"" + parent.string() + "\": " + ec.message());
    }
  }

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  std::string quarantined;
  bool existed = fs::exists(fs::symlink_status(path, ec));
  if (ec && ec != std::errc::no_such_file_or_directory) {
    std::string words = Describe(SQLITE_CANTOPEN, ec.value(), path);
    return cannot(words, words + " (" + ec.message() + ")");
  }
  if (existed) {
    Checked found = CheckExisting(path);
    if (found.verdict == Verdict::kFailed) return cannot(found.words, found.reason);
    if (found.verdict == Verdict::kGood) {
      impl->db = found.db;
    } else {
      std::string aside = AsideName(path);
      std::string error;
      if (!MoveAside(path, aside, &error))
        return cannot(
            "the damaged save could not be moved aside",
            "it is damaged (" + found.reason + ") and could not be moved aside: " + error);
      Warn("\"" + path + "\" is damaged (" + found.reason + "); moved it to \"" + aside +
           "\" and started a fresh store");
      quarantined = aside;
    }
  }
  // Siblings that were there before this call are never removed by it.
  bool hadSibling[std::size(kSiblingSuffixes)];
  for (size_t i = 0; i < std::size(kSiblingSuffixes); ++i)
    hadSibling[i] = fs::exists(fs::symlink_status(path + kSiblingSuffixes[i], ec));
  bool creating = !impl->db;
  // Takes back what this call made, so a failed first creation leaves no empty store behind.
  auto undoCreation = [&] {
    if (!creating) return;
    impl.reset();
    if (fs::file_size(path, ec) == 0 && !ec) fs::remove(path, ec);
    for (size_t i = 0; i < std::size(kSiblingSuffixes); ++i)
      if (!hadSibling[i]) fs::remove(path + kSiblingSuffixes[i], ec);
  };
  if (creating) {
    int rc = sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string detail = DescribeFailure(impl->db, rc, path);
      std::string words = Describe(rc, impl->db ? sqlite3_system_errno(impl->db) : 0, path);
      undoCreation();
      return cannot(words, detail);
    }
  }
  std::string detail;
  if (int rc = impl->Prepare(&detail); rc != SQLITE_OK) {
    std::string words = Describe(rc, sqlite3_system_errno(impl->db), path);
    undoCreation();
    return cannot(words, detail);
  }

  impl->NoteFile();
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(std::move(impl), path));
  store->quarantined_ = std::move(quarantined);
  return store;
}

std::optional<std::vector<PrefEntry>> SqlitePrefs::ReadWithoutWriting(const std::string& path,
                                                                      std::string* why) {
  std::error_code ec;
  bool exists = fs::exists(fs::status(path, ec));
  if (ec && ec != std::errc::no_such_file_or_directory) {
    *why = Describe(SQLITE_CANTOPEN, ec.value(), path) + " (" + ec.message() + ")";
    return std::nullopt;
  }
  std::vector<PrefEntry> rows;
  if (!exists) return rows;
  // Without a WAL the file alone is the whole save, and an immutable open reads it without
  // locks or side files (a read-only folder allows nothing else). With one, a read-only
  // connection replays it; failing that, the file alone is better than nothing.
  auto walSize = fs::file_size(path + "-wal", ec);
  bool hasWal = !ec && walSize > 0;
  if (hasWal) {
    if (ReadRows(path, "mode=ro", &rows, why)) return rows;
    Warn("could not read \"" + path + "-wal\" (" + *why + "); its latest changes are left out");
    rows.clear();
  }
  if (ReadRows(path, "immutable=1", &rows, why)) return rows;
  return std::nullopt;
}

int32_t SqlitePrefs::GetInt(std::string_view key) {
  auto v = impl_->Read(key);
  auto* i = v ? std::get_if<int32_t>(&*v) : nullptr;
  return i ? *i : 0;
}

void SqlitePrefs::SetInt(std::string_view key, int32_t value) {
  impl_->Write(key, kKindInt, value, {});
}

std::string SqlitePrefs::GetString(std::string_view key) {
  auto v = impl_->Read(key);
  auto* t = v ? std::get_if<std::string>(&*v) : nullptr;
  return t ? std::move(*t) : std::string();
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  impl_->Write(key, kKindString, 0, value);
}

bool SqlitePrefs::HasKey(std::string_view key) {
  return impl_->Read(key).has_value();
}

void SqlitePrefs::BeginTransaction() {
  if (impl_->depth++ > 0) return;
  int rc = impl_->Run(impl_->begin);
  impl_->open = rc == SQLITE_DONE;
  if (!impl_->open) {
    impl_->Record(rc);
    Warn("could not begin a transaction: " + DescribeFailure(impl_->db, rc, path_) +
         "; writes will be saved one by one");
  }
}

void SqlitePrefs::CommitTransaction() {
  if (impl_->depth == 0) return;
  if (--impl_->depth > 0 || !impl_->open) return;
  impl_->open = false;
  int rc = impl_->Run(impl_->commit);
  impl_->Record(rc);
  if (rc == SQLITE_DONE) impl_->FollowFile();
  if (rc != SQLITE_DONE) {
    Warn("could not commit a transaction to \"" + path_ +
         "\": " + DescribeFailure(impl_->db, rc, path_) + "; its writes are lost");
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
  if (!ListRows(impl_->all, &out)) Warn("could not list the store: " + ErrorText(impl_->db));
  sqlite3_reset(impl_->all);
  return out;
}

WriteHealth SqlitePrefs::writeHealth() const {
  return impl_->health;
}

}  // namespace engine
