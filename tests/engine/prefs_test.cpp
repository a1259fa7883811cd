#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using engine::MemoryPrefs;
using engine::PrefEntry;
using engine::PrefStore;
using engine::SqlitePrefs;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A fresh folder per test, removed afterwards.
struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("prefs") {}
};

// A missing or unreadable file gives an empty string instead of an error, so a check that compares
// two reads needs the file to exist.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // the caller can open it at once. Any previous content is truncated.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on a database file through a separate connection.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // A fatal assertion returns from this helper only; the calling test records the failure but
  // carries on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Keeps the order in which All() lists the entries, so comparing the result also checks sorting.
std::vector<std::string> Keys(PrefStore& s) {
  std::vector<std::string> keys;
  for (const PrefEntry& e : s.All()) keys.push_back(e.key);
  return keys;
}

// ---- The contract, run against both stores ----

struct ContractCase {
  // Becomes part of the generated test name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  // Gets a store with nothing in it. The checks count on that, since several compare the exact
  // number or list of entries.
  std::function<void(PrefStore&)> run;
};

// Pasted into a quoted SQL literal, this would end the literal and drop the table; it comes back
// unchanged only if it is handled as plain data.
const std::string kInjection = "x'); DROP TABLE prefs;--";
// Mixes both quote marks and a backslash with % and _, the wildcards of SQL LIKE, so a key lookup
// by pattern or with faulty escaping would show up.
const std::string kQuotes = "it's \"quoted\" \\ back%slash_";
// Holds UTF-8 characters of two, three and four bytes.
const std::string kUnicode = "玩家 ñame – 🎯";

