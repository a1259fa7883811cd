#include "app/assets_dir.h"

#include <filesystem>
#include <system_error>

// A build tree reads the maps from the source folder it was built from; an installed or
// moved binary never does, so it cannot pick up a stale checkout by accident.
#ifndef OUTPOST_SOURCE_ASSETS_DIR
#define OUTPOST_SOURCE_ASSETS_DIR ""
#endif
#ifndef OUTPOST_BUILD_DIR
#define OUTPOST_BUILD_DIR ""
#endif

namespace app {
namespace fs = std::filesystem;

std::vector<std::string> AssetsDirCandidates(const std::string& override,
                                             const std::string& executableDir) {
  if (!override.empty()) return {override};
  std::vector<std::string> out;
  if (!executableDir.empty())
    out.push_back((fs::path(executableDir).parent_path() / "share" / "outpost").string());
  std::string build = OUTPOST_BUILD_DIR;
  bool inBuildTree = !build.empty() && executableDir.compare(0, build.size(), build) == 0 &&
                     (executableDir.size() == build.size() || executableDir[build.size()] == '/');
  if (inBuildTree && *OUTPOST_SOURCE_ASSETS_DIR) out.push_back(OUTPOST_SOURCE_ASSETS_DIR);
  return out;
}

std::string FindAssetsDir(const std::string& override, const std::string& executableDir,
                          std::string& error) {
  auto tried = AssetsDirCandidates(override, executableDir);
  std::error_code ec;
  for (const std::string& dir : tried)
    if (fs::is_regular_file(fs::path(dir) / "levels" / "level01.map", ec)) return dir;
  error = "no folder holds the game's level maps (levels/level01.map); tried:";
  for (const std::string& dir : tried) error += " " + dir;
  if (tried.empty()) error += " (none)";
  if (override.empty()) error += "; name the folder with --assets DIR";
  return {};
}

std::string ExecutableDir(const char* argv0) {
#ifdef __EMSCRIPTEN__
  // The browser build lays its files out as an installed tree in its virtual file system.
  (void)argv0;
  return "/bin";
#else
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 && *argv0) exe = fs::absolute(argv0, ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
#endif
}

}  // namespace app
