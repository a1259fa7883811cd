// The game binary as automation and players meet it: script failures name the file and line
// and exit 1, --dump-prefs prints every key sorted, an unreadable save is kept aside, and the
// save's default folder follows XDG.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

using Outcome = test_support::ProgramOutcome;

// Runs the game with `args`; `env` holds NAME=VALUE to set, or NAME alone to unset.
Outcome RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  // The program's own path goes first, as argv[0], and the caller's arguments follow.
  std::vector<std::string> argv{OUTPOST_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return test_support::RunProgram(std::move(argv), env);
}

// Gives each test a private folder for scripts and saves, removed at the end with all that the
// game wrote there.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "outpost-cli-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X characters in place, so pattern holds the real
    // name only after this call and dir is set from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Script(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    // The stream is closed at the end of the statement, so the text is complete before the game
    // opens it. The returned path is also what error messages are matched against.
    std::ofstream(path) << text;
    return path;
  }
  Outcome Play(const std::string& script, const fs::path& data) {
    // A fixed seed and an explicit data folder keep a run repeatable and away from the save of
    // whoever runs the tests.
    return RunGame({"--headless", "--seed", "1", "--data-dir", data.string(), "--script", script});
  }
  fs::path dir;
};

TEST_F(Cli, AFailingLineNamesTheFileAndLineAndExitsOne) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Line 4 of each script, after a wait, a comment and a blank line.
  for (auto c : std::vector<Case>{
           {"no-such-command 3", "unknown command \"no-such-command\""},
           {"click NoSuchButton", "NoSuchButton"},
           {"expect-int CASH 5", "expected CASH = 5, found 0"},
           {"expect-string SELECTEDWEAPONFORUPGRADE AK47", "M1911"},
           {"expect-text cashText 999", "found \"0\""},
           {"expect-shown noSuchObject", "noSuchObject"},
           {"expect-hidden mainMenuPanel", "mainMenuPanel"},
           {"expect-scene Game", "MainMenu"},
           {"expect-timescale 0", "1"},
           {"wait soon", "soon"},
       }) {
    std::string path = Script("bad.txt", std::string("wait 1.5\n# a comment\n\n") + c.line + "\n");
    fs::path data = dir / "data";
    // Each case starts from a fresh save, so nothing an earlier run stored can change what is
    // found, such as CASH being 0.
    fs::remove_all(data);
    Outcome o = Play(path, data);
    EXPECT_EQ(o.status, 1) << c.line << "\n" << o.output;
    EXPECT_NE(o.output.find(path + ":4: "), std::string::npos) << c.line << "\n" << o.output;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << c.line << "\n" << o.output;
  }
}

TEST_F(Cli, APassingScriptExitsZeroAndQuitSkipsTheRest) {
  // The line after quit would fail, as a fresh save has no cash. Exit code 0 therefore proves it
  // was never run.
  std::string path = Script("ok.txt",
                            "wait 1.5\n"
                            "expect-scene MainMenu\n"
                            "quit\n"
                            "expect-int CASH 42\n");
  Outcome o = Play(path, dir / "data");
  EXPECT_EQ(o.status, 0) << o.output;
  Outcome missing = Play((dir / "none.txt").string(), dir / "data");
  EXPECT_NE(missing.status, 0) << "a script that cannot be read is an error";
  EXPECT_NE(missing.output.find("none.txt"), std::string::npos) << missing.output;
}

