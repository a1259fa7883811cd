// Runs a program as a child process for the tests that check the real binary from outside:
// no display, its stdout and stderr gathered together, its exit status.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

struct ProgramOutcome {
  int status = -1;     // exit status, -1 when the program did not exit normally
  std::string output;  // stdout and stderr together
};

// Runs `argv` (argv[0] a path) with no DISPLAY; `env` holds NAME=VALUE to set, or NAME alone
// to unset, in the child only.
inline ProgramOutcome RunProgram(std::vector<std::string> argv,
                                 const std::vector<std::string>& env = {}) {
  int fds[2];
  if (argv.empty() || pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const std::string& e : env) {
      auto eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  close(fds[1]);
  ProgramOutcome out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.output.append(buf, size_t(n));
  close(fds[0]);
  int st = 0;
  waitpid(child, &st, 0);
  out.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

}  // namespace test_support