const ContractCase kContract[] = {
    {"NeverWrittenReadsDefaults",
     [](PrefStore& s) {
       EXPECT_EQ(s.GetInt("CASH"), 0);
       EXPECT_EQ(s.GetString("PLAYERNAME"), "");
       EXPECT_FALSE(s.HasKey("CASH"));
       EXPECT_TRUE(s.All().empty());
     }},
    {"BothTypesRoundTrip",
     [](PrefStore& s) {
       s.SetInt("MAX", kMax);
       s.SetInt("MIN", kMin);
       s.SetInt("ZERO", 0);
       s.SetString("NAME", "M1911");
       s.SetString("EMPTY", "");
       EXPECT_EQ(s.GetInt("MAX"), kMax);
       EXPECT_EQ(s.GetInt("MIN"), kMin);
       EXPECT_EQ(s.GetString("NAME"), "M1911");
       // Written defaults still count as written.
       EXPECT_TRUE(s.HasKey("ZERO"));
       EXPECT_TRUE(s.HasKey("EMPTY"));
       EXPECT_EQ(s.GetString("EMPTY"), "");
     }},
    {"WrongTypeReadsDefault",
     [](PrefStore& s) {
       // Text made of digits is still text: reading it as a number gives 0, not 42.
       s.SetString("S", "42");
       s.SetInt("I", 42);
       EXPECT_EQ(s.GetInt("S"), 0);
       EXPECT_EQ(s.GetString("I"), "");
       EXPECT_TRUE(s.HasKey("S"));
       EXPECT_TRUE(s.HasKey("I"));
     }},
    {"OverwriteReplacesValueAndType",
     [](PrefStore& s) {
       s.SetInt("K", 1);
       s.SetInt("K", -7);
       EXPECT_EQ(s.GetInt("K"), -7);
       s.SetString("K", "now text");
       EXPECT_EQ(s.GetInt("K"), 0);
       EXPECT_EQ(s.GetString("K"), "now text");
       s.SetInt("K", 3);
       EXPECT_EQ(s.GetString("K"), "");
       // Four writes under two types leave one entry, so a change of type replaces the entry and
       // does not add a second beside it.
       EXPECT_EQ(s.All().size(), 1u);
     }},
    {"KeysAreCaseSensitive",
     [](PrefStore& s) {
       s.SetInt("Cash", 1);
       s.SetInt("CASH", 2);
       EXPECT_EQ(s.GetInt("Cash"), 1);
       EXPECT_EQ(s.GetInt("CASH"), 2);
       EXPECT_FALSE(s.HasKey("cash"));
     }},
    {"TransactionCommitKeepsWrites",
     [](PrefStore& s) {
       s.BeginTransaction();
       s.SetInt("A", 1);
       s.SetString("B", "b");
       EXPECT_EQ(s.GetInt("A"), 1);  // visible before the commit
       EXPECT_TRUE(s.HasKey("B"));
       s.CommitTransaction();
       // The same reads as before the commit, to show that committing neither loses nor changes
       // what was visible inside the transaction.
       EXPECT_EQ(s.GetInt("A"), 1);
       EXPECT_EQ(s.GetString("B"), "b");
     }},
    {"TransactionRollbackDropsWrites",
     [](PrefStore& s) {
       s.SetInt("KEEP", 1);
       s.BeginTransaction();
       s.SetInt("KEEP", 2);
       s.SetString("NEW", "n");
       EXPECT_EQ(s.GetInt("KEEP"), 2);
       s.RollbackTransaction();
       EXPECT_EQ(s.GetInt("KEEP"), 1);
       EXPECT_FALSE(s.HasKey("NEW"));
       // Checks the listing as well as the single-key reads, so a dropped key cannot linger in
       // All().
       EXPECT_EQ(Keys(s), std::vector<std::string>{"KEEP"});
     }},
    {"NestedOnlyOutermostCommits",
     [](PrefStore& s) {
       s.BeginTransaction();
       s.BeginTransaction();
       s.SetInt("A", 1);
       s.CommitTransaction();  // inner: nothing lands yet
       s.SetInt("B", 2);
       s.RollbackTransaction();  // outer: drops both
       EXPECT_FALSE(s.HasKey("A"));
       EXPECT_FALSE(s.HasKey("B"));
     }},
    {"InnerRollbackDropsAllAndResetsDepth",
     [](PrefStore& s) {
       s.BeginTransaction();
       s.SetInt("A", 1);
       s.BeginTransaction();
       s.SetInt("B", 2);
       // Rolling back at depth two ends the whole transaction: A, written at the outer level, goes
       // as well as B.
       s.RollbackTransaction();
       EXPECT_FALSE(s.HasKey("A"));
       EXPECT_FALSE(s.HasKey("B"));
       // The outer commit that follows has nothing to close; later writes stand alone.
       s.CommitTransaction();
       s.SetInt("C", 3);
       // No transaction is open here, so this has to leave C alone. If the earlier inner rollback
       // had left the depth above zero, C would have been part of a transaction and would vanish.
       s.RollbackTransaction();
       EXPECT_EQ(s.GetInt("C"), 3);
       s.BeginTransaction();
       s.SetInt("D", 4);
       s.CommitTransaction();
       EXPECT_EQ(s.GetInt("D"), 4);
     }},
    {"AllIsSortedByBytes",
     [](PrefStore& s) {
       // Byte order puts digits before capitals, capitals before small letters, and the byte 0xC3
       // last; comparing as signed chars would put it first. LEVEL-10 comes before LEVEL-2 because
       // '1' is less than '2'; numbers inside keys are not compared as numbers.
       for (const char* k : {"b", "LEVEL-2", "\xC3\xA9", "B", "ab", "a", "LEVEL-10", "12Equipped"})
         s.SetInt(k, 1);
       // Changes the type of a key already listed. It must keep its place, at index 4 in the
       // expected order, with "ab" after it at index 5 still a number.
       s.SetString("a", "text");
       std::vector<std::string> want = {"12Equipped", "B",  "LEVEL-10", "LEVEL-2",
                                        "a",          "ab", "b",        "\xC3\xA9"};
       EXPECT_EQ(Keys(s), want);
       auto all = s.All();
       ASSERT_EQ(all.size(), want.size());
       EXPECT_EQ(std::get<std::string>(all[4].value), "text");
       EXPECT_EQ(std::get<int32_t>(all[5].value), 1);
     }},
    {"AwkwardTextIsStoredVerbatim",
     [](PrefStore& s) {
       std::string big(100000, 'z');
       for (const std::string& t : {kInjection, kQuotes, kUnicode, big}) {
         s.SetString(t, t);
         // A second key that differs from the first only in its last character, which catches keys
         // being cut short, above all with the 100000-character one.
         s.SetInt(t + "#", 9);
       }
       s.SetString("PLAYERNAME", kInjection);
       for (const std::string& t : {kInjection, kQuotes, kUnicode, big}) {
         EXPECT_EQ(s.GetString(t), t);
         EXPECT_EQ(s.GetInt(t + "#"), 9);
       }
       EXPECT_EQ(s.GetString("PLAYERNAME"), kInjection);
       // Four texts with two keys each, plus PLAYERNAME, make nine.
       EXPECT_EQ(s.All().size(), 9u);  // the table is still there and whole
     }},
};