TEST_F(Cli, DumpPrefsPrintsEveryKeySortedWithItsType) {
  fs::path data = dir / "data";
  ASSERT_EQ(Play(Script("boot.txt", "wait 1.5\nset-string PLAYERNAME say \"hi\"\n"), data).status,
            0);
  Outcome o = RunGame({"--headless", "--data-dir", data.string(), "--dump-prefs"});
  ASSERT_EQ(o.status, 0) << o.output;
  std::vector<std::string> lines;
  std::istringstream in(o.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines.size(), 58u) << "the 57 keys of the first run and the name";
  const std::regex form(R"(^[^=]+=(-?[0-9]+|".*")$)");
  std::vector<std::string> keys;
  for (const std::string& l : lines) {
    EXPECT_TRUE(std::regex_match(l, form)) << l;
    keys.push_back(l.substr(0, l.find('=')));
  }
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  auto has = [&](const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  };
  EXPECT_TRUE(has("SHIELDCOUNT=1"));
  EXPECT_TRUE(has("SELECTEDWEAPONFORUPGRADE=\"M1911\""));
  EXPECT_TRUE(has(R"(PLAYERNAME="say \"hi\"")")) << "quotes in text are escaped, so it reads back";
}

TEST_F(Cli, AnUnreadableSaveIsKeptAsideAndTheGameStartsFresh) {
  fs::path data = dir / "data";
  fs::create_directories(data);
  const std::string garbage = "not a save file, just some words\n";
  std::ofstream(data / "prefs.sqlite") << garbage;
  // The first-time panel and zero cash show that the game really began anew instead of stopping at
  // the bad file.
  std::string path = Script("ok.txt", "wait 1.5\nexpect-shown firstTimePanel\nexpect-int CASH 0\n");
  Outcome o = Play(path, data);
  EXPECT_EQ(o.status, 0) << o.output;
  fs::path aside;
  // The name of the kept copy is not fixed beyond the prefix "prefs.sqlite.", so the folder is
  // searched. SQLite's -wal and -shm side files are skipped, as they could carry the same prefix.
  for (auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().rfind("prefs.sqlite.", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos &&
        e.path().filename().string().find("-shm") == std::string::npos)
      aside = e.path();
  ASSERT_FALSE(aside.empty()) << o.output;
  std::ifstream f(aside);
  std::string kept((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, garbage);
  // The player must be told both which save was unreadable and where it went.
  EXPECT_NE(o.output.find((data / "prefs.sqlite").string()), std::string::npos) << o.output;
  EXPECT_NE(o.output.find(aside.string()), std::string::npos) << o.output;
}

TEST_F(Cli, TheSaveGoesUnderXdgDataHomeElseUnderHome) {
  std::string path = Script("ok.txt", "wait 1.2\nexpect-scene MainMenu\n");
  fs::path xdg = dir / "xdg", home = dir / "home";
  // No --data-dir here, unlike Play, since the default folder is what is tested.
  std::vector<std::string> args{"--headless", "--script", path};
  // With both variables set XDG_DATA_HOME wins, and nothing may appear under HOME.
  EXPECT_EQ(RunGame(args, {"XDG_DATA_HOME=" + xdg.string(), "HOME=" + home.string()}).status, 0);
  EXPECT_TRUE(fs::exists(xdg / "outpost" / "prefs.sqlite"));
  EXPECT_FALSE(fs::exists(home / ".local"));
  // A bare name unsets the variable, which leaves HOME and its .local/share.
  EXPECT_EQ(RunGame(args, {"XDG_DATA_HOME", "HOME=" + home.string()}).status, 0);
  EXPECT_TRUE(fs::exists(home / ".local" / "share" / "outpost" / "prefs.sqlite"));
}

TEST_F(Cli, NumbersOutOfRangeAreBadCommandLines) {
  // These catch careless number reading. 18446744073709551617 is 2^64 + 1 and would wrap to 1 in
  // 64 bits, a minus sign can wrap to a huge unsigned value, and some library readers skip the
  // space in " 5".
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--frames", "18446744073709551615"},
           {"--frames", "-1"},
           {"--frames", "1000000001"},
           {"--seed", "18446744073709551617"},
           {"--seed", "-3"},
           {"--seed", " 5"},
           {"--clock", "99999-01-01 00:00:00"},
       }) {
    args.insert(args.begin(), "--headless");
    Outcome o = RunGame(args);
    // Code 2 marks a bad command line, apart from the 1 of a failing script line. After the insert
    // args[1] is the option, which the message must name.
    EXPECT_EQ(o.status, 2) << args[1] << " " << args[2] << "\n" << o.output;
    EXPECT_NE(o.output.find(args[1]), std::string::npos) << o.output;
  }
}

TEST_F(Cli, AFolderGivenAsScriptIsAnError) {
  Outcome o = Play(dir.string(), dir / "data");
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find(dir.string() + ": is a folder"), std::string::npos) << o.output;
  // Taken for an empty script, a folder would have no line that could fail, so a report of success
  // is ruled out as well.
  EXPECT_EQ(o.output.find("script passed"), std::string::npos) << o.output;
}

