// The same picture as the offscreen tests, drawn in a real X11 window: the test starts its own
// Xvfb server, opens the platform on SDL's x11 driver and checks the pixels it read back.
#include <SDL.h>

#include "engine/object.h"
#include "engine/primitives.h"
#include "platform_fixture.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;
using namespace platform_test;
using platform::sdl::Options;
using platform::sdl::SdlPlatform;

using XvfbWindowTest = test_support::FreshProcessTest;

TEST_F(XvfbWindowTest, LitTexturedMeshAndChineseTextShowInARealWindow) {
  PrivateXvfb server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started: install xvfb";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SdlPlatform platform;
    Options o;
    o.width = 640;
    o.height = 360;
    o.vsync = false;
    ASSERT_TRUE(platform.Open(o)) << "no window on " << server.display();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    ASSERT_TRUE(platform.glRenderer().text().coversChinese()) << "install fonts-wqy-microhei";

    RenderSettings::ambient = glm::vec3(0.35f);
    RenderSettings::fog = false;
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearColor = {0.f, 0.f, 0.f, 1.f};
    GameObject::Create("Sun")->AddComponent<Light>();
    auto* box = GameObject::Create("Box");
    box->transform().localPosition = {-1.5f, 0.5f, -5};
    box->transform().SetLocalEulerAngles({20, 30, 0});
    auto* r = box->AddComponent<Renderer>();
    r->mesh = primitives::Box({2, 2, 2});
    Material m;
    m.mainTexture = SplitTexture({200, 120, 60, 255}, {90, 160, 200, 255});
    r->materials = {m};

    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* panel = GameObject::Create("panel", canvas);
    panel->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, {40, 440}, {600, 200});
    panel->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.1f, 1.f};
    auto* label = GameObject::Create("label", panel);
    label->AddComponent<RectTransform>()->Stretch();
    auto* t = label->AddComponent<engine::Text>();
    t->text = "敌人正在接近你";
    t->fontSize = 60;
    t->align = TextAlign::Center;
    t->color = glm::vec4(1.f);

    // A few frames, as a window shows them, then the picture of the last one.
    FrameView view;
    for (int i = 0; i < 3; ++i) {
      platform.PollEvents();
      WakeNewObjects();
      GatherFrame(view, Screen::width, Screen::height);
      platform.renderer().Render(view);
    }
    std::string path = TempPng("xvfb");
    ASSERT_TRUE(platform.glRenderer().Screenshot(path));
    Picture img;
    std::string why;
    ASSERT_TRUE(ReadPng(path, img, why)) << why;
    std::filesystem::remove(path);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 360);

    // Clear colour in the corner, the lit textured box over it, its two texture colours.
    EXPECT_TRUE(Near(img.At(5, 5), {0, 0, 0}, 2));
    Region mesh = Measure(img, 100, 60, 220, 160);
    EXPECT_GT(mesh.brightest, 40) << "the box is drawn";
    int warm = 0, cool = 0;
    for (int y = 40; y < 200; ++y)
      for (int x = 60; x < 260; ++x) {
        glm::ivec3 c = img.At(x, y);
        if (c.r > c.b + 20) ++warm;
        if (c.b > c.r + 20) ++cool;
      }
    EXPECT_GT(warm, 50) << "one half of the texture";
    EXPECT_GT(cool, 50) << "the other half of the texture";
    // The panel (20..320 x 220..320) is plain at its edge, with glyph strokes in the middle.
    EXPECT_TRUE(Near(glm::ivec3(Measure(img, 24, 224, 60, 240).mean), {25, 25, 25}, 4));
    int strokes = CountBright(img, 60, 250, 280, 290, 200);
    EXPECT_GT(strokes, 300) << "seven characters leave many bright pixels";
    EXPECT_LT(strokes, 220 * 40 / 2);
    // A texture tells its renderer when it goes: the objects go while the platform is open.
    ResetWorld();
  }
}

}  // namespace