enum class Kind { kMemory, kSqlite };

// The parameter pairs a kind of store with an index into the contract table.
class PrefsContract : public testing::TestWithParam<std::tuple<Kind, size_t>> {};

TEST_P(PrefsContract, Holds) {
  auto [kind, index] = GetParam();
  TempDir dir;
  std::unique_ptr<PrefStore> store;
  if (kind == Kind::kMemory) {
    store = std::make_unique<MemoryPrefs>();
  } else {
    store = SqlitePrefs::Open(dir.File("prefs.db"));
    ASSERT_NE(store, nullptr);
  }
  kContract[index].run(*store);
  if (kind == Kind::kSqlite) {
    // What was read back live must also be what was saved.
    auto live = store->All();
    // Closes the store before the file is opened again, so the second listing comes from what was
    // saved and not from anything this object holds.
    store.reset();
    auto reopened = SqlitePrefs::Open(dir.File("prefs.db"));
    ASSERT_NE(reopened, nullptr);
    auto saved = reopened->All();
    // Fatal because the loop below indexes both lists by the length of the live one.
    ASSERT_EQ(saved.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
      EXPECT_EQ(saved[i].key, live[i].key);
      // The message shows at most 40 bytes of the key, since one check uses a key of 100000
      // characters.
      EXPECT_EQ(saved[i].value, live[i].value) << live[i].key.substr(0, 40);
    }
  }
}

// Runs each check once per kind of store. A new entry in the contract table is picked up through
// std::size, with no change here.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsContract,
                         testing::Combine(testing::Values(Kind::kMemory, Kind::kSqlite),
                                          testing::Range<size_t>(0, std::size(kContract))),
                         [](const testing::TestParamInfo<PrefsContract::ParamType>& info) {
                           return std::string(std::get<0>(info.param) == Kind::kMemory
                                                  ? "Memory_"
                                                  : "Sqlite_") +
                                  kContract[std::get<1>(info.param)].name;
                         });

// ---- SqlitePrefs on disk ----

TEST(SqlitePrefs, PersistsAcrossReopenAndCreatesFolders) {
  TempDir dir;
  // None of the folders a, b and c exists yet, so opening has to create all three.
  std::string path = dir.File("a/b/c/prefs.db");
  {
    // The inner block destroys the store before the reopen below, with the last transaction still
    // open.
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->path(), path);
    s->SetInt("CASH", 250);
    s->SetString("PLAYDATE", "1/2/2024 3:04:05 PM");
    s->BeginTransaction();
    s->SetInt("GOLD", 30);
    s->CommitTransaction();
    s->BeginTransaction();
    s->SetInt("LOST", 1);  // never committed: closing drops it
  }
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  // An empty path means the existing file was accepted in place and not set aside as broken.
  EXPECT_EQ(s->quarantinedPath(), "");
  EXPECT_EQ(s->GetInt("CASH"), 250);
  EXPECT_EQ(s->GetInt("GOLD"), 30);
  EXPECT_EQ(s->GetString("PLAYDATE"), "1/2/2024 3:04:05 PM");
  EXPECT_FALSE(s->HasKey("LOST"));
}

