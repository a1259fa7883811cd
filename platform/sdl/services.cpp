/*
 * Carries out the engine's platform requests either through SDL or through the shared state, where
 * the quit flag waits to be polled.
 */
#include "platform/sdl/services.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace platform::sdl {

bool SdlServices::OpenURL(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::fprintf(stderr, "outpost: could not open %s: %s\n", url.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

void SdlServices::SetScreenSaverAllowed(bool allowed) {
  if (allowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

void SdlServices::Quit() {
  state_->quit = true;
}

void SdlServices::ApplyQuality(int level) {
  // Out-of-range levels are stored clamped: 7 becomes 2.
  level = std::clamp(level, 0, 2);
  state_->quality = level;
  if (state_->prepareQuality) state_->prepareQuality(level);
}

}  // namespace platform::sdl
