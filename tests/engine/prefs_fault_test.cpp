// The save store under failing disks: a fault-injecting VFS shows that only damage moves a
// save aside, that a failed write is reported and clears once writes work, and that a write
// the store acknowledged survives a power cut.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using engine::SqlitePrefs;
using test_support::FaultVfs;
using test_support::VfsFault;
using test_support::VfsFile;
using test_support::VfsOp;

namespace {

// Adds to the shared temporary folder a way to record its contents, so that a test can show what
// the store did or did not touch.
class TempDir : public test_support::TempDir {
 public:
  TempDir() : test_support::TempDir("prefs-fault") {}
  // Every file in the folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by bare file name, so snapshots compare directly. The files are read as binary to get
    // the exact bytes.
    std::map<std::string, std::string> out;
    for (auto& e : fs::directory_iterator(path())) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
};

// A good save, closed cleanly, holding CASH=1234 and a name.
void MakeGoodSave(const std::string& path) {
  // The store is closed when this function returns, so callers start from a file with no open
  // connection. A failed ASSERT leaves only this helper, not the calling test.
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  s->SetInt("CASH", 1234);
  s->SetString("PLAYERNAME", "kept");
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Gives nothing both for a missing key and for a value that is not an integer. An empty result
// compares unequal to any number, so callers can compare without unwrapping it.
std::optional<int32_t> IntOf(const std::vector<engine::PrefEntry>& rows, const std::string& key) {
  for (const auto& e : rows)
    if (e.key == key)
      if (auto* i = std::get_if<int32_t>(&e.value)) return *i;
  return std::nullopt;
}

// A fault met while opening a good save, the words the player is told, and whether the save
// can still be read without writing.
struct OpenCase {
  const char* name;
  std::vector<VfsFault> faults;
  bool readOnlyMain;
  // Looked for as part of both the reason handed back and the line on stderr.
  const char* words;
  // Tested while the fault is still active, not after it clears.
  bool readable;
};

// Each fault names the operation, the file, SQLite's result code and the system's errno. The errno
// matters: SQLITE_CANTOPEN is told as a refused permission with EACCES but as a full disk with
// ENOSPC.
const OpenCase kOpenCases[] = {
    {"PermissionDenied",
     {{VfsOp::kOpen, VfsFile::kMain, SQLITE_CANTOPEN, EACCES}},
     false,
     "permission denied",
     false},
    {"ReadError",
     {{VfsOp::kRead, VfsFile::kMain, SQLITE_IOERR_READ, EIO}},
     false,
     "disk I/O error",
     false},
    {"FullDiskForTheSharedMemory",
     {{VfsOp::kShmMap, VfsFile::kShm, SQLITE_IOERR_SHMSIZE, ENOSPC}},
     false,
     "the disk is full",
     true},
    {"FullDiskForTheWal",
     {{VfsOp::kOpen, VfsFile::kWal, SQLITE_CANTOPEN, ENOSPC}},
     false,
     "the disk is full",
     true},
    {"ReadOnlyFile", {}, true, "read-only", true},
    {"LockedByAnotherProgram",
     {{VfsOp::kLock, VfsFile::kMain, SQLITE_BUSY, 0}},
     false,
     "another program",
     true},
};

// The parameter is an index into the table, so the test and the function that names it read the
// same row.
class PrefsOpenFault : public testing::TestWithParam<size_t> {};

TEST_P(PrefsOpenFault, LeavesTheSaveExactlyAsItIsAndSaysWhy) {
  const OpenCase& c = kOpenCases[GetParam()];
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  // The save is made and recorded before the fault VFS exists, so the faults meet only the open
  // under test.
  MakeGoodSave(path);
  auto before = dir.Snapshot();

  FaultVfs vfs;
  for (const VfsFault& f : c.faults) vfs.Fail(f);
  vfs.readOnlyMain = c.readOnlyMain;
  std::string why;
  testing::internal::CaptureStderr();
  auto s = SqlitePrefs::Open(path, &why);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s, nullptr);
  EXPECT_TRUE(Has(why, c.words)) << why;
  EXPECT_TRUE(Has(err, c.words) && Has(err, path)) << err;
  // These words belong to a damaged save. A disk that fails for now must not be reported as one.
  for (const char* wrong : {"damaged", "unreadable", "moved", "not a readable"})
    EXPECT_FALSE(Has(err, wrong)) << err;

  // Nothing renamed, removed or changed; at most SQLite's shared memory or an empty side file.
  auto after = dir.Snapshot();
  // The first pass finds files lost or changed, the second finds files that were added.
  for (auto& [name, bytes] : before) {
    ASSERT_TRUE(after.count(name)) << name << " is gone";
    EXPECT_EQ(after[name], bytes) << name;
  }
  for (auto& [name, bytes] : after)
    if (!before.count(name)) {
      EXPECT_TRUE(bytes.empty() || name == "prefs.sqlite-shm") << name << " appeared";
    }

  // The faults are still set here, so this shows whether the player's progress can be read while
  // the store cannot open.
  auto rows = SqlitePrefs::ReadWithoutWriting(path, &why);
  ASSERT_EQ(rows.has_value(), c.readable) << why;
  if (rows) {
    EXPECT_EQ(IntOf(*rows, "CASH"), 1234);
    // CASH and PLAYERNAME, and no row added by the failed open.
    EXPECT_EQ(rows->size(), 2u);
  }
  EXPECT_EQ(dir.Snapshot().at("prefs.sqlite"), before.at("prefs.sqlite"));

  // Once the fault is gone the same save opens with everything in it.
  vfs.Clear();
  // The read-only setting is a separate switch from the list of faults, so it is turned off on its
  // own.
  vfs.readOnlyMain = false;
  s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("CASH"), 1234);
  EXPECT_EQ(s->quarantinedPath(), "");
}

