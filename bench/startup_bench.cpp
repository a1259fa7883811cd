// How long the window takes to show its first frame: SdlPlatform::Open (SDL, window, context,
// shaders, font, audio) up to the first presented frame of a small scene, per context kind.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/object.h"
#include "engine/primitives.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/sdl/sdl_platform.h"

namespace {
using namespace engine;

void BuildFirstScreen() {
  GameObject::Create("Camera")->AddComponent<Camera>();
  auto* box = GameObject::Create("Box");
  box->transform().localPosition = {0, 0, -4};
  box->AddComponent<Renderer>()->mesh = primitives::Box({1, 1, 1});
  box->GetComponent<Renderer>()->material();
  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* title = GameObject::Create("title", canvas);
  title->AddComponent<RectTransform>()->Stretch();
  // Latin and Chinese characters together, so the first frame includes the cost of rendering both.
  title->AddComponent<Text>()->text = "OUTPOST 前哨";
  WakeNewObjects();
}

// Each iteration opens a new platform and draws one frame with no warm-up, so first-use costs such
// as uploads and text rendering stay inside the measurement.
void BM_OpenToFirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::sdl::Options o;
  o.vsync = false;
  // Argument 0 leaves the GLES preference off and 1 turns it on; the results are labelled "gles:0"
  // and "gles:1".
  o.preferGles = state.range(0) != 0;
  for (auto _ : state) {
    platform::sdl::SdlPlatform sdl;
    if (!sdl.Open(o)) {
      state.SkipWithError("no offscreen GL context");
      break;
    }
    BuildFirstScreen();
    FrameView view;
    GatherFrame(view, Screen::width, Screen::height);
    sdl.renderer().Render(view);
    // Clearing the world and closing the platform are kept off the clock. The world goes first,
    // while the GL context its objects were drawn with still exists.
    state.PauseTiming();
    ResetWorld();
    sdl.Close();
    state.ResumeTiming();
  }
}
// The count is fixed because every iteration opens a whole window; otherwise the library would
// choose its own number of repeats.
BENCHMARK(BM_OpenToFirstFrame)
    ->ArgName("gles")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
