// The window's size as the window system itself has it, asked by the SDL backend whenever it
// updates the screen size. SDL keeps the size it asked for (on a fullscreen switch, say); with
// no window manager to grant it, the real window keeps its old size, and drawing at SDL's size
// would crop the picture and move every hit area.
#pragma once

struct SDL_Window;

namespace platform::sdl {

// The window's size in window coordinates from the window system; false where it cannot be
// asked (not X11, or a build without X11), and then SDL's own size is all there is.
bool SystemWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace platform::sdl
