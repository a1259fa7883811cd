// Window tests outside tests/platform open a real GL context and fontconfig; Mesa and
// fontconfig keep memory to process exit and unload before the leak report, so a fixture that
// opens a window holds one of these while it does. Memory errors are still caught.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_support {

// Leaks of allocations made while one lives are not reported; nests.
class DriverLeaksIgnored {
 public:
  DriverLeaksIgnored() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~DriverLeaksIgnored() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  DriverLeaksIgnored(const DriverLeaksIgnored&) = delete;
  DriverLeaksIgnored& operator=(const DriverLeaksIgnored&) = delete;
};

}  // namespace test_support
