// How the GL renderer draws a 3D view: large meshes in squares of ground, backdrops beyond the
// draw distance, quality 0's lighting, and screenshots of frames drawn straight to the window.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object.h"
#include "engine/primitives.h"
#include "platform_fixture.h"

namespace {

using namespace engine;
using namespace platform_test;
namespace prim = engine::primitives;
using platform::sdl::GlRenderer;
using platform::sdl::Options;
using platform::sdl::SdlPlatform;

class SceneTest : public OffscreenGlTest {
 protected:
  void SetUp() override {
    OffscreenGlTest::SetUp();
    if (IsSkipped()) return;
    RenderSettings::ambient = glm::vec3(0.3f);
  }

  void Render(int quality) {
    WakeNewObjects();
    GatherFrame(view, Screen::width, Screen::height);
    view.quality = quality;
    renderer().Render(view);
  }
  Picture Shot() {
    std::string path = TempPng("scene");
    EXPECT_TRUE(renderer().Screenshot(path));
    Picture img;
    std::string why;
    EXPECT_TRUE(ReadPng(path, img, why)) << why;
    std::filesystem::remove(path);
    return img;
  }
  Picture Draw(int quality) {
    Render(quality);
    return Shot();
  }
  void AddCamera(float farClip = 500.f) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearColor = {0.f, 0.f, 0.f, 1.f};
    cam->farClip = farClip;
  }
  static Material Colour(glm::vec4 c, bool unlit = true) {
    Material m;
    m.color = c;
    m.unlit = unlit;
    return m;
  }
  Renderer* Add(std::shared_ptr<Mesh> mesh, std::vector<Material> materials, glm::vec3 pos = {}) {
    auto* obj = GameObject::Create("Model");
    obj->transform().localPosition = pos;
    auto* r = obj->AddComponent<Renderer>();
    r->mesh = std::move(mesh);
    r->materials = std::move(materials);
    return r;
  }

  FrameView view;
};

// Two columns of boxes, red on the left and green on the right, every 6 m from 6 m in front of
// the camera to 60 m, and the same behind it.
std::vector<prim::Part> Corridor() {
  std::vector<prim::Part> parts;
  for (int i = 1; i <= 10; ++i)
    for (float z : {-6.f * float(i), 6.f * float(i)}) {
      parts.push_back({prim::Box({1.5f, 1.5f, 1.5f}), prim::At({-1.5f, 0, z}), 0});
      parts.push_back({prim::Box({1.5f, 1.5f, 1.5f}), prim::At({1.5f, 0, z}), 1});
    }
  return parts;
}

TEST_P(SceneTest, ALargeMeshDrawsOneRunPerMaterialAndSquareInViewAndLooksAsIfDrawnWhole) {
  AddCamera();
  const std::vector<Material> colours = {Colour({1, 0, 0, 1}), Colour({0, 1, 0, 1})};
  Add(prim::Merge(Corridor()), colours);
  Picture merged = Draw(2);
  GlRenderer::Stats s = renderer().lastStats();
  EXPECT_EQ(s.meshesDrawn, 1);
  EXPECT_GT(s.chunksCulled, 0) << "the squares behind the camera";
  EXPECT_GT(s.chunksDrawn, 2);
  EXPECT_EQ(s.sceneDraws, s.chunksDrawn) << "one draw per material and square";
  EXPECT_TRUE(Near(merged.At(320 - 60, 180), {255, 0, 0}, 6));
  EXPECT_TRUE(Near(merged.At(320 + 60, 180), {0, 255, 0}, 6));

  // The same boxes as separate meshes, each drawn whole: the same picture.
  ResetWorld();
  AddCamera();
  for (const prim::Part& p : Corridor()) {
    auto* r = Add(p.mesh, {colours[p.subMesh]});
    r->gameObject()->transform().localPosition = glm::vec3(p.model[3]);
  }
  Picture separate = Draw(2);
  EXPECT_EQ(renderer().lastStats().chunksDrawn, 0);
  int differing = 0;
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) differing += !Near(merged.At(x, y), separate.At(x, y), 3);
  EXPECT_EQ(differing, 0);
}

TEST_P(SceneTest, ALargeMeshCastsTheSameShadowsAsItsPartsDrawnWhole) {
  // Lit boxes over a floor, the sun low and to the side: each box shades the floor and its
  // neighbours. The merged mesh, drawn in squares, is one caster for the shadow map.
  auto build = [&](bool merged) {
    ResetWorld();
    AddCamera();
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetLocalEulerAngles({-35.f, 70.f, 0.f});
    sun->AddComponent<Light>();
    std::vector<prim::Part> parts = Corridor();
    parts.push_back({prim::Plane({14.f, 130.f}), prim::At({0, -0.75f, 0}), 0});
    const std::vector<Material> lit = {Colour({0.9f, 0.9f, 0.9f, 1}, false),
                                       Colour({0.5f, 0.8f, 0.5f, 1}, false)};
    if (merged) {
      Add(prim::Merge(parts), lit);
      return;
    }
    for (const prim::Part& p : parts)
      Add(p.mesh, {lit[p.subMesh]})->gameObject()->transform().localPosition =
          glm::vec3(p.model[3]);
  };
  build(true);
  Picture merged = Draw(1);
  int mergedDraws = renderer().lastStats().shadowDraws;
  build(false);
  Picture separate = Draw(1);
  EXPECT_EQ(mergedDraws, 1);
  int differing = 0, shaded = 0;
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) {
      differing += !Near(merged.At(x, y), separate.At(x, y), 3);
      shaded += separate.At(x, y).r < 90;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(shaded, 200) << "there are shadows to compare";
}

