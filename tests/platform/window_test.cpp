// The window as a player changes it: every size change (resize, F11, a window manager that
// does not grant fullscreen) lays the UI and its hit areas out for the size the window really
// has, and text stays readable on a short window. Runs in a real X11 window on a private Xvfb.
#include <SDL.h>

#include <functional>

#include "platform/sdl/window_size.h"
#include "platform_fixture.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;
using namespace platform_test;
using platform::sdl::Options;
using platform::sdl::SdlPlatform;

class WindowTest : public test_support::FreshProcessTest {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<PrivateXvfb>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    if (server->display().empty()) GTEST_SKIP() << "Xvfb could not be started: install xvfb";
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FreshProcessTest::SetUp();
    Options o;
    o.width = 640;
    o.height = 360;
    o.vsync = false;
    ASSERT_TRUE(sdl.Open(o)) << "no window on " << server->display();
    window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);

    // A button in the bottom-right corner, and a HUD-sized label across the top.
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    button = GameObject::Create("corner", canvas);
    button->AddComponent<RectTransform>()->SetBox({1, 1}, {1, 1}, {0, 0}, {240, 120});
    auto* img = button->AddComponent<engine::Image>();
    auto* b = button->AddComponent<Button>();
    b->targetGraphic = img;
    b->AddListener("_Corner", [this] { ++presses; });
    auto* label = GameObject::Create("hud", canvas);
    label->AddComponent<RectTransform>()->SetBox({0.5f, 0}, {0.5f, 0}, {0, 0}, {600, 40});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "KILLS 3/10";
    text->fontSize = 14;
    WakeNewObjects();
  }
  void TearDown() override {
    sdl.Close();
    FreshProcessTest::TearDown();
  }

  // Frames until `done` holds (the X server answers asynchronously), at most about a second.
  void FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
      Frame();
      if (done()) return;
      SDL_Delay(10);
    }
  }
  void Frame() {
    sdl.PollEvents();
    GatherFrame(view, Screen::width, Screen::height);
    sdl.renderer().Render(view);
  }
  void Click(glm::vec2 p) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = int(p.x);
      e.button.y = int(p.y);
      e.button.windowID = SDL_GetWindowID(window);
      SDL_PushEvent(&e);
      Frame();
    }
  }
  // The screen, the drawn picture and the window system agree on the size, and the corner
  // button is drawn and clicked where it is laid out.
  void ExpectLaidOutFor(int w, int h, const char* when) {
    SCOPED_TRACE(when);
    int sw = 0, sh = 0;
    if (platform::sdl::SystemWindowSize(window, sw, sh)) {
      EXPECT_EQ(sw, w);
      EXPECT_EQ(sh, h);
    }
    EXPECT_EQ(Screen::width, w);
    EXPECT_EQ(Screen::height, h);
    int pw = 0, ph = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(sdl.glRenderer().ReadLastFrame(pw, ph, rgba));
    EXPECT_EQ(pw, w) << "the picture is drawn at the window's own size, not cropped";
    EXPECT_EQ(ph, h);
    ScreenRect r = EventSystem::RectOf(button);
    EXPECT_NEAR(r.x + r.w, float(w), 1.f) << "the corner button sits in the corner";
    EXPECT_NEAR(r.y + r.h, float(h), 1.f);
    int before = presses;
    Click({r.x + r.w / 2, r.y + r.h / 2});
    EXPECT_EQ(presses, before + 1) << "the button is clicked where it is drawn";
  }

  static inline std::unique_ptr<PrivateXvfb> server;
  SdlPlatform sdl;
  SDL_Window* window = nullptr;
  GameObject* button = nullptr;
  FrameView view;
  int presses = 0;
};

TEST_F(WindowTest, ResizesLayTheUiAndHitAreasOutAgain) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{1280, 720}, Size{1280, 400}, Size{800, 450}, Size{640, 360}}) {
    SDL_SetWindowSize(window, s.w, s.h);
    FramesUntil([&] { return Screen::width == s.w && Screen::height == s.h; });
    ExpectLaidOutFor(s.w, s.h, (std::to_string(s.w) + "x" + std::to_string(s.h)).c_str());
  }
}

TEST_F(WindowTest, FullscreenThatIsNotGrantedIsMadeByTheGameAndUndone) {
  // Xvfb has no window manager: SDL records the screen's size at once, the window keeps its
  // own until the game fills the screen itself.
  Frame();
  ExpectLaidOutFor(640, 360, "before");
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.scancode = SDL_SCANCODE_F11;
  sdl.HandleEvent(f11);
  EXPECT_TRUE(sdl.fullscreen());
  Frame();
  ExpectLaidOutFor(640, 360, "while the request waits: the picture is not cropped");
  FramesUntil([] { return Screen::width == 1280 && Screen::height == 720; });
  ExpectLaidOutFor(1280, 720, "the display filled");
  EXPECT_TRUE(sdl.fullscreen());
  sdl.HandleEvent(f11);
  EXPECT_FALSE(sdl.fullscreen());
  FramesUntil([] { return Screen::width == 640 && Screen::height == 360; });
  ExpectLaidOutFor(640, 360, "a second F11 gives the window back");
  sdl.HandleEvent(f11);
  FramesUntil([] { return Screen::width == 1280 && Screen::height == 720; });
  ExpectLaidOutFor(1280, 720, "and a third fills the display again");
}

TEST_F(WindowTest, ShortWindowKeepsTextReadable) {
  SDL_SetWindowSize(window, 1280, 400);
  FramesUntil([] { return Screen::height == 400; });
  ASSERT_EQ(Screen::height, 400);
  bool found = false;
  for (const UIDrawItem& item : view.ui)
    if (item.kind == UIDrawItem::Kind::Text && item.text == "KILLS 3/10") {
      found = true;
      EXPECT_GE(item.fontSize, 12.f) << "the canvas shrinks to 0.56; the text stops at 12 px";
    }
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

TEST_F(WindowTest, APhonesSizeAndPixelRatioCanBeAskedForPictures) {
  // From the display's DPI: one pixel per dp or more, never a wild figure.
  EXPECT_GE(Screen::pixelRatio, 1.f);
  EXPECT_LE(Screen::pixelRatio, 4.f);
  sdl.Close();
  setenv("OUTPOST_WINDOW", "844x390", 1);
  setenv("OUTPOST_PIXEL_RATIO", "3", 1);
  Options o;
  o.width = 640;
  o.height = 360;
  o.vsync = false;
  bool opened = sdl.Open(o);
  unsetenv("OUTPOST_WINDOW");
  unsetenv("OUTPOST_PIXEL_RATIO");
  ASSERT_TRUE(opened);
  window = SDL_GL_GetCurrentWindow();
  FramesUntil([] { return Screen::width == 844 && Screen::height == 390; });
  EXPECT_EQ(Screen::width, 844);
  EXPECT_EQ(Screen::height, 390);
  EXPECT_FLOAT_EQ(Screen::pixelRatio, 3.f);

  // Figures that are not a size or a ratio leave the window as the game asks for it.
  sdl.Close();
  setenv("OUTPOST_WINDOW", "huge", 1);
  setenv("OUTPOST_PIXEL_RATIO", "inf", 1);
  opened = sdl.Open(o);
  unsetenv("OUTPOST_WINDOW");
  unsetenv("OUTPOST_PIXEL_RATIO");
  ASSERT_TRUE(opened);
  window = SDL_GL_GetCurrentWindow();
  FramesUntil([] { return Screen::width == 640; });
  EXPECT_EQ(Screen::width, 640);
  EXPECT_LE(Screen::pixelRatio, 4.f);
}

}  // namespace
