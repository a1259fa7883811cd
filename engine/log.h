// The engine log: game code writes diagnostic lines; tests and the driver read them back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Log {
  // Appends one line; it is echoed to stderr when echo is on.
  static void Write(std::string_view line);
  // Appends a line prefixed "warning: "; always echoed to stderr.
  static void Warning(std::string_view line);
  // The most recent lines, oldest first (at most 10000 are kept).
  static const std::vector<std::string>& Lines();
  // How many times exactly this line was written since the last Clear.
  static int Count(std::string_view line);
  static void Clear();
  static void SetEcho(bool on);
};

}  // namespace engine
