// SqlitePrefs: the game's save file. One SQLite database in WAL mode with synchronous=FULL,
// so a write that returned is on disk even if the process is killed right after. One copy of
// the game writes it at a time (a flock on "<path>.lock"); writes that fail are kept in memory
// and saved once writing works again.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "engine/prefs.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;
// Once a write failed, later ones wait this little for a lock: they keep to memory instead.
constexpr int kFailingBusyTimeoutMs = 50;
// Any add beyond this saturates alike from every 32-bit value, and it keeps sums in range.
constexpr int64_t kAddRange = int64_t(1) << 33;
constexpr const char* kLockedWords = "the game is open in another window";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, ival INTEGER, sval TEXT)";

using Value = std::variant<int32_t, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;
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

constexpr const char* kReadOnlyFs = "the data folder is on a read-only file system";

std::string FolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// What is wrong with the save's folder itself (a file, missing, a loop of links), or "".
std::string FolderProblem(const std::string& path) {
  if (path.empty()) return "";
  std::string folder = FolderOf(path);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) {
    if (errno == ELOOP) return "the data folder is a loop of symbolic links";
    if (errno == ENOTDIR) return "the data folder's path runs through a file, not a folder";
    if (errno == ENOENT) {
      struct stat link {};
      if (lstat(folder.c_str(), &link) == 0) return "the data folder is a link to nothing";
      return "the data folder does not exist";
    }
    return "";
  }
  if (!S_ISDIR(st.st_mode)) return "the data folder is not a folder";
  return "";
}

// What the file system says when SQLite only knows an I/O error: a read-only or full disk.
// A file system without blocks (/proc, /sys) takes no files at all.
std::string ProbeDisk(const std::string& path) {
  if (path.empty()) return "";
  struct statvfs v {};
  if (statvfs(FolderOf(path).c_str(), &v) != 0) return "";
  if ((v.f_flag & ST_RDONLY) || v.f_blocks == 0) return kReadOnlyFs;
  if (v.f_bavail == 0) return "the disk is full";
  return "";
}

// The permission the game lacks on the save or its folder, or "" when it lacks none.
std::string MissingPermission(const std::string& path) {
  if (path.empty()) return "";
  if (!FolderProblem(path).empty()) return "";
  std::string folder = FolderOf(path);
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
  if (std::string folder = FolderProblem(path); !folder.empty()) return folder;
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
    case ENOTDIR:
    case ELOOP:
    case ENOENT:
    case EEXIST:
      if (std::string folder = FolderProblem(path); !folder.empty()) return folder;
      if (std::string disk = ProbeDisk(path); !disk.empty()) return disk;
      break;
    case EROFS:
      return kReadOnlyFs;
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    default:
      break;
  }
  int primary = rc & 0xff;
  if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return sqlite3_errstr(rc);
  if (std::string folder = FolderProblem(path); !folder.empty()) return folder;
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
    // The full check: the quick one does not hold the key index to the table, and a save whose
    // index alone is damaged would list keys that reading then denies.
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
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