TEST_P(SceneTest, ABackdropBeyondTheDrawDistanceStillShowsBehindWhatIsNear) {
  // Quality 0 culls meshes from 55% of the far clip on; a sky dome wrapping the camera is
  // beyond that everywhere and must show all the same, behind the box in front of it.
  AddCamera(500.f);
  auto* sky = Add(prim::Sphere(450.f, 24, 12), {Colour({0, 0, 1, 1})});
  sky->gameObject()->transform().localScale = {-1.f, 1.f, 1.f};  // seen from inside
  Add(prim::Box({2, 2, 2}), {Colour({1, 1, 0, 1})}, {0, 0, -5});
  for (int quality : {0, 2}) {
    Picture img = Draw(quality);
    EXPECT_TRUE(Near(img.At(20, 20), {0, 0, 255}, 6)) << "quality " << quality;
    EXPECT_TRUE(Near(img.At(320, 180), {255, 255, 0}, 6)) << "quality " << quality;
  }
}

TEST_P(SceneTest, QualityZeroLightsFlatFacesAndFogsAsTheOtherLevelsDo) {
  AddCamera();
  auto* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEulerAngles({0.f, 60.f, 0.f});
  sun->AddComponent<Light>();
  RenderSettings::fog = true;
  RenderSettings::fogColor = {1.f, 0.f, 1.f};
  RenderSettings::fogStart = 5.f;
  RenderSettings::fogEnd = 40.f;
  // A near box turned to show a lit and a dark side, and a far one half lost in the fog.
  Material white = Colour({0.8f, 0.8f, 0.8f, 1}, false);
  auto* near = Add(prim::Box({2, 2, 2}), {white}, {-1.5f, 0, -6});
  near->gameObject()->transform().SetLocalEulerAngles({0.f, 45.f, 0.f});
  Add(prim::Box({6, 6, 6}), {white}, {6, 0, -24});
  Picture low = Draw(0), high = Draw(1);
  const glm::ivec2 probes[] = {{205, 180}, {265, 180}, {409, 180}};
  for (glm::ivec2 p : probes)
    EXPECT_TRUE(Near(low.At(p.x, p.y), high.At(p.x, p.y), 5))
        << "at " << p.x << "," << p.y << ": " << low.At(p.x, p.y).r << " against "
        << high.At(p.x, p.y).r;
  EXPECT_GT(low.At(265, 180).r, low.At(205, 180).r + 30) << "one side lit, one dark";
  EXPECT_GT(low.At(409, 180).r, low.At(409, 180).g + 30) << "the far box is fogged";
}

TEST_P(SceneTest, AScreenshotShowsTheLastFrameDrawnStraightToTheWindow) {
  AddCamera();
  Add(prim::Box({2, 2, 2}), {Colour({1, 0, 0, 1})}, {0, 0, -3});
  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* quad = GameObject::Create("Quad", canvas);
  quad->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, {40, 40}, {80, 80});
  quad->AddComponent<engine::Image>()->color = {0, 1, 0, 1};
  Render(0);
  size_t before = renderer().residency().targets;
  Picture first = Shot(), again = Shot();
  EXPECT_TRUE(Near(first.At(320, 180), {255, 0, 0}, 6)) << "the 3D view";
  EXPECT_TRUE(Near(first.At(30, 30), {0, 255, 0}, 6)) << "the UI over it";
  EXPECT_TRUE(Near(first.At(600, 340), {0, 0, 0}, 2));
  for (int y = 0; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) ASSERT_EQ(first.At(x, y), again.At(x, y));
  EXPECT_GT(renderer().residency().targets, before) << "a target of its own from then on";
  renderer().PrepareQuality(2);  // as the settings do when the quality changes
  Picture afterChange = Shot();
  for (int y = 0; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) ASSERT_EQ(first.At(x, y), afterChange.At(x, y));

  // The next frame shows no 3D view: the picture follows it.
  ResetWorld();
  Render(0);
  Picture next = Shot();
  EXPECT_FALSE(Near(next.At(320, 180), {255, 0, 0}, 40));
}

std::string ContextName(const ::testing::TestParamInfo<bool>& p) {
  return p.param ? "Gles3" : "Core33";
}
INSTANTIATE_TEST_SUITE_P(Contexts, SceneTest, ::testing::Values(false, true), ContextName);

}  // namespace
