// Opening the save at start-up: app::Main calls OpenSaveStore once, which installs the store
// behind engine::Prefs; --dump-prefs prints what it holds.
#pragma once
#include <string>
#include <string_view>

namespace app {

// What opening the save found.
struct SaveStore {
  std::string path;      // the save file
  bool saving = true;    // false: this run keeps progress in memory only
  bool readable = true;  // false: an existing save could not be read at all
};

// Opens "<dataDir>/prefs.sqlite" and installs it. A damaged save is moved aside by the store
// and a fresh one starts. A save that cannot be written for any other reason (permission,
// read-only, full disk, I/O error, in use) is left exactly as it is: what can be read from
// it is installed as a store in memory, which reports that nothing is saved, and stderr says
// what is wrong and where.
SaveStore OpenSaveStore(const std::string& dataDir);

// Prints every saved key as KEY=123 or KEY="text", sorted by key, escaped by DumpEscaped.
// Returns the exit status: 1 when the save could not be read, so an empty listing never
// passes for an empty save.
int DumpPrefs(const SaveStore& save);

// `text` as the dump prints it, so each line reads back to the same bytes: backslash and the
// double quote take a backslash, newline, return and tab are \n, \r and \t, other
// control bytes (NUL too) and (in keys) '=' are \xHH.
std::string DumpEscaped(std::string_view text, bool isKey);

}  // namespace app
