// Opening the save at start-up never gives up a good save. A save the game may not write
// (another user's, a read-only folder, a full disk) is left byte for byte as it was, the game
// plays on from what it could read with a notice that nothing is saved, and --dump-prefs
// agrees with the game. The end-to-end cases run the real binary; those needing root (to act
// as another user or mount a small disk) are skipped without it.
#include "app/save_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/reset.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::FaultVfs;
using test_support::VfsFile;
using test_support::VfsOp;

constexpr uid_t kNobody = 65534;

using Outcome = test_support::ProgramOutcome;

// Runs `bin` with `args`, as user `uid` when it is not ours (through setpriv).
Outcome RunBinary(const std::string& bin, const std::vector<std::string>& args, uid_t uid) {
  std::vector<std::string> argv;
  if (uid != geteuid()) {
    std::string id = std::to_string(uid);
    argv = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
  }
  argv.push_back(bin);
  argv.insert(argv.end(), args.begin(), args.end());
  return test_support::RunProgram(std::move(argv));
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file in `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadBytes(e.path());
  return out;
}

// A good save holding CASH=1234 and a name, closed cleanly.
void MakeGoodSave(const fs::path& path) {
  auto s = engine::SqlitePrefs::Open(path.string());
  ASSERT_NE(s, nullptr);
  s->SetInt("CASH", 1234);
  s->SetString("PLAYERNAME", "kept");
}

class SaveStore : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "outpost-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::permissions(dir, fs::perms(0755));
    data = dir / "data";
    fs::create_directories(data);
    save = data / "prefs.sqlite";
  }
  void TearDown() override {
    FreshProcessTest::TearDown();  // closes the save before its folder goes
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A script file anyone may read.
  std::string Script(const std::string& text) {
    fs::path path = dir / ("script" + std::to_string(scripts++) + ".txt");
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms(0644));
    return path.string();
  }
  std::string Binary() { return OUTPOST_BINARY; }
  Outcome Play(const std::string& script, uid_t uid) {
    return RunBinary(Binary(),
                     {"--headless", "--seed", "1", "--data-dir", data.string(), "--script", script},
                     uid);
  }
  Outcome Dump(uid_t uid) {
    return RunBinary(Binary(), {"--headless", "--data-dir", data.string(), "--dump-prefs"}, uid);
  }
  // The run left the save as it found it, said what is wrong, and never called it damaged.
  void ExpectKeptAndTold(const Outcome& o, const std::map<std::string, std::string>& before,
                         const std::string& words) {
    EXPECT_TRUE(Has(o.output, words)) << o.output;
    EXPECT_TRUE(Has(o.output, save.string())) << o.output;
    for (const char* wrong : {"damaged", "unreadable", "moved", "broken"})
      EXPECT_FALSE(Has(o.output, wrong)) << o.output;
    auto after = Snapshot(data);
    for (auto& [name, bytes] : before) {
      ASSERT_TRUE(after.count(name)) << name << " is gone";
      EXPECT_EQ(after[name], bytes) << name << " changed";
    }
    for (auto& [name, bytes] : after)
      EXPECT_TRUE(before.count(name) || bytes.empty() || name == "prefs.sqlite-shm")
          << name << " appeared";
  }
  // Root, to act as another user, and a build that user may run (its folders readable).
  bool CanPlayAsNobody() {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) return false;
    fs::path own = dir / "nobody";
    fs::create_directories(own);
    chown(own.c_str(), kNobody, kNobody);
    Outcome o = RunBinary(Binary(),
                          {"--headless", "--data-dir", own.string(), "--script", Script("quit\n")},
                          kNobody);
    return o.status == 0;
  }

  fs::path dir, data, save;
  int scripts = 0;
};

// ---- In the process: what OpenSaveStore installs ----

TEST_F(SaveStore, AWritableSaveIsInstalledAndSaves) {
  MakeGoodSave(save);
  app::SaveStore opened = app::OpenSaveStore(data.string());
  EXPECT_TRUE(opened.saving);
  EXPECT_EQ(opened.path, save.string());
  EXPECT_TRUE(engine::Prefs::Health().saving);
  EXPECT_EQ(engine::Prefs::GetInt("CASH"), 1234);
  engine::Prefs::SetInt("CASH", 5);
  engine::Prefs::Install(nullptr);
  EXPECT_EQ(engine::SqlitePrefs::Open(save.string())->GetInt("CASH"), 5);
}

TEST_F(SaveStore, ASaveThatCannotBeWrittenIsPlayedFromMemoryAndNeverTouched) {
  struct Case {
    const char* name;
    bool readOnlyFile;  // else permission is refused outright
    bool readable;
  };
  for (const Case c : {Case{"read-only file", true, true}, Case{"no permission", false, false}}) {
    fs::remove_all(data);
    fs::create_directories(data);
    MakeGoodSave(save);
    std::string bytes = ReadBytes(save);
    FaultVfs vfs;
    vfs.readOnlyMain = c.readOnlyFile;
    if (!c.readOnlyFile) vfs.Fail({VfsOp::kOpen, VfsFile::kMain, SQLITE_CANTOPEN, EACCES});

    testing::internal::CaptureStderr();
    app::SaveStore opened = app::OpenSaveStore(data.string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened.saving) << c.name;
    EXPECT_EQ(opened.readable, c.readable) << c.name;
    EXPECT_TRUE(Has(err, "will not be saved") && Has(err, save.string())) << err;
    engine::WriteHealth h = engine::Prefs::Health();
    EXPECT_FALSE(h.saving) << c.name;
    EXPECT_EQ(h.path, save.string());
    EXPECT_TRUE(Has(h.reason, c.readOnlyFile ? "read-only" : "permission denied")) << h.reason;

    // What could be read plays on, and the session's progress is kept in memory.
    EXPECT_EQ(engine::Prefs::GetInt("CASH"), c.readable ? 1234 : 0) << c.name;
    engine::Prefs::AddInt("CASH", 100);
    EXPECT_EQ(engine::Prefs::GetInt("CASH"), c.readable ? 1334 : 100) << c.name;
    testing::internal::CaptureStdout();
    int status = app::DumpPrefs(opened);
    std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.readable ? 0 : 1) << c.name;
    EXPECT_EQ(Has(dump, "CASH=1334"), c.readable) << dump;

    engine::Prefs::Install(nullptr);
    EXPECT_EQ(ReadBytes(save), bytes) << c.name;
  }
}

TEST_F(SaveStore, TheDumpEscapesTextSoEveryLineReadsBack) {
  using namespace std::string_literals;
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>(
      std::vector<engine::PrefEntry>{
          {"NAME", "a\"b\\c"s},
          {"NUL", "x\0y\n\t\r\x01\x7f end"s},
          {"UNICODE", "玩家"s},
          {"k=e\"y\n", 7},
      },
      "", ""));
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::DumpPrefs(app::SaveStore{}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "NAME=\"a\\\"b\\\\c\"\n"
            "NUL=\"x\\x00y\\n\\t\\r\\x01\\x7f end\"\n"
            "UNICODE=\"玩家\"\n"
            "k\\x3de\\\"y\\n=7\n");
}

// ---- The real binary ----

TEST_F(SaveStore, TheNoticeStaysHiddenWhileTheSaveWorks) {
  Outcome o = Play(Script("wait 1.5\nexpect-hidden saveNotice\nset-int CASH 3\n"), geteuid());
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_FALSE(Has(o.output, "not be saved")) << o.output;
}

TEST_F(SaveStore, AnotherUsersSaveIsLeftAsItIsAndThePlayerIsTold) {
  if (!CanPlayAsNobody()) GTEST_SKIP() << "needs root, setpriv and a build others may run";
  MakeGoodSave(save);
  chmod(save.c_str(), 0600);  // root's own, and no one else's
  auto before = Snapshot(data);
  Outcome o = Play(Script("wait 1.5\n"
                          "expect-shown saveNotice\n"
                          "expect-scene MainMenu\n"
                          "expect-int CASH 0\n"),
                   kNobody);
  EXPECT_EQ(o.status, 0) << o.output;
  ExpectKeptAndTold(o, before, "permission denied");

  Outcome dump = Dump(kNobody);
  EXPECT_EQ(dump.status, 1) << "an empty listing must not pass for an empty save\n" << dump.output;
  ExpectKeptAndTold(dump, before, "permission denied");
}

TEST_F(SaveStore, ASaveInAReadOnlyFolderIsPlayedOnAndLeftAsItIs) {
  if (!CanPlayAsNobody()) GTEST_SKIP() << "needs root, setpriv and a build others may run";
  MakeGoodSave(save);
  chmod(save.c_str(), 0644);  // readable by all; the folder (0755, root's) takes no new files
  auto before = Snapshot(data);
  Outcome o = Play(Script("wait 1.5\n"
                          "expect-shown saveNotice\n"
                          "expect-int CASH 1234\n"
                          "expect-string PLAYERNAME kept\n"
                          "set-int CASH 1300\n"
                          "expect-int CASH 1300\n"
                          // A mission from memory, the notice over it too.
                          "click _CollectFirstTimeRewardButton\n"
                          "click _PlayButton\n"
                          "click _ModeButton(1)\n"
                          "click _LevelButton(1)\n"
                          "wait 2\n"
                          "click _NextButton\n"
                          "click _StartButton\n"
                          "wait 2\n"
                          "expect-scene Game\n"
                          "expect-shown saveNotice\n"),
                   kNobody);
  EXPECT_EQ(o.status, 0) << o.output;
  ExpectKeptAndTold(o, before, "read-only");

  Outcome dump = Dump(kNobody);
  EXPECT_EQ(dump.status, 0) << dump.output;
  EXPECT_TRUE(Has(dump.output, "CASH=1234")) << dump.output;
  EXPECT_TRUE(Has(dump.output, "PLAYERNAME=\"kept\"")) << dump.output;
}

TEST_F(SaveStore, AFirstRunInAReadOnlyFolderPlaysANewGameWithTheNotice) {
  if (!CanPlayAsNobody()) GTEST_SKIP() << "needs root, setpriv and a build others may run";
  Outcome o =
      Play(Script("wait 1.5\nexpect-shown saveNotice\nexpect-shown firstTimePanel\n"), kNobody);
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_TRUE(Has(o.output, "the save's folder is read-only")) << o.output;
  EXPECT_TRUE(Has(o.output, "no save yet")) << o.output;
  EXPECT_FALSE(fs::exists(save));
}

// A small disk of its own, in a mount namespace of this process alone, so nothing outlives
// the test.
class SmallDisk {
 public:
  SmallDisk(const fs::path& where, const char* size) : where_(where) {
    if (unshare(CLONE_NEWNS) != 0) return;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    std::string options = std::string("size=") + size;
    mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Writes a filler file until the disk takes no more.
  void Fill() {
    std::ofstream out(where_ / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
    }
  }
  // Gives the filler's space back.
  void Free() {
    std::error_code ec;
    fs::remove(where_ / "filler", ec);
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

TEST_F(SaveStore, AGoodSaveOnAFullDiskIsLeftAsItIsAndThePlayerIsTold) {
  SmallDisk disk(data, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small disk";
  MakeGoodSave(save);
  disk.Fill();
  auto before = Snapshot(data);
  Outcome o = Play(Script("wait 1.5\n"
                          "expect-shown saveNotice\n"
                          "expect-int CASH 1234\n"),
                   geteuid());
  EXPECT_EQ(o.status, 0) << o.output;
  ExpectKeptAndTold(o, before, "the disk is full");
}

TEST_F(SaveStore, ADiskFillingUpDuringPlayShowsTheNotice) {
  SmallDisk disk(data, "400k");
  if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small disk";
  std::string script = "wait 1.5\nexpect-hidden saveNotice\n";
  std::string big(40000, 'z');
  for (int i = 0; i < 12; ++i) script += "set-string BIG" + std::to_string(i) + " " + big + "\n";
  script += "frames 1\nexpect-shown saveNotice\nprint saveNoticeText\n";
  Outcome o = Play(Script(script), geteuid());
  EXPECT_EQ(o.status, 0) << o.output.substr(0, 4000);
  EXPECT_TRUE(Has(o.output, "Progress is not being saved: the disk is full."))
      << o.output.substr(0, 4000);
}

// Writes made while the disk is full are kept, read back, and saved once space frees up.
TEST_F(SaveStore, WritesMadeOnAFullDiskAreSavedOnceSpaceFreesUp) {
  SmallDisk disk(data, "400k");
  if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small disk";
  app::SaveStore opened = app::OpenSaveStore(data.string());
  ASSERT_TRUE(opened.saving);
  engine::Prefs::SetInt("CASH", 1);
  disk.Fill();
  testing::internal::CaptureStderr();
  std::string big(40000, 'z');
  for (int i = 0; i < 4; ++i) engine::Prefs::SetString("BIG" + std::to_string(i), big);
  engine::Prefs::SetInt("CASH", 9999);
  EXPECT_FALSE(engine::Prefs::Health().saving);
  EXPECT_EQ(engine::Prefs::GetInt("CASH"), 9999);
  engine::Prefs::RetryFailedWrites();
  EXPECT_FALSE(engine::Prefs::Health().saving) << "still full";
  disk.Free();
  engine::Prefs::RetryFailedWrites();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(engine::Prefs::Health().saving) << engine::Prefs::Health().reason << err;
  engine::Prefs::Install(nullptr);
  std::string why;
  auto rows = engine::SqlitePrefs::ReadWithoutWriting(save.string(), &why);
  ASSERT_TRUE(rows) << why;
  std::map<std::string, engine::PrefEntry> byKey;
  for (auto& e : *rows) byKey[e.key] = e;
  EXPECT_EQ(std::get<int32_t>(byKey["CASH"].value), 9999);
  EXPECT_EQ(byKey.count("BIG3"), 1u);
}

TEST_F(SaveStore, TheDumpAndTheGameReadAValueOfUnknownKindAlike) {
  MakeGoodSave(save);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "UPDATE prefs SET kind = 7 WHERE key = 'CASH'", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  Outcome dump = Dump(geteuid());
  EXPECT_EQ(dump.status, 0) << dump.output;
  EXPECT_FALSE(Has(dump.output, "CASH=")) << dump.output;
  EXPECT_TRUE(Has(dump.output, "PLAYERNAME=\"kept\"")) << dump.output;
  Outcome o = Play(Script("wait 1.5\nexpect-int CASH 0\nexpect-missing CASH\n"), geteuid());
  EXPECT_EQ(o.status, 0) << o.output;
}

// A second copy of the game on the same save says so and saves nothing; the first keeps it.
TEST_F(SaveStore, ASecondCopyOfTheGameSaysSoAndNeverWritesTheSave) {
  MakeGoodSave(save);
  auto first = engine::SqlitePrefs::Open(save.string());  // this process is the first copy
  ASSERT_NE(first, nullptr);
  std::string bytes = ReadBytes(save);
  Outcome o = Play(Script("wait 1.5\n"
                          "expect-shown saveNotice\n"
                          "print saveNoticeText\n"
                          "expect-int CASH 1234\n"
                          "click _CollectFirstTimeRewardButton\n"
                          "set-int CASH 5\n"
                          "expect-int CASH 5\n"),
                   geteuid());
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_TRUE(Has(o.output, "Progress is not being saved: the game is open in another window."))
      << o.output;
  EXPECT_EQ(ReadBytes(save), bytes);
  EXPECT_EQ(first->GetInt("CASH"), 1234);
  first->AddInt("CASH", 1);
  EXPECT_TRUE(first->writeHealth().saving);
  first.reset();
  Outcome again =
      Play(Script("wait 1.5\nexpect-hidden saveNotice\nexpect-int CASH 1235\n"), geteuid());
  EXPECT_EQ(again.status, 0) << again.output;
}

// A run on a read-only save leaves nothing beside it, so once the save is writable again the
// next run saves: with the log folded in, and with a log still to read.
TEST_F(SaveStore, AReadOnlySaveLeavesNoSideFilesThatBlockTheNextWriter) {
  if (!CanPlayAsNobody()) GTEST_SKIP() << "needs root, setpriv and a build others may run";
  for (bool withLog : {false, true}) {
    SCOPED_TRACE(withLog ? "with a log" : "without a log");
    fs::remove_all(data);
    fs::create_directories(data);
    MakeGoodSave(save);
    if (withLog) {
      // A later write left in the log, as a killed run leaves it.
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET ival = 1500 WHERE key = 'CASH'", nullptr,
                             nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
      fs::remove(save.string() + "-shm");
      ASSERT_GT(fs::file_size(save.string() + "-wal"), 0u);
    }
    for (auto& e : fs::directory_iterator(data)) {
      chown(e.path().c_str(), kNobody, kNobody);
      chmod(e.path().c_str(), 0444);
    }
    chown(data.c_str(), kNobody, kNobody);
    // The save's own files: their names, and whether their bytes stayed.
    auto saveFiles = [&] {
      std::map<std::string, size_t> out;
      for (auto& [name, bytes] : Snapshot(data))
        if (name.rfind("prefs.sqlite", 0) == 0) out[name] = std::hash<std::string>{}(bytes);
      return out;
    };
    auto before = saveFiles();
    std::string cash = withLog ? "1500" : "1234";
    Outcome o = Play(
        Script("wait 1.5\nexpect-shown saveNotice\nexpect-int CASH " + cash + "\nset-int CASH 1\n"),
        kNobody);
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_TRUE(Has(o.output, "the save is read-only")) << o.output;
    EXPECT_EQ(saveFiles(), before) << "files appeared or changed beside the save";

    for (auto& e : fs::directory_iterator(data)) chmod(e.path().c_str(), 0644);
    Outcome mended = Play(Script("wait 1.5\nexpect-hidden saveNotice\nexpect-int CASH " + cash +
                                 "\nset-int CASH 77\n"),
                          kNobody);
    EXPECT_EQ(mended.status, 0) << mended.output;
    EXPECT_FALSE(Has(mended.output, "not be saved")) << mended.output;
    Outcome dump = Dump(kNobody);
    EXPECT_TRUE(Has(dump.output, "CASH=77")) << dump.output;
  }
}

// Side files an earlier run left read-only are given the save's mode again.
TEST_F(SaveStore, ReadOnlySideFilesLeftByAnEarlierRunAreMended) {
  if (!CanPlayAsNobody()) GTEST_SKIP() << "needs root, setpriv and a build others may run";
  MakeGoodSave(save);
  std::ofstream(save.string() + "-shm");
  std::ofstream(save.string() + "-wal");
  for (auto& e : fs::directory_iterator(data)) {
    chown(e.path().c_str(), kNobody, kNobody);
    chmod(e.path().c_str(), e.path() == save ? 0644 : 0444);
  }
  chown(data.c_str(), kNobody, kNobody);
  Outcome o = Play(Script("wait 1.5\nexpect-hidden saveNotice\nset-int CASH 77\n"), kNobody);
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_TRUE(Has(Dump(kNobody).output, "CASH=77"));
}

}  // namespace
