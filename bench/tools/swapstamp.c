/* Preloaded into a windowed run: writes "n ns r g b" for every SDL_GL_SwapWindow to the file
 * named by $OUTPOST_SWAPLOG (CLOCK_MONOTONIC ns after the swap, and the colour of pixel (5,5)
 * of the frame just drawn, read for the first 600 frames only so later frames stay cheap). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef void* (*proc_fn)(const char*);

static void (*real_swap)(SDL_Window*);
static void (*read_pixels)(int, int, int, int, unsigned, unsigned, void*);
static void (*get_integer)(unsigned, int*);
static void (*bind_fb)(unsigned, unsigned);
static int out = -2;
static unsigned long frame;

void SDL_GL_SwapWindow(SDL_Window* w) {
  if (!real_swap) {
    real_swap = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    proc_fn gpa = (proc_fn)dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress");
    read_pixels = gpa("glReadPixels");
    get_integer = gpa("glGetIntegerv");
    bind_fb = gpa("glBindFramebuffer");
  }
  unsigned char px[4] = {0, 0, 0, 0};
  if (frame < 600 && read_pixels && get_integer && bind_fb) {
    int bound = 0;
    get_integer(0x8CAA, &bound); /* GL_READ_FRAMEBUFFER_BINDING */
    if (bound) bind_fb(0x8CA8, 0);
    read_pixels(5, 5, 1, 1, 0x1908, 0x1401, px); /* GL_RGBA, GL_UNSIGNED_BYTE */
    if (bound) bind_fb(0x8CA8, (unsigned)bound);
  }
  real_swap(w);
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  if (out == -2) {
    const char* path = getenv("OUTPOST_SWAPLOG");
    out = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  }
  if (out >= 0) {
    char line[96];
    int n = snprintf(line, sizeof line, "%lu %lld %u %u %u\n", ++frame,
                     (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec, px[0], px[1], px[2]);
    if (write(out, line, (size_t)n) < 0) { /* nothing to do */
    }
  } else {
    ++frame;
  }
}
