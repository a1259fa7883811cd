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

std::string DumpEscaped(std::string_view text, bool isKey) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The first '=' of a line ends its key.
        if (c < 0x20 || c == 0x7f || (isKey && c == '=')) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

int DumpPrefs(const SaveStore& save) {
  if (!save.readable) return 1;
  for (auto& e : engine::Prefs::Store().All()) {
    std::string line = DumpEscaped(e.key, true) + "=";
    if (auto* i = std::get_if<int32_t>(&e.value))
      line += std::to_string(*i);
    else
      line += "\"" + DumpEscaped(std::get<std::string>(e.value), false) + "\"";
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace app