TEST(SqlitePrefs, WriteSurvivesSigkillRightAfterItReturns) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  {
    // The file is created and closed before the fork, because an SQLite connection must not be
    // carried into a child process.
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    s->SetInt("CASH", 1);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto s = SqlitePrefs::Open(path);
    // The child leaves through _exit so that it never returns into the test runner or runs the
    // parent's exit handlers. Code 3 means the open failed, and code 4 below that the kill did not
    // take effect.
    if (!s) _exit(3);
    s->SetInt("CASH", 777);
    s->BeginTransaction();
    s->SetString("PLAYERNAME", "kill");
    s->SetInt("GOLD", 5);
    s->CommitTransaction();
    // SIGKILL cannot be caught, so no destructor runs and the store is never closed; what survives
    // was already handed over when the write calls returned.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells death by signal from a normal exit; in the second case the message shows the child's
  // exit code.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The killed process never checkpointed: the writes live in the WAL.
  EXPECT_TRUE(fs::exists(path + "-wal"));

  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->quarantinedPath(), "");
  EXPECT_EQ(s->GetInt("CASH"), 777);
  EXPECT_EQ(s->GetString("PLAYERNAME"), "kill");
  EXPECT_EQ(s->GetInt("GOLD"), 5);
}

// A file that is not a usable store, and how to make it.
struct BrokenFile {
  const char* name;
  // Writes the broken file at the given path, and may write a "-wal" file beside it.
  std::function<void(const std::string& path)> make;
};

const BrokenFile kBrokenFiles[] = {
    {"GarbageBytes",
     [](const std::string& p) {
       std::string bytes;
       // The bytes run 11, 48, 85 and so on. As 37 is odd, every byte value turns up once in each
       // 256, zero included, and the start does not match the header of an SQLite file.
       for (int i = 0; i < 5000; ++i) bytes += char((i * 37 + 11) % 256);
       WriteBytes(p, bytes);
       // A leftover side file must travel with the main one; left in place, it would sit next to
       // the fresh store under the name SQLite uses for that store's own log.
       WriteBytes(p + "-wal", "stale wal bytes");
     }},
    {"ShortText", [](const std::string& p) { WriteBytes(p, "CASH=100\n"); }},
    {"DatabaseWithoutPrefsTable",
     [](const std::string& p) {
       // A valid database, so the file opens in SQLite and only the absence of the table shows
       // that it is no preference store.
       RunSql(p, "CREATE TABLE scores(id INTEGER); INSERT INTO scores VALUES (1);");
     }},
    {"DatabaseWithWrongPrefsTable",
     [](const std::string& p) {
       // The table has the right name but other columns, so looking for the name alone would
       // accept it.
       RunSql(p, "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES ('a', 1);");
     }},
    {"CorruptPages",
     [](const std::string& p) {
       RunSql(p,
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
              "ival INTEGER, sval TEXT);"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
              "INSERT INTO prefs SELECT 'KEY' || i, 0, i, NULL FROM n;");
       // Keep the header, scribble over the pages after the first.
       std::string bytes = ReadBytes(p);
       // Makes sure there is more than one 4096-byte block after the first to damage; a smaller
       // file could come through almost untouched.
       ASSERT_GT(bytes.size(), 8192u);
       // Overwrites one byte in seven from offset 4096 on, so the file still begins like a proper
       // database and the damage lies further in.
       for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = char(0xA5);
       WriteBytes(p, bytes);
     }},
};

class SqlitePrefsBroken : public testing::TestWithParam<size_t> {};

