/*
 * Opens the save database and puts a store behind engine::Prefs whichever way that goes. If the
 * database cannot be opened, its entries are read without writing and moved into a memory store.
 * The returned SaveStore records which case applied; DumpPrefs relies on it and on the installed
 * store, so it has to run after OpenSaveStore.
 */
#include "app/save_store.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <variant>

#include "engine/prefs.h"

namespace app {

SaveStore OpenSaveStore(const std::string& dataDir) {
  SaveStore save;
  save.path = (std::filesystem::path(dataDir) / "prefs.sqlite").string();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);  // the store names any failure itself

  std::string why;
  if (auto store = engine::SqlitePrefs::Open(save.path, &why)) {
    engine::Prefs::Install(std::move(store));
    return save;
  }
  // Starting fresh over a good save would lose it at the first write: play from memory.
  save.saving = false;
  std::string readWhy;
  auto entries = engine::SqlitePrefs::ReadWithoutWriting(save.path, &readWhy);
  save.readable = entries.has_value();
  std::fprintf(stderr, "outpost: progress will not be saved: %s (%s).\n", why.c_str(),
               save.path.c_str());
  // A missing file also counts as readable, so existence tells a new game from a kept one.
  if (save.readable && !std::filesystem::exists(save.path, ec))
    std::fprintf(stderr, "outpost: there is no save yet; playing a new game in memory.\n");
  else if (save.readable)
    std::fprintf(stderr, "outpost: playing on from the save's %zu keys, kept in memory.\n",
                 entries->size());
  else
    std::fprintf(stderr,
                 "outpost: the save could not be read either (%s); playing a new game "
                 "in memory.\n",
                 readWhy.c_str());
  // Moves the entries out, so the count printed above has to come first.
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>(
      entries ? std::move(*entries) : std::vector<engine::PrefEntry>{}, why, save.path));
  return save;
}

int DumpPrefs(const SaveStore& save) {
  if (!save.readable) return 1;
  for (auto& e : engine::Prefs::Store().All()) {
    if (auto* i = std::get_if<int32_t>(&e.value))
      std::printf("%s=%d\n", e.key.c_str(), *i);
    else
      std::printf("%s=\"%s\"\n", e.key.c_str(), std::get<std::string>(e.value).c_str());
  }
  return 0;
}

}  // namespace app
