// Where the game's shipped files (level maps) are found. The app calls FindAssetsDir once at
// start and hands the answer to the scenes; nothing here is read again later.
#pragma once
#include <string>
#include <vector>

namespace app {

// The folders tried, in order: `override` (from --assets) alone when it is given; else
// EXEDIR/../share/outpost (an installed tree), then, for a binary inside the build tree, the
// source folder the build was made from.
std::vector<std::string> AssetsDirCandidates(const std::string& override,
                                             const std::string& executableDir);
// The first candidate that holds the level maps; empty with `error` naming every folder
// tried when none does.
std::string FindAssetsDir(const std::string& override, const std::string& executableDir,
                          std::string& error);
// The folder of the running executable (from /proc/self/exe, else argv0); empty if unknown.
std::string ExecutableDir(const char* argv0);

}  // namespace app