TEST_P(SqlitePrefsBroken, IsMovedAsideIntactAndAFreshStoreStarts) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  kBrokenFiles[GetParam()].make(path);
  // Taken before the open, which moves the file; these bytes are what the moved copy is compared
  // with.
  std::string original = ReadBytes(path);
  bool hadWal = fs::exists(path + "-wal");
  std::string originalWal = hadWal ? ReadBytes(path + "-wal") : "";

  testing::internal::CaptureStderr();
  auto s = SqlitePrefs::Open(path);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(s, nullptr) << err;
  std::string aside = s->quarantinedPath();
  // rfind with position 0 can match only at the start, so this is a starts-with test: the copy
  // stays in the same folder under a name built from the original.
  ASSERT_EQ(aside.rfind(path + ".broken-", 0), 0u) << aside;
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_NE(err.find(aside), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(aside), original);
  if (hadWal) {
    EXPECT_EQ(ReadBytes(aside + "-wal"), originalWal);
  }

  EXPECT_TRUE(s->All().empty());
  s->SetInt("CASH", 5);
  // Closing and opening again shows that the replacement is a lasting store: the second open
  // accepts it, sets nothing aside and leaves the earlier copy as it was.
  s.reset();
  s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->quarantinedPath(), "");
  EXPECT_EQ(s->GetInt("CASH"), 5);
  EXPECT_EQ(ReadBytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(Files, SqlitePrefsBroken,
                         testing::Range<size_t>(0, std::size(kBrokenFiles)),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return std::string(kBrokenFiles[info.param].name);
                         });

TEST(SqlitePrefs, ARowOfAnUnknownKindReadsAsNeverWrittenByEveryReader) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  {
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    s->SetInt("CASH", 500);
    s->SetString("PLAYERNAME", "p");
  }
  // Runs after the block above has closed the store. The row stays in the table and only its kind
  // changes, so the reads below show that it is hidden, not deleted.
  RunSql(path, "UPDATE prefs SET kind = 7 WHERE key = 'CASH'");
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("CASH"), 0);
  EXPECT_EQ(s->GetString("CASH"), "");
  EXPECT_FALSE(s->HasKey("CASH"));
  // The listing behind --dump-prefs, and the read-only one, follow the same rule and say so.
  testing::internal::CaptureStderr();
  // The listing itself prints the message about the skipped row, so the capture has to start
  // before this call.
  EXPECT_EQ(Keys(*s), std::vector<std::string>{"PLAYERNAME"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"CASH\""), std::string::npos) << err;
  std::string why;
  testing::internal::CaptureStderr();
  // Reads the same file while the store is still open. Here the captured text is dropped, and only
  // the rows are checked.
  auto rows = SqlitePrefs::ReadWithoutWriting(path, &why);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(rows.has_value()) << why;
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].key, "PLAYERNAME");
  // Writing the key again gives it a kind the game reads.
  s->SetInt("CASH", 9);
  EXPECT_EQ(s->GetInt("CASH"), 9);
  EXPECT_TRUE(s->HasKey("CASH"));
}

TEST(SqlitePrefs, SecondBrokenFileNeverReplacesTheFirstAside) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  std::vector<std::string> asides;
  for (char fill : {'A', 'B'}) {  // both within the same second, most likely
    // On the second pass this overwrites the fresh store left by the first, which was closed when
    // its pass ended, so the same path is broken twice.
    WriteBytes(path, std::string(600, fill));
    auto s = SqlitePrefs::Open(path);
    ASSERT_NE(s, nullptr);
    asides.push_back(s->quarantinedPath());
  }
  // A name built from the time in seconds alone could repeat here, and the second move would then
  // destroy the first copy.
  EXPECT_NE(asides[0], asides[1]);
  EXPECT_EQ(ReadBytes(asides[0]), std::string(600, 'A'));
  EXPECT_EQ(ReadBytes(asides[1]), std::string(600, 'B'));
}

TEST(SqlitePrefs, EmptyFileIsAFreshStoreNotMovedAside) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  // SQLite takes a file of zero bytes as an empty database, and there is no content to preserve.
  WriteBytes(path, "");
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->quarantinedPath(), "");
  s->SetInt("CASH", 1);
  EXPECT_EQ(s->GetInt("CASH"), 1);
}