// The range follows the size of the table, so a new row runs without further changes. The row's
// name labels the test in place of its index.
INSTANTIATE_TEST_SUITE_P(Faults, PrefsOpenFault, testing::Range<size_t>(0, std::size(kOpenCases)),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return std::string(kOpenCases[info.param].name);
                         });

TEST(PrefsFault, ASaveHeldByAnotherProgramIsWaitedForThenReportedNotMoved) {
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  MakeGoodSave(path);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // The other program holds an exclusive lock with an uncommitted change of CASH to 1. It is
  // rolled back below, so the 1234 read at the end also shows that nothing of it got through.
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "UPDATE prefs SET ival = 1 WHERE key = 'CASH'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::string why;
  testing::internal::CaptureStderr();
  // A steady clock, so a change of the system time cannot distort the measured wait.
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(SqlitePrefs::Open(path, &why), nullptr);
  auto waited = std::chrono::steady_clock::now() - started;
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(why, "another program is using the save") << err;
  EXPECT_GE(waited, std::chrono::seconds(1)) << "a lock is waited for before it is reported";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("CASH"), 1234);
  EXPECT_EQ(s->quarantinedPath(), "");
}

TEST(PrefsFault, AFreshStoreThatCannotBeCreatedLeavesNothingBehind) {
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  FaultVfs vfs;
  // The fault covers writes to every kind of file, so the store fails while it is first being set
  // up.
  vfs.Fail({VfsOp::kWrite, VfsFile::kAny, SQLITE_FULL, ENOSPC});
  std::string why;
  testing::internal::CaptureStderr();
  EXPECT_EQ(SqlitePrefs::Open(path, &why), nullptr);
  // Called to end the capture; the text itself is not checked here.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(why, "the disk is full");
  EXPECT_TRUE(dir.Snapshot().empty()) << "no empty store is left to pass for a save";
}

// A write failure during play, and the words the player is told.
struct WriteCase {
  const char* name;
  // These faults hit the write-ahead log, where SQLite puts a change before it reaches the main
  // file. They are set only after the store has opened.
  VfsFault fault;
  const char* words;
};

const WriteCase kWriteCases[] = {
    {"FullDisk", {VfsOp::kWrite, VfsFile::kWal, SQLITE_FULL, ENOSPC}, "the disk is full"},
    {"SyncFails", {VfsOp::kSync, VfsFile::kWal, SQLITE_IOERR_FSYNC, EIO}, "disk I/O error"},
    {"WriteRefused", {VfsOp::kWrite, VfsFile::kWal, SQLITE_READONLY, 0}, "read-only"},
};

class PrefsWriteFault : public testing::TestWithParam<size_t> {};

