// The README's table of script commands against the driver's own list (what `outpost --help`
// prints): the same commands, and every argument word the table shows is one the usage names.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"

namespace {

// The code spans of the first cell of each row of the table under "## Automation", with the
// table's escaped bars read as bars.
std::vector<std::string> ReadmeCommands(const std::string& readme) {
  std::istringstream in(readme);
  std::vector<std::string> out;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Automation";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    std::string cell;
    for (size_t i = 2; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
        cell += '|';
        ++i;
      } else if (line[i] == '|') {
        break;
      } else {
        cell += line[i];
      }
    }
    for (size_t open = cell.find('`'); open != std::string::npos;) {
      size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      out.push_back(cell.substr(open + 1, close - open - 1));
      open = cell.find('`', close + 1);
    }
  }
  return out;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(DriverReadme, TheTableListsEveryCommandWithTheArgumentsOfItsUsage) {
  app::Driver driver;
  app::RegisterAllCommands(driver);
  std::map<std::string, std::string> usage;
  for (const auto& [name, text] : driver.Usage()) usage[name] = text;

  std::ifstream file(std::string(OUTPOST_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(file) << "README.md not found beside the sources";
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> rows = ReadmeCommands(text.str());
  ASSERT_FALSE(rows.empty()) << "no command table under ## Automation";

  std::set<std::string> listed;
  for (const std::string& row : rows) {
    std::vector<std::string> words = Words(row);
    ASSERT_FALSE(words.empty()) << "an empty command in the README's table";
    const std::string& name = words[0];
    listed.insert(name);
    auto it = usage.find(name);
    if (it == usage.end()) {
      ADD_FAILURE() << "the README lists `" << row << "`, but the driver has no " << name;
      continue;
    }
    for (size_t i = 1; i < words.size(); ++i)
      EXPECT_NE(it->second.find(words[i]), std::string::npos)
          << "the README writes `" << row << "`; the usage is \"" << it->second << "\"";
  }
  for (const auto& [name, text] : usage)
    EXPECT_TRUE(listed.count(name)) << "the README's table lacks " << name << " (" << text << ")";
}

}  // namespace
