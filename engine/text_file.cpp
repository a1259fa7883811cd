#include "engine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

FileText Problem(FileProblem p, const std::string& path, const std::string& what) {
  FileText f;
  f.problem = p;
  f.error = path + ": " + what;
  return f;
}

// A refusal for anything that is not a regular file, naming what it is.
FileText NotRegular(const std::string& path, mode_t mode) {
  const char* kind = S_ISDIR(mode)                    ? "is a folder"
                     : S_ISFIFO(mode)                 ? "is a pipe"
                     : S_ISSOCK(mode)                 ? "is a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "is a device"
                                                      : "is not a regular file";
  return Problem(FileProblem::NotAFile, path, std::string(kind) + ", not a file to read");
}

FileText TooLarge(const std::string& path, size_t cap) {
  return Problem(FileProblem::TooLarge, path,
                 "is larger than the " + std::to_string(cap) + " bytes such a file may have");
}

}  // namespace

FileText ReadTextFile(const std::string& path, size_t cap) {
  if (path.empty()) {
    FileText f;
    f.problem = FileProblem::Missing;
    f.error = "no file was named (an empty path)";
    return f;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR)
      return Problem(FileProblem::Missing, path, "cannot read: no such file");
    return Problem(FileProblem::Unreadable, path, std::string("cannot read: ") + std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) return NotRegular(path, st.st_mode);
  if (st.st_size < 0 || uintmax_t(st.st_size) > cap) return TooLarge(path, cap);

  // Non-blocking, so a pipe swapped in after the check cannot hold the game at start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return Problem(FileProblem::Unreadable, path,
                   std::string("cannot read: ") + std::strerror(errno));
  FileText out;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    out = NotRegular(path, opened.st_mode);
  } else {
    // Read in pieces up to one byte over the cap: that byte tells a file that grew since the
    // check from one that fits.
    std::string text;
    char piece[16384];
    while (text.size() <= cap) {
      const size_t want = std::min(sizeof piece, cap + 1 - text.size());
      ssize_t n = ::read(fd, piece, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out = Problem(FileProblem::Unreadable, path,
                      std::string("cannot read: ") + std::strerror(errno));
        break;
      }
      if (n == 0) break;
      text.append(piece, size_t(n));
    }
    if (out.ok() && text.size() > cap) out = TooLarge(path, cap);
    if (out.ok()) out.text = std::move(text);
  }
  ::close(fd);
  return out;
}

}  // namespace engine
