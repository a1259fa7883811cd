/*
 * Asks the X server directly, through the display and window handles SDL exposes, and writes width
 * and height only once every check has passed, so a false return leaves the caller's values as
 * they were.
 */
#include "platform/sdl/window_size.h"

#include <SDL.h>

#if OUTPOST_WITH_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

bool SystemWindowSize(SDL_Window* window, int& width, int& height) {
#if OUTPOST_WITH_X11
  if (!window) return false;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads this version to learn which struct layout the caller was built with,
  // so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attrs)) return false;
  if (attrs.width <= 0 || attrs.height <= 0) return false;
  width = attrs.width;
  height = attrs.height;
  return true;
#else
  (void)window, (void)width, (void)height;
  return false;
#endif
}

}  // namespace platform::sdl
