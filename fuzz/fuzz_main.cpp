// One libFuzzer program per entry of fuzz/entries.h; the build names the entry.
#include "fuzz/entries.h"

#ifndef OUTPOST_FUZZ_ENTRY
#error "OUTPOST_FUZZ_ENTRY names the entry of fuzz/entries.h this program runs"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::OUTPOST_FUZZ_ENTRY(data, size);
}
