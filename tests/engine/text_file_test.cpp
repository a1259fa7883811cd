// The one reader of outside text files: what it refuses without waiting or reading it whole.
#include "engine/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "outpost-textfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(TextFileTest, OnlyRegularFilesUnderTheCapAreRead) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero-link");
  fs::create_directories(dir / "folder");
  // Sparse: a gigabyte on paper and nothing on disk.
  const fs::path huge = dir / "huge";
  std::ofstream(huge).close();
  fs::resize_file(huge, 1ull << 30);
  const fs::path justOver = dir / "just-over";
  std::ofstream(justOver) << std::string(engine::kMaxTextFileBytes + 1, 'x');
  fs::create_symlink(dir / "gone", dir / "dangling");

  struct Case {
    std::string path;
    engine::FileProblem problem;
    const char* says;
  };
  const Case cases[] = {
      {fifo.string(), engine::FileProblem::NotAFile, "is a pipe"},
      {"/dev/zero", engine::FileProblem::NotAFile, "is a device"},
      {"/dev/urandom", engine::FileProblem::NotAFile, "is a device"},
      {(dir / "zero-link").string(), engine::FileProblem::NotAFile, "is a device"},
      {(dir / "folder").string(), engine::FileProblem::NotAFile, "is a folder"},
      {huge.string(), engine::FileProblem::TooLarge, "larger than the 1048576 bytes"},
      {justOver.string(), engine::FileProblem::TooLarge, "larger than"},
      {(dir / "missing").string(), engine::FileProblem::Missing, "no such file"},
      {(dir / "dangling").string(), engine::FileProblem::Missing, "no such file"},
      {(dir / "missing" / "below").string(), engine::FileProblem::Missing, "no such file"},
  };
  for (const Case& c : cases) {
    engine::FileText f = engine::ReadTextFile(c.path);
    EXPECT_EQ(f.problem, c.problem) << c.path;
    EXPECT_TRUE(f.text.empty()) << c.path;
    EXPECT_EQ(f.error.rfind(c.path + ": ", 0), 0u) << "names the file: " << f.error;
    EXPECT_NE(f.error.find(c.says), std::string::npos) << f.error;
  }
  engine::FileText none = engine::ReadTextFile("");
  EXPECT_EQ(none.problem, engine::FileProblem::Missing);
  EXPECT_FALSE(none.error.empty());
}

TEST_F(TextFileTest, AFileUpToTheCapIsReadWholeBytesAsTheyAre) {
  const std::string bytes = std::string("a\0b\r\n\xff", 6) + std::string(40000, 'z');
  std::ofstream(dir / "small", std::ios::binary) << bytes;
  engine::FileText f = engine::ReadTextFile((dir / "small").string());
  ASSERT_TRUE(f.ok()) << f.error;
  EXPECT_EQ(f.text, bytes);

  std::ofstream(dir / "at-cap") << std::string(engine::kMaxTextFileBytes, 'y');
  f = engine::ReadTextFile((dir / "at-cap").string());
  ASSERT_TRUE(f.ok()) << f.error;
  EXPECT_EQ(f.text.size(), engine::kMaxTextFileBytes);

  std::ofstream(dir / "empty").close();
  f = engine::ReadTextFile((dir / "empty").string());
  EXPECT_TRUE(f.ok());
  EXPECT_TRUE(f.text.empty());

  // A smaller cap of the caller's own.
  f = engine::ReadTextFile((dir / "small").string(), 100);
  EXPECT_EQ(f.problem, engine::FileProblem::TooLarge);
}

}  // namespace