TEST_P(PrefsWriteFault, IsReportedUntilWritesWorkAgain) {
  const WriteCase& c = kWriteCases[GetParam()];
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  MakeGoodSave(path);
  FaultVfs vfs;
  auto previous = engine::Prefs::Install(SqlitePrefs::Open(path));
  EXPECT_TRUE(engine::Prefs::Health().saving);

  // A single write, then a transaction's commit.
  for (bool grouped : {false, true}) {
    vfs.Fail(c.fault);
    testing::internal::CaptureStderr();
    if (grouped) {
      engine::PrefsTransaction tx;
      engine::Prefs::SetInt("GOLD", 7);
      engine::Prefs::SetInt("ENERGY", 5);
    } else {
      engine::Prefs::SetInt("CASH", 99);
    }
    std::string err = testing::internal::GetCapturedStderr();
    engine::WriteHealth h = engine::Prefs::Health();
    EXPECT_FALSE(h.saving) << grouped;
    // Kept in memory meanwhile: reads see them.
    EXPECT_EQ(engine::Prefs::GetInt(grouped ? "ENERGY" : "CASH"), grouped ? 5 : 99);
    EXPECT_TRUE(Has(h.reason, c.words)) << h.reason;
    EXPECT_EQ(h.path, path);
    EXPECT_TRUE(Has(err, c.words) && Has(err, path)) << err;
    EXPECT_GT(vfs.failures(), 0);

    vfs.Clear();
    testing::internal::CaptureStderr();
    engine::Prefs::SetInt("KILLS", grouped ? 2 : 1);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(engine::Prefs::Health().saving) << "the notice goes once a write lands";
  }
  engine::Prefs::Install(std::move(previous));
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("KILLS"), 2);
  EXPECT_EQ(s->GetString("PLAYERNAME"), "kept");
  // The failed writes were saved once writing worked again.
  EXPECT_EQ(s->GetInt("CASH"), 99);
  EXPECT_EQ(s->GetInt("GOLD"), 7);
  EXPECT_EQ(s->GetInt("ENERGY"), 5);
}

TEST(PrefsFault, WritesKeptOnAFullDiskAreSavedByTheRetryWithoutAnotherWrite) {
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  MakeGoodSave(path);
  FaultVfs vfs;
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  vfs.Fail({VfsOp::kWrite, VfsFile::kWal, SQLITE_FULL, ENOSPC});
  testing::internal::CaptureStderr();
  s->SetInt("CASH", 9999);
  EXPECT_EQ(s->AddInt("GOLD", 3), 3);
  s->RetryFailedWrites();  // the disk is still full
  EXPECT_FALSE(s->writeHealth().saving);
  vfs.Clear();
  s->RetryFailedWrites();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s->writeHealth().saving);
  s.reset();
  auto rows = SqlitePrefs::ReadWithoutWriting(path, nullptr);
  ASSERT_TRUE(rows);
  EXPECT_EQ(IntOf(*rows, "CASH"), 9999);
  EXPECT_EQ(IntOf(*rows, "GOLD"), 3);
}

