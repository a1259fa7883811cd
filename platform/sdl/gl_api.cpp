/*
 * Fills the function table by expanding the header's list into one lookup and null check per
 * entry.
 */
#include "platform/sdl/gl_api.h"

namespace platform::sdl {

bool GlApi::Load(const std::function<void*(const char*)>& getProc, std::string& error) {
#define OUTPOST_GL_LOAD(name, upper)                                \
  name = reinterpret_cast<PFNGL##upper##PROC>(getProc("gl" #name)); \
  if (!name) {                                                      \
    error = "missing GL function gl" #name;                         \
    return false;                                                   \
  }
  // Stops at the first missing function, leaving later entries untouched.
  OUTPOST_GL_FUNCTIONS(OUTPOST_GL_LOAD)
#undef OUTPOST_GL_LOAD
  return true;
}

}  // namespace platform::sdl