TEST_F(Cli, AScriptThatIsNoFileIsRefusedAtOnce) {
  const fs::path fifo = dir / "pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir / "big.txt";
  std::ofstream(big).close();
  fs::resize_file(big, 1ull << 30);
  for (const std::string& path :
       {fifo.string(), std::string("/dev/zero"), std::string("/dev/urandom"), big.string()}) {
    Outcome o = Play(path, dir / "data");
    EXPECT_EQ(o.status, 2) << path << "\n" << o.output;
    EXPECT_NE(o.output.find(path + ": is "), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("script passed"), std::string::npos) << o.output;
  }
}

TEST_F(Cli, AnEmptyPathIsRefusedNotTakenAsTheDefault) {
  const fs::path home = dir / "home";
  fs::create_directories(home);
  const std::vector<std::string> env{"XDG_DATA_HOME", "HOME=" + home.string()};
  const std::string script = Script("ok.txt", "wait 0.1\nquit\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--headless", "--data-dir", "", "--script", script},
           {"--headless", "--data-dir", (dir / "data").string(), "--script", ""},
           {"--headless", "--data-dir", (dir / "data").string(), "--assets", "", "--script",
            script},
           {"--headless", "--screenshot", "", "--frames", "1"},
       }) {
    std::string flag;
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i + 1].empty()) flag = args[i];
    Outcome o = RunGame(args, env);
    EXPECT_EQ(o.status, 2) << flag << "\n" << o.output;
    EXPECT_NE(o.output.find(flag + " needs a value"), std::string::npos) << o.output;
  }
  EXPECT_TRUE(fs::is_empty(home)) << "the player's own save folder was not touched";
}

TEST_F(Cli, AScriptThatEndsTheGameMustEndWithQuit) {
  struct Case {
    const char* after;  // the lines after the quit dialog's YES
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"wait 1\nexpect-int CASH 42\n", 1,
       ":4: the game ended here with 1 command not run, from line 5 (expect-int)"},
      {"wait 1\nexpect-int CASH 42\nquit\n", 1, "2 commands not run, from line 5"},
      {"wait 1\nquit\n", 0, ":4: the game ended; nothing but the closing quit was left"},
      {"quit\n", 0, "quit, script passed"},
      {"", 0, "script passed"},
  };
  for (const Case& c : cases) {
    std::string path =
        Script("yes.txt", std::string("wait 1.5\nclick _QuitButton\nclick _YesButton\n") + c.after);
    Outcome o = Play(path, dir / "data");
    EXPECT_EQ(o.status, c.status) << c.after << "\n" << o.output;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << c.after << "\n" << o.output;
  }
  // A frame limit that cuts a script short is no pass either.
  Outcome cut = RunGame({"--headless", "--data-dir", (dir / "data").string(), "--frames", "30",
                         "--script", Script("long.txt", "wait 5\nexpect-int CASH 42\n")});
  EXPECT_EQ(cut.status, 1) << cut.output;
  EXPECT_NE(cut.output.find(":1: the run reached its --frames limit here with 1 command not run"),
            std::string::npos)
      << cut.output;
}

TEST_F(Cli, ScriptNumbersOutOfRangeFailTheirLine) {
  struct Case {
    const char* line;
    const char* says;
  };
  for (auto c : std::vector<Case>{
           {"wait 1e300", "found \"1e300\""},
           {"wait -1", "wait takes 0 to 86400 seconds"},
           {"frames 99999999999999999999", "expected an integer"},
           {"clock +1e300", "expected a number"},
           {"clock +87600000", "outside the years 1 to 9999"},
           {"clock -1e8", "outside the years 1 to 9999"},
       }) {
    std::string path = Script("bad.txt", std::string("wait 0.1\n") + c.line + "\nquit\n");
    fs::path data = dir / "data";
    fs::remove_all(data);
    // The start time is pinned, so whether a shift leaves the allowed years does not depend on the
    // day of the run.
    Outcome o = RunGame({"--headless", "--clock", "2026-01-01 10:00:00", "--data-dir",
                         data.string(), "--script", path});
    EXPECT_EQ(o.status, 1) << c.line << "\n" << o.output;
    EXPECT_NE(o.output.find(path + ":2: "), std::string::npos) << c.line << "\n" << o.output;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << c.line << "\n" << o.output;
  }
}

}  // namespace
