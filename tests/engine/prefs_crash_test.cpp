// Killing the game mid-write never costs the save: a child process writes through the real
// store while this process kills it with SIGKILL at random moments. After every kill the file
// passes SQLite's integrity check and holds at least the last value the store acknowledged.
// OUTPOST_CRASH_ROUNDS sets the number of kills (20 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

int Rounds() {
  const char* text = std::getenv("OUTPOST_CRASH_ROUNDS");
  int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 20;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

// The child: counts up from `start`, alternating single writes and a transaction that moves
// two keys together, and reports each value once the store has returned from saving it.
[[noreturn]] void WriteUntilKilled(const std::string& path, int32_t start, int ackFd) {
  auto store = engine::SqlitePrefs::Open(path);
  if (!store) _exit(3);
  for (int32_t i = start;; ++i) {
    if (i % 3 == 0) {
      store->BeginTransaction();
      store->SetInt("PAIR-A", i);
      store->SetString("NOTE", "round " + std::to_string(i));
      store->SetInt("PAIR-B", i);
      store->CommitTransaction();
    }
    store->SetInt("COUNTER", i);
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
  }
}

TEST(PrefsCrash, EveryKillLeavesASoundSaveWithTheLastAcknowledgedValue) {
  std::string pattern = (fs::path(testing::TempDir()) / "prefs-crash-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  std::string path = (dir / "prefs.sqlite").string();
  std::mt19937 random(12345);
  int32_t acknowledged = 0;
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(path, acknowledged + 1, fds[1]);
    }
    close(fds[1]);
    // Kill only once writing is under way, at a random moment within the next writes.
    int32_t value = 0;
    ASSERT_EQ(read(fds[0], &value, sizeof value), ssize_t(sizeof value)) << "round " << round;
    acknowledged = value;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << WEXITSTATUS(status);
    while (read(fds[0], &value, sizeof value) == sizeof value) acknowledged = value;
    close(fds[0]);

    ASSERT_EQ(IntegrityCheck(path), "ok") << "round " << round;
    auto store = engine::SqlitePrefs::Open(path);
    ASSERT_NE(store, nullptr) << "round " << round;
    EXPECT_EQ(store->quarantinedPath(), "") << "round " << round;
    int32_t counter = store->GetInt("COUNTER");
    // The write in flight at the kill may have landed too, never more than that one.
    EXPECT_GE(counter, acknowledged) << "round " << round;
    EXPECT_LE(counter, acknowledged + 1) << "round " << round;
    EXPECT_EQ(store->GetInt("PAIR-A"), store->GetInt("PAIR-B")) << "a transaction was split";
    if (store->HasKey("PAIR-A")) {
      EXPECT_EQ(store->GetString("NOTE"), "round " + std::to_string(store->GetInt("PAIR-A")));
    }
    acknowledged = std::max(acknowledged, counter);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