TEST(SqlitePrefs, NoStoreWhenTheFolderCannotBeMade) {
  TempDir dir;
  // A regular file stands where a folder is needed, so creating the folder fails whatever
  // permissions the test runs with.
  WriteBytes(dir.File("plain-file"), "x");
  testing::internal::CaptureStderr();
  auto s = SqlitePrefs::Open(dir.File("plain-file/save/prefs.db"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s, nullptr);
  EXPECT_NE(err.find("plain-file/save/prefs.db"), std::string::npos) << err;
}

TEST(SqlitePrefs, WaitsForAShortLockKeepsWritesPastALongOneAndSavesThemLater) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);

  // Another writer holds the lock briefly: the write waits and lands.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  s->SetInt("CASH", 10);
  release.join();
  EXPECT_EQ(s->GetInt("CASH"), 10);

  // Held past the timeout: the write fails with a message naming the key and is kept; reads
  // see it. Later writes while the lock is still held do not wait as long again.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  testing::internal::CaptureStderr();
  auto started = std::chrono::steady_clock::now();
  s->SetInt("GOLD", 20);
  auto firstWait = std::chrono::steady_clock::now() - started;
  started = std::chrono::steady_clock::now();
  EXPECT_EQ(s->AddInt("GOLD", 1), 21);
  s->SetString("PLAYERNAME", "kept");
  auto laterWait = std::chrono::steady_clock::now() - started;
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"GOLD\""), std::string::npos) << err;
  EXPECT_LT(laterWait * 4, firstWait) << "a held lock is waited for once, not on every write";
  EXPECT_FALSE(s->writeHealth().saving);
  EXPECT_EQ(s->GetInt("GOLD"), 21);
  EXPECT_EQ(s->GetString("PLAYERNAME"), "kept");
  EXPECT_EQ(Keys(*s), (std::vector<std::string>{"CASH", "GOLD", "PLAYERNAME"}));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The next write saves them too.
  testing::internal::CaptureStderr();
  s->SetInt("KILLS", 1);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s->writeHealth().saving);
  s.reset();
  s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("GOLD"), 21);
  EXPECT_EQ(s->GetString("PLAYERNAME"), "kept");
  EXPECT_EQ(s->GetInt("KILLS"), 1);
}

TEST(SqlitePrefs, OneCopyOfTheGameHoldsTheSaveAndASecondIsRefused) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  auto first = SqlitePrefs::Open(path);
  ASSERT_NE(first, nullptr);
  first->SetInt("CASH", 5);
  std::string bytes = ReadBytes(path);
  std::string why;
  testing::internal::CaptureStderr();
  EXPECT_EQ(SqlitePrefs::Open(path, &why), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(why, "the game is open in another window");
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(first->GetInt("CASH"), 5);
  // Once the first lets go, the next opens it, and no lock file is left behind.
  first.reset();
  EXPECT_FALSE(fs::exists(path + ".lock"));
  auto second = SqlitePrefs::Open(path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetInt("CASH"), 5);
}

// The data folder is not one a save can live in: the words name the real cause.
TEST(SqlitePrefs, AnUnusableDataFolderIsNamedForWhatItIs) {
  TempDir dir;
  WriteBytes(dir.File("file"), "x");
  fs::create_symlink(dir.File("loop-b"), dir.File("loop-a"));
  fs::create_symlink(dir.File("loop-a"), dir.File("loop-b"));
  fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  struct Case {
    std::string folder;
    const char* words;
  };
  const Case cases[] = {
      {dir.File("file"), "the data folder is not a folder"},
      {"/dev/null", "the data folder is not a folder"},
      {dir.File("file/below"), "runs through a file"},
      {dir.File("loop-a"), "loop of symbolic links"},
      {dir.File("dangling"), "a link to nothing"},
      {"/proc", "read-only file system"},
  };
  for (const Case& c : cases) {
    std::string why;
    testing::internal::CaptureStderr();
    auto s = SqlitePrefs::Open(c.folder + "/prefs.sqlite", &why);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s, nullptr) << c.folder;
    EXPECT_NE(why.find(c.words), std::string::npos) << c.folder << ": " << why;
    EXPECT_EQ(why.find("permission"), std::string::npos) << c.folder << ": " << why;
  }
}

