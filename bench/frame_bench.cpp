// What one windowed frame costs on the offscreen GL driver: a lit scene of 200 textured meshes
// and a full UI canvas, per quality level, and each half alone for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/primitives.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/sdl/sdl_platform.h"

namespace {
using namespace engine;

// Builds a 64 by 64 RGBA texture of 8-pixel squares, fully opaque. An odd sum of the cell's column
// and row takes `a`: pixel (8, 0) is cell (1, 0), sum 1, so `a`, while the corner cell (0, 0)
// takes `b`.
std::shared_ptr<Texture> Checker(glm::u8vec3 a, glm::u8vec3 b) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 64;
  t->rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      glm::u8vec3 c = ((x / 8 + y / 8) % 2) ? a : b;
      uint8_t* p = &t->rgba[(y * 64 + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
  return t;
}

void BuildScene() {
  auto* cam = GameObject::Create("Camera");
  cam->transform().localPosition = {0, 6, 12};
  cam->transform().SetLocalEulerAngles({-15, 0, 0});
  cam->AddComponent<Camera>()->farClip = 300;
  auto* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEulerAngles({-50, 30, 0});
  sun->AddComponent<Light>();
  RenderSettings::fog = true;
  std::shared_ptr<Texture> textures[] = {Checker({180, 60, 50}, {90, 30, 25}),
                                         Checker({70, 140, 60}, {40, 80, 30}),
                                         Checker({160, 160, 150}, {90, 90, 85})};
  auto box = primitives::Box({1.5f, 1.5f, 1.5f});
  auto ball = primitives::Sphere(0.9f);
  for (int i = 0; i < 200; ++i) {
    auto* obj = GameObject::Create("Mesh" + std::to_string(i));
    // Rows of 20 with 3 units between columns and 4 between rows. For i = 45 the column is 5 and
    // the row 2, giving x = -15 and z = -8; i / 20 must stay an integer division, or the rows
    // would slant.
    obj->transform().localPosition = {float(i % 20) * 3 - 30, 0, -float(i / 20) * 4};
    obj->transform().SetLocalEulerAngles({0, float(i * 17 % 360), 0});
    auto* r = obj->AddComponent<Renderer>();
    // The remainder that picks the mesh also picks the texture below, so the 66 balls share
    // textures[2] and the 134 boxes split the other two.
    r->mesh = i % 3 == 2 ? ball : box;
    r->material().mainTexture = textures[i % 3];
  }
  auto* ground = GameObject::Create("Ground");
  // Half the 1.5 box height below the meshes' origin, so the boxes stand on the ground.
  ground->transform().localPosition = {0, -0.75f, -20};
  ground->AddComponent<Renderer>()->mesh = primitives::Plane({120, 80}, {30, 20});
  ground->GetComponent<Renderer>()->material().mainTexture = textures[2];
}

// A menu-like canvas: a backdrop, a grid of buttons with labels, counters and a Chinese line.
void BuildCanvas() {
  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* back = GameObject::Create("backdrop", canvas);
  back->AddComponent<RectTransform>()->Stretch(20, 20, 20, 20);
  back->AddComponent<Image>()->color = {0.1f, 0.12f, 0.15f, 0.6f};
  auto icon = Checker({250, 200, 40}, {200, 150, 20});
  for (int i = 0; i < 40; ++i) {
    auto* b = GameObject::Create("button" + std::to_string(i), canvas);
    // Eight buttons a row, five rows. Button 13 is column 5, row 1, so it sits at 785, 190; the
    // 145 by 110 pitch leaves gaps of 15 and 20 round each 130 by 90 box.
    b->AddComponent<RectTransform>()->SetBox(
        {0, 0}, {0, 0}, {60.f + (i % 8) * 145.f, 80.f + (i / 8) * 110.f}, {130, 90});
    auto* img = b->AddComponent<Image>();
    img->color = {0.2f, 0.5f + 0.01f * i, 0.3f, 1.f};
    // The two tests overlap on purpose of coverage: 10 buttons carry the icon, 8 are circles, and
    // buttons 0 and 20 are both.
    if (i % 4 == 0) img->texture = icon;
    if (i % 5 == 0) img->circle = true;
    auto* label = GameObject::Create("label", b);
    label->AddComponent<RectTransform>()->Stretch();
    auto* t = label->AddComponent<Text>();
    t->text = "LEVEL " + std::to_string(i + 1);
    t->fontSize = 24;
  }
  auto* line = GameObject::Create("briefing", canvas);
  line->AddComponent<RectTransform>()->SetBox({0, 1}, {0, 1}, {60, -30}, {1160, 80});
  auto* t = line->AddComponent<Text>();
  t->text = "敌人正在接近你，守住前哨直到援军到达。";
  t->fontSize = 36;
  t->align = TextAlign::Left;
}

struct Session {
  platform::sdl::SdlPlatform sdl;
  bool ok = false;
  Session() {
    // The last argument 0 keeps a value already in the environment, so a caller can choose another
    // driver. Both must be set before Open starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::sdl::Options o;
    // With vsync on, a frame could wait for the display and the timing would show its refresh rate
    // instead of the work.
    o.vsync = false;
    ok = sdl.Open(o);
  }
  ~Session() {
    // The world is emptied while the platform is still open, so components are gone before the GL
    // context closes.
    ResetWorld();
    sdl.Close();
  }
};

void RunFrames(benchmark::State& state, bool scene, bool ui, int quality) {
  Session s;
  if (!s.ok) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  ResetWorld();
  if (scene) BuildScene();
  if (ui) BuildCanvas();
  // No engine loop runs here, so the new objects are woken by hand before the first gather.
  WakeNewObjects();
  FrameView view;
  for (int i = 0; i < 3; ++i) {  // uploads and text rendering happen once
    GatherFrame(view, Screen::width, Screen::height);
    // Set after every gather, so the requested level is what Render sees whatever the gather
    // leaves in the view.
    view.quality = quality;
    s.sdl.renderer().Render(view);
  }
  for (auto _ : state) {
    GatherFrame(view, Screen::width, Screen::height);
    view.quality = quality;
    s.sdl.renderer().Render(view);
  }
  state.counters["items"] = double(view.items.size());
  state.counters["ui"] = double(view.ui.size());
}

void BM_FullFrame(benchmark::State& state) {
  RunFrames(state, true, true, int(state.range(0)));
}
// The argument is the quality level. Wall time is used because a software GL driver can draw on
// worker threads, which the calling thread's CPU time would not count.
BENCHMARK(BM_FullFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Fixed at quality 1, so compare it with the full frame's argument 1, not with 0 or 2.
void BM_SceneOnly(benchmark::State& state) {
  RunFrames(state, true, false, 1);
}
BENCHMARK(BM_SceneOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasOnly(benchmark::State& state) {
  RunFrames(state, false, true, 1);
}
BENCHMARK(BM_CanvasOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
