/*
 * Keeps the written lines and a count per distinct text in one function-local state, which every
 * call reaches through State.
 */
#include "engine/log.h"

#include <cstdio>
#include <unordered_map>

namespace engine {
namespace {
struct LogState {
  std::vector<std::string> lines;
  std::unordered_map<std::string, int> counts;
  bool echo = false;
};
LogState& State() {
  static LogState s;
  return s;
}
constexpr size_t kMaxLines = 10000;
}  // namespace

void Log::Write(std::string_view line) {
  auto& s = State();
  // Dropping the oldest 5000 at once spares shifting the vector on each write; the counts stay, so
  // Count still includes dropped lines.
  if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
  s.lines.emplace_back(line);
  ++s.counts[std::string(line)];
  if (s.echo) std::fprintf(stderr, "[log] %.*s\n", int(line.size()), line.data());
}

void Log::Warning(std::string_view line) {
  std::string text = "warning: " + std::string(line);
  // Write would echo the text too, so echo is off meanwhile to print the warning once.
  bool echo = State().echo;
  State().echo = false;
  Write(text);
  State().echo = echo;
  std::fprintf(stderr, "%s\n", text.c_str());
}

const std::vector<std::string>& Log::Lines() {
  return State().lines;
}

int Log::Count(std::string_view line) {
  auto& c = State().counts;
  auto it = c.find(std::string(line));
  return it == c.end() ? 0 : it->second;
}

void Log::Clear() {
  State().lines.clear();
  State().counts.clear();
}

void Log::SetEcho(bool on) {
  State().echo = on;
}

}  // namespace engine