// A transaction whose commit fails is kept whole, and lands whole later: never in part.
TEST(PrefsFault, AFailedTransactionIsKeptWholeAndARollbackDropsItsKeptWrites) {
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  MakeGoodSave(path);
  FaultVfs vfs;
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  testing::internal::CaptureStderr();
  vfs.Fail({VfsOp::kWrite, VfsFile::kWal, SQLITE_FULL, ENOSPC});
  s->BeginTransaction();
  s->SetInt("MP5", 1);
  s->AddInt("CASH", -1000);
  s->CommitTransaction();
  EXPECT_EQ(s->GetInt("CASH"), 234);
  // While writes fail, a transaction rolled back takes only its own writes away.
  s->BeginTransaction();
  s->SetInt("AK47", 1);
  s->AddInt("CASH", -200);
  s->RollbackTransaction();
  EXPECT_EQ(s->GetInt("CASH"), 234);
  EXPECT_FALSE(s->HasKey("AK47"));
  vfs.Clear();
  s->RetryFailedWrites();
  testing::internal::GetCapturedStderr();
  s.reset();
  auto rows = SqlitePrefs::ReadWithoutWriting(path, nullptr);
  ASSERT_TRUE(rows);
  EXPECT_EQ(IntOf(*rows, "MP5"), 1);
  EXPECT_EQ(IntOf(*rows, "CASH"), 234);
  EXPECT_EQ(IntOf(*rows, "AK47"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsWriteFault, testing::Range<size_t>(0, std::size(kWriteCases)),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return std::string(kWriteCases[info.param].name);
                         });

TEST(PrefsFault, AnAcknowledgedWriteSurvivesAPowerCut) {
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  FaultVfs vfs;
  {
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    s->SetInt("CASH", 1);
    // A writer that never syncs: what it wrote is lost in the cut, which shows the cut bites.
    sqlite3* loose = nullptr;
    // Opened at the same path under the same fault VFS, so the power cut applies to this
    // connection too.
    ASSERT_EQ(sqlite3_open(path.c_str(), &loose), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(loose, "PRAGMA synchronous=OFF; UPDATE prefs SET ival = 2 WHERE key = 'CASH'",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The store sees the loose write before the cut, so its absence afterwards is the cut's doing
    // and not a write that failed.
    EXPECT_EQ(s->GetInt("CASH"), 2);
    // Power goes while both connections are open, so closing them afterwards cannot save what was
    // not synced.
    vfs.CutPower();
    sqlite3_close(loose);
  }
  vfs.RestorePower();
  {
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("CASH"), 1) << "the unsynced write was not dropped: the cut is not real";

    // The second session leaves three kinds of write behind: a single one, a committed group and
    // an open group. Only the first two were acknowledged, so only they must be there after the
    // cut.
    s->SetInt("CASH", 3);
    s->BeginTransaction();
    s->SetInt("GOLD", 4);
    s->SetString("PLAYERNAME", "cut");
    s->CommitTransaction();
    s->BeginTransaction();
    s->SetInt("ENERGY", 9);  // never committed: gone with the power
    vfs.CutPower();
  }
  vfs.RestorePower();
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->quarantinedPath(), "");
  EXPECT_EQ(s->GetInt("CASH"), 3);
  EXPECT_EQ(s->GetInt("GOLD"), 4);
  EXPECT_EQ(s->GetString("PLAYERNAME"), "cut");
  EXPECT_FALSE(s->HasKey("ENERGY"));
}

// A save deleted or moved away while the game runs: the connection would go on writing into a
// file nobody opens again. The store writes itself back at its path and keeps following it; a
// different file put in its place is never written over, and the notice says so.
TEST(PrefsFault, ASaveMovedOrDeletedWhileRunningIsWrittenBackAtItsPath) {
  // Both ways of losing the file leave the open connection working on a file that is no longer at
  // the path.
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved" : "deleted");
    TempDir dir;
    std::string path = dir.path().string() + "/save.db";
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    s->SetInt("CASH", 10);
    if (moved)
      fs::rename(path, dir.path().string() + "/elsewhere.db");
    else
      fs::remove(path);
    // The first write after the loss. The new file must hold more than this value: CASH, written
    // earlier, is expected there too.
    s->SetInt("GOLD", 5);
    EXPECT_TRUE(s->writeHealth().saving) << s->writeHealth().reason;
    // A group written after the file was restored shows that the store now works on the new file.
    s->BeginTransaction();
    s->SetInt("ENERGY", 7);
    s->CommitTransaction();
    // Closed before the checks, so that they see what the next start of the game would find.
    s.reset();

    std::string why;
    auto rows = SqlitePrefs::ReadWithoutWriting(path, &why);
    ASSERT_TRUE(rows) << why;
    EXPECT_EQ(IntOf(*rows, "CASH"), 10);
    EXPECT_EQ(IntOf(*rows, "GOLD"), 5);
    EXPECT_EQ(IntOf(*rows, "ENERGY"), 7);
    EXPECT_FALSE(fs::exists(path + "-wal")) << "the old file's log was left beside the new one";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
    // No working copy may stay behind once the save is back at its path.
    for (auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".restore"), std::string::npos) << e.path();
  }
}

TEST(PrefsFault, AnotherFileInTheSavesPlaceIsLeftAloneAndReported) {
  TempDir dir;
  std::string path = dir.path().string() + "/save.db";
  std::string other = dir.path().string() + "/other.db";
  // This file holds CASH=1234 and the session below writes 1, 2 and 3, so each value read later
  // tells which file it came from.
  MakeGoodSave(other);
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  s->SetInt("CASH", 1);
  fs::remove(path);
  // The path now leads to a sound save that this session did not write, while the store still
  // holds the removed one.
  fs::rename(other, path);
  s->SetInt("CASH", 2);
  EXPECT_FALSE(s->writeHealth().saving);
  EXPECT_TRUE(Has(s->writeHealth().reason, "another file")) << s->writeHealth().reason;
  s->SetInt("CASH", 3);
  EXPECT_FALSE(s->writeHealth().saving) << "a later write must not clear the notice";
  // The game can still read its own latest value, although it is not going into the save at the
  // path.
  EXPECT_EQ(s->GetInt("CASH"), 3);
  s.reset();

  // The old session's log is gone from beside the new file, which reads as it was.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  auto rows = SqlitePrefs::ReadWithoutWriting(path, nullptr);
  ASSERT_TRUE(rows);
  EXPECT_EQ(IntOf(*rows, "CASH"), 1234);
  std::string copy;
  // The copy's full name is not fixed by the test, so it is found by the mark within it.
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().find(".restore-") != std::string::npos)
      copy = e.path().string();
  ASSERT_FALSE(copy.empty()) << "this session's progress was not kept beside the save";
  rows = SqlitePrefs::ReadWithoutWriting(copy, nullptr);
  ASSERT_TRUE(rows);
  // 3 was written after the swap had been noticed, so the copy holds the end of the session and
  // not just its state at that moment.
  EXPECT_EQ(IntOf(*rows, "CASH"), 3);
}

