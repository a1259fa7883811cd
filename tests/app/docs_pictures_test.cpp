// The pictures in docs/: each is made by a screenshot line of tools/screenshots' scripts, and
// each is shown from the README or a page in docs/, so none is left behind stale or unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DocsPictures, EveryPictureIsMadeByTheScreenshotScriptsAndLinked) {
  const fs::path root = OUTPOST_SOURCE_DIR;
  // "screenshot docs/NAME.png" lines of the scripts tools/screenshots runs.
  std::set<std::string> made;
  for (const char* script : {"docs/screenshots.txt", "docs/screenshots-touch.txt"}) {
    ASSERT_TRUE(fs::exists(root / script)) << script;
    std::istringstream in(Read(root / script));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("screenshot docs/", 0) == 0) made.insert(line.substr(16));
  }
  std::string pages = Read(root / "README.md");
  for (const auto& entry : fs::directory_iterator(root / "docs"))
    if (entry.path().extension() == ".md") pages += Read(entry.path());

  std::set<std::string> present;
  for (const auto& entry : fs::directory_iterator(root / "docs")) {
    if (entry.path().extension() != ".png") continue;
    std::string name = entry.path().filename().string();
    present.insert(name);
    EXPECT_TRUE(made.count(name)) << "docs/" << name << " is made by no screenshot line";
    EXPECT_TRUE(pages.find("(docs/" + name + ")") != std::string::npos ||
                pages.find("(" + name + ")") != std::string::npos)
        << "docs/" << name << " is linked from nowhere";
  }
  for (const std::string& name : made)
    EXPECT_TRUE(present.count(name)) << "the scripts make docs/" << name << ", which is missing";
}

}  // namespace