// Takes "<lockPath>" with flock for as long as `*fd` stays open: 0, or the errno that kept it
// (EWOULDBLOCK: another copy of the game holds it). A lock file removed by its last holder
// while this one waited is not trusted: the file the path names now is taken instead.
int TakeLock(const std::string& lockPath, int* fd) {
#ifdef __EMSCRIPTEN__
  // The browser's C library has no flock; the page lets one tab at a time open a save.
  (void)lockPath;
  *fd = -1;
  return 0;
#else
  for (int attempt = 0; attempt < 8; ++attempt) {
    int f = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    int first = errno;
    if (f < 0 && (first == EACCES || first == EROFS))
      f = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (f < 0) return first;
    if (flock(f, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      if (e == ENOSYS || e == EINVAL || e == ENOTSUP) {  // a file system without locks
        *fd = f;
        return 0;
      }
      close(f);
      return e == EAGAIN ? EWOULDBLOCK : e;
    }
    struct stat held {};
    struct stat named {};
    if (fstat(f, &held) == 0 && stat(lockPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      *fd = f;
      return 0;
    }
    close(f);
  }
  return EWOULDBLOCK;
#endif
}

// True while `fd` is still the lock file at `lockPath`.
bool StillLocked(int fd, const std::string& lockPath) {
  struct stat held {};
  struct stat named {};
  return fd >= 0 && fstat(fd, &held) == 0 && stat(lockPath.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Gives the lock up; the file goes while still held, so nobody takes a file on its way out.
void ReleaseLock(int* fd, const std::string& lockPath) {
  if (*fd < 0) return;
  if (StillLocked(*fd, lockPath)) unlink(lockPath.c_str());
  close(*fd);
  *fd = -1;
}

// Side files SQLite made while the save was read-only carry its mode, and would refuse every
// write once the save is writable again: they get the save's mode back.
void MendSideFiles(const std::string& path) {
  struct stat save {};
  if (stat(path.c_str(), &save) != 0 || access(path.c_str(), W_OK) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string side = path + suffix;
    if (access(side.c_str(), F_OK) != 0 || access(side.c_str(), W_OK) == 0) continue;
    if (chmod(side.c_str(), (save.st_mode & 0777) | S_IWUSR) == 0)
      Warn("\"" + side + "\" was left read-only by an earlier run; made it writable again");
  }
}

// Reads a private copy of the save and its log: SQLite would otherwise make a shared-memory
// file beside the save, with the save's mode, which a read-only save must never get.
bool ReadCopy(const std::string& path, std::vector<PrefEntry>* out, std::string* why) {
  std::error_code ec;
  std::string folder = (fs::temp_directory_path(ec) / "outpost-read-XXXXXX").string();
  if (ec || !mkdtemp(folder.data())) {
    *why = std::string("cannot make a folder to read a copy in: ") + std::strerror(errno);
    return false;
  }
  std::string copy = folder + "/prefs.sqlite";
  bool ok = true;
  for (const char* suffix : {"", "-wal"}) {
    fs::copy_file(path + suffix, copy + suffix, ec);
    if (ec) break;
    fs::permissions(copy + suffix, fs::perms(0600), ec);
  }
  if (ec) {
    *why = "cannot copy the save to read it: " + ec.message();
    ok = false;
  }
  ok = ok && ReadRows(copy, "mode=ro", out, why);
  fs::remove_all(folder, ec);
  return ok;
}

// Writes `rows` as a new store at `file`; false with the reason in `*error`.
bool WriteStore(const std::string& file, const ValueMap& rows, std::string* error) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  bool ok =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
          SQLITE_OK &&
      Exec(db, kCreateTable, error) && Exec(db, "BEGIN", error) &&
      sqlite3_prepare_v2(db, "INSERT INTO prefs(key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4)", -1,
                         &st, nullptr) == SQLITE_OK;
  for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
    sqlite3_bind_text(st, 1, it->first.data(), int(it->first.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int32_t>(&it->second)) {
      sqlite3_bind_int(st, 2, kKindInt);
      sqlite3_bind_int(st, 3, *i);
      sqlite3_bind_null(st, 4);
    } else {
      const std::string& t = std::get<std::string>(it->second);
      sqlite3_bind_int(st, 2, kKindString);
      sqlite3_bind_null(st, 3);
      sqlite3_bind_text(st, 4, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  ok = ok && Exec(db, "COMMIT", error);
  if (!ok && error->empty()) *error = ErrorText(db);
  sqlite3_close_v2(db);
  return ok;
}

// Whether the file at `path`, read alone (no log, no side files), is a store with our table.
bool IsStoreAlone(const std::string& path) {
  sqlite3* db = nullptr;
  std::string name = FileUri(path, "immutable=1");
  bool ok = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK;
  std::string reason;
  int rc = SQLITE_OK;
  ok = ok && TableLooksRight(db, &reason, &rc);
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
       sqlite3_step(st) == SQLITE_ROW && ColumnText(st, 0) == "ok";
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return ok;
}

}  // namespace

struct SqlitePrefs::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* add = nullptr;
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  int depth = 0;      // nested BeginTransaction calls not yet closed
  bool open = false;  // an SQL transaction really is in progress
  std::string path;
  std::string lockPath;
  int lockFd = -1;  // held with flock while the store lives: one writer per save
  WriteHealth health;
  ValueMap kept;    // written but not on disk yet; reads see these first
  ValueMap known;   // every key as this session last read it at opening or wrote it
  ValueMap landed;  // written inside the open SQL transaction, kept should its commit fail
  ValueMap txKept;  // `kept` and `known` as the outermost transaction found them
  ValueMap txKnown;
  struct stat file {};    // the file the connection has open, to notice it being moved
  struct stat wal {};     // its write-ahead log as last seen
  uint32_t backfill = 0;  // log frames copied into the file, as the shared memory last said
  bool fileKnown = false;
  bool walKnown = false;
  std::string displaced;  // why this session's writes no longer reach `path`, once they do not

  ~Impl() {
    Close();
    ReleaseLock(&lockFd, lockPath);
  }

  void Close() {
    for (sqlite3_stmt** st : {&get, &put, &add, &all, &begin, &commit, &rollback}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    // Closing with a transaction still open rolls it back.
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // Remembers which file `path` names now, with its size and time: the store follows that
  // file from here on, and a change it did not make itself is someone else's.
  void NoteFile() {
    fileKnown = stat(path.c_str(), &file) == 0;
    NoteWal();
  }

  // The side file the connection writes into, so only that one is ever removed.
  void NoteWal() {
    walKnown = stat((path + "-wal").c_str(), &wal) == 0;
    backfill = Backfill();
  }

  // How many log frames the shared memory says were copied into the file (SQLite's
  // checkpoint info sits 96 bytes in); 0 without one.
  uint32_t Backfill() const {
    int fd = ::open((path + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    uint32_t frames = 0;
    if (pread(fd, &frames, sizeof frames, 96) != ssize_t(sizeof frames)) frames = 0;
    close(fd);
    return frames;
  }

  // Another SQLite connection wrote the log or copied it into the file: a change of the file
  // that SQLite made, which needs nothing of the store.
  bool SqliteChangedIt() const {
    struct stat w {};
    bool walNow = stat((path + "-wal").c_str(), &w) == 0;
    if (walNow != walKnown) return true;
    if (walNow &&
        (w.st_ino != wal.st_ino || w.st_size != wal.st_size ||
         w.st_mtim.tv_sec != wal.st_mtim.tv_sec || w.st_mtim.tv_nsec != wal.st_mtim.tv_nsec))
      return true;
    return Backfill() != backfill;
  }

  // After the store's own writes: the file's new size and time are its own doing.
  void Settle() {
    if (fileKnown && displaced.empty() && !open && depth == 0) NoteFile();
  }

  // Before writes and on the periodic check: follows the save when it was deleted, moved,
  // replaced, or changed in place behind the store's back (see Restore and ChangedInPlace).
  void CheckFile() {
    if (!fileKnown || !displaced.empty() || open || depth > 0) return;
    struct stat now {};
    bool present = stat(path.c_str(), &now) == 0;
    if (!present && errno != ENOENT) return;
    if (present && now.st_dev == file.st_dev && now.st_ino == file.st_ino) {
      bool changed = now.st_size != file.st_size || now.st_mtim.tv_sec != file.st_mtim.tv_sec ||
                     now.st_mtim.tv_nsec != file.st_mtim.tv_nsec;
      if (changed && !SqliteChangedIt()) {
        ChangedInPlace();
        return;
      }
      if (changed) file = now;
      NoteWal();
      return;
    }
    Restore(present);
  }

  // The lock file went with a removed folder: takes a new one, so a copy started now does not
  // write the save too. False when such a copy already holds it.
  bool KeepLock() {
    if (lockFd < 0 || StillLocked(lockFd, lockPath)) return true;
    int fresh = -1;
    if (TakeLock(lockPath, &fresh) != 0) return false;
    close(lockFd);
    lockFd = fresh;
    return true;
  }

  // The old connection's log and index belong to a file that is gone from the path.
  void DropOldLog() {
    std::error_code ec;
    struct stat w {};
    if (walKnown && stat((path + "-wal").c_str(), &w) == 0 && w.st_dev == wal.st_dev &&
        w.st_ino == wal.st_ino) {
      fs::remove(path + "-wal", ec);
      fs::remove(path + "-shm", ec);
    }
  }

  std::string RestoreName() const { return path + ".restore-" + std::to_string(getpid()); }

  // The save was deleted or moved away (its folder too, perhaps), or another file took its
  // place. The connection still writes into the old file, which nobody will open again, and
  // leaves its log beside the path, where it would be read into whatever file comes there next.
  // Copies the whole store back to its path so nothing of this session is lost. A different
  // file put in the save's place is never written over: the session goes on in a copy beside
  // it, and the notice says so.
  void Restore(bool replaced) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    bool ours = KeepLock();
    std::string copy = RestoreName();
    fs::remove(copy, ec);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(st, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    std::string error;
    if (rc != SQLITE_DONE) {
      // What this session knows serves when the old file cannot be read either.
      fs::remove(copy, ec);
      if (!WriteStore(copy, known, &error)) {
        fs::remove(copy, ec);
        Displace("the save was moved or replaced while the game ran and could not be copied: " +
                 error);
        return;
      }
    }
    Close();
    DropOldLog();
    Place(copy, !replaced && ours,
          ours ? "another file took the save's place while the game ran; it is left as it is "
                 "and this session's progress goes to \"" +
                     copy + "\""
               : std::string(kLockedWords) +
                     " since the save's folder was removed; this "
                     "session's progress goes to \"" +
                     copy + "\"",
          "the save \"" + path + "\" was moved or deleted while the game ran; wrote it again");
  }

  // The file at the path is the same but someone else truncated or overwrote it: the
  // connection's log no longer fits it. A damaged file is put aside and this session's store
  // written back in its place; a sound store copied over it is left as it is.
  void ChangedInPlace() {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    DropOldLog();
    std::error_code ec;
    std::string copy = RestoreName();
    fs::remove(copy, ec);
    std::string error;
    bool written = WriteStore(copy, known, &error);
    bool sound = IsStoreAlone(path);
    std::string aside;
    if (written && !sound) {
      if (fs::file_size(path, ec) == 0 && !ec) {
        fs::remove(path, ec);
      } else {
        aside = AsideName(path);
        if (!MoveAside(path, aside, &error)) aside.clear();
      }
    }
    bool free = !fs::exists(fs::symlink_status(path, ec));
    if (!written) {
      fs::remove(copy, ec);
      OpenInMemory(
          "the save was overwritten while the game ran and this session's progress "
          "could not be written beside it: " +
          error);
      return;
    }
    Place(copy, !sound && free,
          sound ? "another save was copied over the save while the game ran; it is left as it "
                  "is and this session's progress goes to \"" +
                      copy + "\""
                : "the save was damaged while the game ran and could not be moved aside; "
                  "this session's progress goes to \"" +
                      copy + "\"",
          "the save \"" + path + "\" was truncated or overwritten while the game ran" +
              (aside.empty() ? "" : "; moved it to \"" + aside + "\"") +
              " and wrote this session's progress back");
  }

  // Puts the copy at the path when `toPath` (link() never replaces a file that appeared
  // meanwhile) and opens it; else goes on in the copy, with `elsewhere` on the notice.
  void Place(const std::string& copy, bool toPath, const std::string& elsewhere,
             const std::string& done) {
    std::error_code ec;
    bool placed = false;
    if (toPath) {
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
      OpenInMemory(
          "the save was moved or replaced while the game ran; this session's progress "
          "is in \"" +
          opened + "\", which could not be opened");
      return;
    }
    if (!placed) {
      Displace(elsewhere);
      return;
    }
    NoteFile();
    Warn(done);
  }

  // Nothing better is left than a store in memory; what the session knows goes into it.
  void OpenInMemory(const std::string& why) {
    Close();
    std::string detail;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    Prepare(&detail);
    for (auto& [k, v] : known) RunPut(k, v);
    Displace(why);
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
    if (mode != "wal" && mode != "memory") return failed("could not switch to WAL mode: ");
    std::string detail;
    if (!Exec(db, "PRAGMA synchronous=FULL", &detail)) return failed("");
    if (!Exec(db, kCreateTable, &detail)) return failed("");
    struct {
      sqlite3_stmt** slot;
      const char* sql;
    } statements[] = {
        {&get, "SELECT kind, ival, sval FROM prefs WHERE key = ?1"},
        {&put,
         "INSERT INTO prefs(key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4) ON CONFLICT(key) "
         "DO UPDATE SET kind = excluded.kind, ival = excluded.ival, sval = excluded.sval"},
        // One statement reads and adds, so no other writer's add falls between the two. A
        // value that is not an integer counts as 0, as GetInt reads it.
        {&add,
         "INSERT INTO prefs(key, kind, ival, sval) "
         "VALUES (?1, 0, max(min(?2, 2147483647), -2147483648), NULL) ON CONFLICT(key) "
         "DO UPDATE SET kind = 0, sval = NULL, ival = max(min((CASE WHEN kind = 0 THEN "
         "max(min(coalesce(ival, 0), 2147483647), -2147483648) ELSE 0 END) + ?2, "
         "2147483647), -2147483648) RETURNING ival"},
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

  // Notes whether a write reached the disk; while writes fail, locks are hardly waited for.
  void Record(int rc) {
    if (!displaced.empty()) return;
    if (rc == SQLITE_DONE || rc == SQLITE_OK) {
      if (!health.saving) {
        Warn("writes to \"" + path + "\" work again");
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
      }
      health = {};
      return;
    }
    if (health.saving) sqlite3_busy_timeout(db, kFailingBusyTimeoutMs);
    health = {false, Describe(rc, sqlite3_system_errno(db), path), path};
  }

  void BindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  }

  // The value on disk under `key` by the one row rule; `*failed` when it could not be read.
  std::optional<Value> Disk(std::string_view key, bool* failed) {
    BindKey(get, key);
    std::optional<Value> value;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      value = RowValue(get, 0);
    } else if (rc != SQLITE_DONE) {
      *failed = true;
      Warn("could not read \"" + std::string(key) + "\": " + ErrorText(db));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return value;
  }

  // What a read of `key` sees: a kept write, else the disk, else what this session knew.
  std::optional<Value> Read(std::string_view key) {
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    bool failed = false;
    auto value = Disk(key, &failed);
    if (failed)
      if (auto it = known.find(key); it != known.end()) return it->second;
    return value;
  }

  int RunPut(std::string_view key, const Value& v) {
    BindKey(put, key);
    if (auto* i = std::get_if<int32_t>(&v)) {
      sqlite3_bind_int(put, 2, kKindInt);
      sqlite3_bind_int(put, 3, *i);
      sqlite3_bind_null(put, 4);
    } else {
      const std::string& t = std::get<std::string>(v);
      sqlite3_bind_int(put, 2, kKindString);
      sqlite3_bind_null(put, 3);
      sqlite3_bind_text(put, 4, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    return Run(put);
  }

  int RunAdd(std::string_view key, int64_t delta, int32_t* out) {
    BindKey(add, key);
    sqlite3_bind_int64(add, 2, delta);
    int rc = sqlite3_step(add);
    if (rc == SQLITE_ROW) {
      *out = int32_t(sqlite3_column_int64(add, 0));
      rc = sqlite3_step(add);
    }
    sqlite3_reset(add);
    sqlite3_clear_bindings(add);
    return rc;
  }

  // A write may go straight to the file: nothing kept waits before it, and inside a
  // transaction the SQL one is open.
  bool Direct() const { return depth > 0 ? open : kept.empty(); }

  void Landed(std::string_view key, Value v) {
    if (open) {
      landed.insert_or_assign(std::string(key), v);
    } else {
      Record(SQLITE_DONE);
    }
    known.insert_or_assign(std::string(key), std::move(v));
  }

  // A write that did not land: the open transaction, if any, is undone and its writes kept.
  void Failed(int rc, std::string_view key) {
    Record(rc);
    Warn("could not save \"" + std::string(key) + "\" to \"" + path +
         "\": " + DescribeFailure(db, rc, path) + "; kept in memory until writing works again");
    if (open) {
      if (!sqlite3_get_autocommit(db)) Run(rollback);
      open = false;
      kept = std::move(landed);
      landed.clear();
    }
  }

  void Keep(std::string_view key, Value v) {
    known.insert_or_assign(std::string(key), v);
    kept.insert_or_assign(std::string(key), std::move(v));
  }

  // Writes every kept value in one transaction; true once none is left.
  bool Flush() {
    if (kept.empty()) return true;
    if (depth > 0 || open) return false;
    int rc = Run(begin);
    if (rc == SQLITE_DONE) {
      for (auto& [k, v] : kept)
        if ((rc = RunPut(k, v)) != SQLITE_DONE) break;
      if (rc == SQLITE_DONE) rc = Run(commit);
      if (rc != SQLITE_DONE && !sqlite3_get_autocommit(db)) Run(rollback);
    }
    if (rc != SQLITE_DONE) {
      std::string before = health.reason;
      Record(rc);
      if (health.reason != before)
        Warn("could not save the " + std::to_string(kept.size()) + " writes kept in memory to \"" +
             path + "\": " + DescribeFailure(db, rc, path));
      Settle();
      return false;
    }
    Warn("saved the " + std::to_string(kept.size()) + " writes kept in memory to \"" + path + "\"");
    kept.clear();
    Record(rc);
    Settle();
    return true;
  }

  void Set(std::string_view key, Value v) {
    CheckFile();
    if (Direct()) {
      int rc = RunPut(key, v);
      if (rc == SQLITE_DONE) {
        Landed(key, std::move(v));
      } else {
        Failed(rc, key);
        Keep(key, std::move(v));
      }
      Settle();
      return;
    }
    Keep(key, std::move(v));
    if (depth == 0) Flush();
  }

  int32_t Add(std::string_view key, int64_t delta) {
    CheckFile();
    delta = std::clamp(delta, -kAddRange, kAddRange);
    bool tried = Direct();
    if (tried) {
      int32_t out = 0;
      int rc = RunAdd(key, delta, &out);
      if (rc == SQLITE_DONE) {
        Landed(key, out);
        Settle();
        return out;
      }
      Failed(rc, key);
    }
    // The only writer of this save: adding to what reads see is what the file would do.
    auto current = Read(key);
    auto* i = current ? std::get_if<int32_t>(&*current) : nullptr;
    int32_t v = SaturatingAdd(i ? *i : 0, delta);
    Keep(key, v);
    if (tried)
      Settle();
    else if (depth == 0)
      Flush();
    return v;
  }
};

SqlitePrefs::SqlitePrefs(std::unique_ptr<Impl> impl, std::string path)
    : impl_(std::move(impl)), path_(std::move(path)) {}

SqlitePrefs::~SqlitePrefs() {
  // A last look before closing: closing copies the log into the file, which must still be
  // ours, and writes kept in memory get one more try.
  impl_->CheckFile();
  impl_->Flush();
}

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
  impl->lockPath = path + ".lock";
  // The first copy of the game holds the save; a second one reads it and saves nothing.
  if (int e = TakeLock(impl->lockPath, &impl->lockFd); e != 0) {
    if (e == EWOULDBLOCK)
      return cannot(kLockedWords,
                    std::string(kLockedWords) + " (\"" + impl->lockPath + "\" is held)");
    std::string words = Describe(SQLITE_CANTOPEN, e, path);
    return cannot(words, "cannot lock \"" + impl->lockPath + "\": " + std::strerror(e));
  }
  std::string quarantined;
  bool existed = fs::exists(fs::symlink_status(path, ec));
  if (ec && ec != std::errc::no_such_file_or_directory) {
    std::string words = Describe(SQLITE_CANTOPEN, ec.value(), path);
    return cannot(words, words + " (" + ec.message() + ")");
  }
  // SQLite would open a save it may not write read-only without saying so, and leave side
  // files with the save's read-only mode that refuse every later writer: it is not opened.
  if (existed && access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) {
    std::string words = errno == EROFS ? kReadOnlyFs : NoAccess(path, true);
    return cannot(words, words);
  }
  if (existed) MendSideFiles(path);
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
  std::vector<PrefEntry> rows;
  if (!ListRows(impl->all, &rows)) Warn("could not list the store: " + ErrorText(impl->db));
  sqlite3_reset(impl->all);
  for (PrefEntry& e : rows) impl->known.emplace(std::move(e.key), std::move(e.value));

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
  // connection replays it where its shared memory exists (a running copy of the game made
  // it), else a private copy is read; failing that, the file alone is better than nothing.
  auto walSize = fs::file_size(path + "-wal", ec);
  bool hasWal = !ec && walSize > 0;
  if (hasWal) {
    bool shared = fs::exists(fs::symlink_status(path + "-shm", ec));
    if (shared ? ReadRows(path, "mode=ro", &rows, why) : ReadCopy(path, &rows, why)) return rows;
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
  impl_->Set(key, value);
}

std::string SqlitePrefs::GetString(std::string_view key) {
  auto v = impl_->Read(key);
  auto* t = v ? std::get_if<std::string>(&*v) : nullptr;
  return t ? std::move(*t) : std::string();
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  impl_->Set(key, std::string(value));
}

int32_t SqlitePrefs::AddInt(std::string_view key, int64_t delta) {
  return impl_->Add(key, delta);
}

bool SqlitePrefs::HasKey(std::string_view key) {
  return impl_->Read(key).has_value();
}

void SqlitePrefs::BeginTransaction() {
  if (impl_->depth == 0) impl_->CheckFile();
  if (impl_->depth++ > 0) return;
  impl_->txKept = impl_->kept;
  impl_->txKnown = impl_->known;
  impl_->landed.clear();
  if (!impl_->kept.empty()) return;  // the kept writes go with this transaction's at its end
  int rc = impl_->Run(impl_->begin);
  impl_->open = rc == SQLITE_DONE;
  if (!impl_->open) {
    impl_->Record(rc);
    Warn("could not begin a transaction: " + DescribeFailure(impl_->db, rc, path_) +
         "; its writes are kept in memory and saved together later");
  }
}

void SqlitePrefs::CommitTransaction() {
  if (impl_->depth == 0) return;
  if (--impl_->depth > 0) return;
  if (!impl_->open) {
    impl_->Flush();
    return;
  }
  impl_->open = false;
  int rc = impl_->Run(impl_->commit);
  impl_->Record(rc);
  if (rc == SQLITE_DONE) {
    impl_->landed.clear();
  } else {
    Warn("could not commit a transaction to \"" + path_ +
         "\": " + DescribeFailure(impl_->db, rc, path_) +
         "; its writes are kept in memory until writing works again");
    if (!sqlite3_get_autocommit(impl_->db)) impl_->Run(impl_->rollback);
    impl_->kept = std::move(impl_->landed);
    impl_->landed.clear();
  }
  impl_->Settle();
}

void SqlitePrefs::RollbackTransaction() {
  if (impl_->depth == 0) return;
  impl_->depth = 0;
  if (impl_->open) {
    impl_->open = false;
    if (impl_->Run(impl_->rollback) != SQLITE_DONE)
      Warn("could not roll back a transaction: " + ErrorText(impl_->db));
  }
  impl_->kept = std::move(impl_->txKept);
  impl_->known = std::move(impl_->txKnown);
  impl_->landed.clear();
}

std::vector<PrefEntry> SqlitePrefs::All() {
  std::vector<PrefEntry> out;
  if (!ListRows(impl_->all, &out)) Warn("could not list the store: " + ErrorText(impl_->db));
  sqlite3_reset(impl_->all);
  if (impl_->kept.empty()) return out;
  // Kept writes over what the disk holds, still sorted by key.
  ValueMap merged;
  for (PrefEntry& e : out) merged.emplace(std::move(e.key), std::move(e.value));
  for (auto& [k, v] : impl_->kept) merged.insert_or_assign(k, v);
  out.clear();
  for (auto& [k, v] : merged) out.push_back(PrefEntry{k, v});
  return out;
}

WriteHealth SqlitePrefs::writeHealth() const {
  return impl_->health;
}

void SqlitePrefs::RetryFailedWrites() {
  if (impl_->depth > 0 || impl_->open) return;
  impl_->CheckFile();
  impl_->Flush();
}

}  // namespace engine