// The save cut short or overwritten in place while the game runs: noticed at the next write
// or check, the damaged file put aside and this session's store written back in its place.
TEST(PrefsFault, ASaveTruncatedOrOverwrittenInPlaceIsWrittenBack) {
  for (bool truncated : {true, false}) {
    SCOPED_TRACE(truncated ? "truncated" : "overwritten");
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    MakeGoodSave(path);
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    s->SetInt("GOLD", 5);
    {
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      if (!truncated) f << std::string(4096, 'x');
    }
    if (truncated) fs::resize_file(path, 0);
    testing::internal::CaptureStderr();
    s->RetryFailedWrites();
    s->SetInt("ENERGY", 7);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s->writeHealth().saving) << s->writeHealth().reason << err;
    EXPECT_TRUE(Has(err, "truncated or overwritten")) << err;
    s.reset();
    auto reopened = SqlitePrefs::Open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->quarantinedPath(), "") << "the next start found it damaged";
    EXPECT_EQ(reopened->GetInt("CASH"), 1234);
    EXPECT_EQ(reopened->GetString("PLAYERNAME"), "kept");
    EXPECT_EQ(reopened->GetInt("GOLD"), 5);
    EXPECT_EQ(reopened->GetInt("ENERGY"), 7);
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (Has(e.path().filename().string(), ".broken-")) ++aside;
    EXPECT_EQ(aside, truncated ? 0 : 1) << "only a file with something in it is kept aside";
  }
}

TEST(PrefsFault, AnotherSaveCopiedOverTheSaveIsLeftAloneAndReported) {
  TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  std::string other = dir.File("other.sqlite");
  MakeGoodSave(other);
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  s->SetInt("CASH", 1);
  fs::copy_file(other, path, fs::copy_options::overwrite_existing);
  testing::internal::CaptureStderr();
  s->SetInt("CASH", 2);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s->writeHealth().saving);
  EXPECT_TRUE(Has(s->writeHealth().reason, "another save")) << s->writeHealth().reason;
  s.reset();
  auto rows = SqlitePrefs::ReadWithoutWriting(path, nullptr);
  ASSERT_TRUE(rows);
  EXPECT_EQ(IntOf(*rows, "CASH"), 1234);
}

TEST(PrefsFault, ADataFolderRemovedWhileRunningIsMadeAgainWithTheSession) {
  TempDir dir;
  std::string path = dir.File("data/prefs.sqlite");
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  s->SetInt("CASH", 10);
  fs::remove_all(dir.File("data"));
  testing::internal::CaptureStderr();
  s->RetryFailedWrites();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s->writeHealth().saving) << s->writeHealth().reason;
  EXPECT_TRUE(fs::exists(path + ".lock")) << "the lock is taken again in the new folder";
  s->SetInt("GOLD", 3);
  s.reset();
  auto rows = SqlitePrefs::ReadWithoutWriting(path, nullptr);
  ASSERT_TRUE(rows);
  EXPECT_EQ(IntOf(*rows, "CASH"), 10);
  EXPECT_EQ(IntOf(*rows, "GOLD"), 3);
}

// Another SQLite program writing the save and copying the log into it changes the file too;
// that is SQLite's own doing and the store carries on with the same file.
TEST(PrefsFault, AnotherSqliteProgramCheckpointingTheSaveIsNoCauseForAlarm) {
  for (const char* sql : {"PRAGMA wal_checkpoint",
                          "UPDATE prefs SET ival = 50 WHERE key = "
                          "'GOLD'; PRAGMA wal_checkpoint(TRUNCATE)"}) {
    SCOPED_TRACE(sql);
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    s->SetInt("CASH", 10);
    s->SetInt("GOLD", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    testing::internal::CaptureStderr();
    s->RetryFailedWrites();
    s->SetInt("ENERGY", 7);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s->writeHealth().saving) << s->writeHealth().reason;
    EXPECT_EQ(err, "");
    s.reset();
    auto rows = SqlitePrefs::ReadWithoutWriting(path, nullptr);
    ASSERT_TRUE(rows);
    EXPECT_EQ(IntOf(*rows, "CASH"), 10);
    EXPECT_EQ(IntOf(*rows, "ENERGY"), 7);
    for (auto& e : fs::directory_iterator(dir.path()))
      EXPECT_FALSE(Has(e.path().filename().string(), ".restore-")) << e.path();
  }
}

}  // namespace
