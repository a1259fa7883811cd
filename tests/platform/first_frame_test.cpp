// The window's first frame: shown in the colour the app asks for as soon as the GL context
// exists, before the renderer draws anything; the renderer's own frames follow as before.
#include <SDL.h>

#include "platform_fixture.h"
#include "tests/support/reset.h"

namespace {

using namespace platform_test;
using platform::sdl::Options;
using platform::sdl::SdlPlatform;

// The colour of one pixel of the window's own framebuffer, 0..255 per channel.
glm::ivec3 WindowPixel(int x, int y) {
  using BindFn = void (*)(unsigned, unsigned);
  using ReadFn = void (*)(int, int, int, int, unsigned, unsigned, void*);
  auto bind = reinterpret_cast<BindFn>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  auto read = reinterpret_cast<ReadFn>(SDL_GL_GetProcAddress("glReadPixels"));
  uint8_t px[4] = {0, 0, 0, 0};
  bind(0x8CA8 /* GL_READ_FRAMEBUFFER */, 0);
  read(x, y, 1, 1, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, px);
  return {px[0], px[1], px[2]};
}

class FirstFrameTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    UseOffscreenDrivers();
    FreshProcessTest::SetUp();
  }
  void TearDown() override {
    sdl.Close();
    FreshProcessTest::TearDown();
  }
  SdlPlatform sdl;
};

TEST_F(FirstFrameTest, TheWindowShowsTheAskedColourBeforeTheRendererDraws) {
  Options o;
  o.width = 64;
  o.height = 48;
  o.vsync = false;
  sdl.SetFirstFrameColor({0.05f, 0.06f, 0.08f});
  if (!sdl.Open(o)) GTEST_SKIP() << "no offscreen window could be opened; see the message above";
  // Open has loaded the renderer, which has presented nothing: what shows is the window's own
  // first frame, in the boot backdrop's colour (13, 15, 20) at both corners.
  EXPECT_EQ(sdl.glRenderer().framesPresented(), 0);
  EXPECT_EQ(WindowPixel(1, 1), glm::ivec3(13, 15, 20));
  EXPECT_EQ(WindowPixel(62, 46), glm::ivec3(13, 15, 20));

  // The renderer's first frame then replaces it, whatever its own colour.
  engine::FrameView view;
  view.clearColor = {1.f, 0.f, 0.f, 1.f};
  sdl.renderer().Render(view);
  EXPECT_EQ(sdl.glRenderer().framesPresented(), 1);
  glm::ivec3 drawn = WindowPixel(1, 1);
  EXPECT_GT(drawn.r, 200);
  EXPECT_LT(drawn.g, 40);
}

}  // namespace