// Adds are one statement: another writer's adds between them are never lost.
TEST(SqlitePrefs, AddsFromTwoWritersAllCount) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  auto s = SqlitePrefs::Open(path);
  ASSERT_NE(s, nullptr);
  s->SetInt("CASH", 250);
  constexpr int kAdds = 400;
  std::thread other([&] {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    for (int i = 0; i < kAdds; ++i)
      sqlite3_exec(db, "UPDATE prefs SET ival = ival + 1000 WHERE key = 'CASH'", nullptr, nullptr,
                   nullptr);
    sqlite3_close(db);
  });
  for (int i = 0; i < kAdds; ++i) s->AddInt("CASH", 1000);
  other.join();
  EXPECT_EQ(s->GetInt("CASH"), 250 + 2 * kAdds * 1000);
}

// ---- Saturation ----

struct AddCase {
  int32_t start;
  // Wider than the stored value, so a delta can exceed the whole 32-bit range by itself.
  int64_t delta;
  int32_t want;
};

// Covers sums just inside, on and past each limit. The 64-bit extremes would overflow even a
// 64-bit sum, as in 1 plus the largest int64_t. Going from kMin to kMax takes exactly 4294967295
// and lands on the limit unclamped. The last delta, minus 2 to the power 40, has 32 zero low bits,
// so cutting it to 32 bits would leave 100 instead of kMin.
const AddCase kAddCases[] = {
    {0, 5, 5},
    {-5, 3, -2},
    {kMax - 1, 1, kMax},
    {kMax, 1, kMax},
    {kMax, -1, kMax - 1},
    {kMin + 1, -1, kMin},
    {kMin, -1, kMin},
    {kMin, 1, kMin + 1},
    {1, std::numeric_limits<int64_t>::max(), kMax},
    {-1, std::numeric_limits<int64_t>::min(), kMin},
    {kMin, std::numeric_limits<int64_t>::max(), kMax},
    {kMax, std::numeric_limits<int64_t>::min(), kMin},
    {kMin, int64_t(kMax) - kMin, kMax},
    {kMax, int64_t(kMin) - kMax, kMin},
    {100, -(int64_t(1) << 40), kMin},
};

TEST(Saturation, SaturatingAddClampsAtBothLimits) {
  for (const AddCase& c : kAddCases) {
    EXPECT_EQ(engine::SaturatingAdd(c.start, c.delta), c.want) << c.start << " + " << c.delta;
  }
}

TEST(Saturation, PrefsAddIntSavesTheClampedSumInBothStores) {
  TempDir dir;
  for (Kind kind : {Kind::kMemory, Kind::kSqlite}) {
    std::unique_ptr<PrefStore> store;
    if (kind == Kind::kMemory)
      store = std::make_unique<MemoryPrefs>();
    else
      store = SqlitePrefs::Open(dir.File("prefs.db"));
    ASSERT_NE(store, nullptr);
    auto previous = engine::Prefs::Install(std::move(store));
    for (const AddCase& c : kAddCases) {
      engine::Prefs::SetInt("CASH", c.start);
      EXPECT_EQ(engine::Prefs::AddInt("CASH", c.delta), c.want) << c.start << " + " << c.delta;
      EXPECT_EQ(engine::Prefs::GetInt("CASH"), c.want);
    }
    // A key never written, or holding text, starts from 0.
    EXPECT_EQ(engine::Prefs::AddInt("GOLD", -3), -3);
    engine::Prefs::SetString("NAME", "12");
    EXPECT_EQ(engine::Prefs::AddInt("NAME", 2), 2);
    EXPECT_EQ(engine::Prefs::GetString("NAME"), "");
    engine::Prefs::Install(std::move(previous));
  }
  // What the file holds is the clamped sum too.
  auto s = SqlitePrefs::Open(dir.File("prefs.db"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("CASH"), kAddCases[std::size(kAddCases) - 1].want);
  EXPECT_EQ(s->GetInt("NAME"), 2);
}

}  // namespace
