// Reading the small text files the game takes from outside (settings, level maps, scripts):
// callers ask for a file's text and get it, or a plain reason why it was not read.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// The most a text file the game reads may hold; a settings file, a map or a script is far below.
inline constexpr size_t kMaxTextFileBytes = size_t(1) << 20;

// Why a file was not read.
enum class FileProblem {
  None,        // read whole
  Missing,     // nothing at that path
  NotAFile,    // a folder, a device, a pipe or a socket
  TooLarge,    // over the cap
  Unreadable,  // there, but refused or failing (permission, I/O error)
};

// A file's text, or its problem with a message "PATH: what is wrong" in `error`.
struct FileText {
  std::string text;
  FileProblem problem = FileProblem::None;
  std::string error;
  bool ok() const { return problem == FileProblem::None; }
};

// Reads a regular file of at most `cap` bytes. The path is checked before it is opened and the
// file opened without blocking, so a pipe, /dev/zero or a huge file is refused, never waited on
// or read whole; at most cap+1 bytes are ever read, so a file that grows meanwhile is refused too.
FileText ReadTextFile(const std::string& path, size_t cap = kMaxTextFileBytes);

}  // namespace engine
