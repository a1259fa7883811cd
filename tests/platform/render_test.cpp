#include <glm/gtc/matrix_transform.hpp>

#include "engine/object.h"
#include "engine/primitives.h"
#include "engine/resources.h"
#include "platform_fixture.h"

namespace {

using namespace engine;
using namespace platform_test;
using platform::sdl::GlRenderer;
using platform::sdl::Options;
using platform::sdl::SdlPlatform;

// The camera stands at the origin and looks along -z. A unit covers about 312 / depth pixels, so
// 156 at depth 2 and 39 at depth 8, and the screen centre is (320, 180). The sample positions in
// the tests follow from this.
class RenderTest : public OffscreenGlTest {
 protected:
  // A skip in the base SetUp returns only from that call, so it is checked again here. Ambient is
  // set for each test because some of them change this global.
  void SetUp() override {
    OffscreenGlTest::SetUp();
    if (IsSkipped()) return;
    RenderSettings::ambient = glm::vec3(0.35f);
  }

  // Gathers, draws, screenshots and reads back one frame.
  Picture Draw(int quality = 1) {
    // Objects made since the last frame are woken before the gather, so a test can add something
    // and draw at once.
    WakeNewObjects();
    GatherFrame(view, Screen::width, Screen::height);
    view.quality = quality;
    renderer().Render(view);
    // The same file name is used for each frame and removed after reading, so an old picture can
    // never stand in for a screenshot that failed. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    std::string path = TempPng("frame");
    EXPECT_TRUE(renderer().Screenshot(path));
    Picture img;
    std::string why;
    EXPECT_TRUE(ReadPng(path, img, why)) << why;
    std::filesystem::remove(path);
    return img;
  }

  // The black clear colour lets tests tell background from mesh by a plain comparison with zero.
  GameObject* AddCamera(float farClip = 500.f) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearColor = {0.f, 0.f, 0.f, 1.f};
    cam->farClip = farClip;
    return cam->gameObject();
  }
  // Light travelling away from the camera and to the left: faces turned right and towards the
  // camera are lit.
  Light* AddLight(float yaw = 60.f) {
    auto* obj = GameObject::Create("Sun");
    obj->transform().SetLocalEulerAngles({0.f, yaw, 0.f});
    return obj->AddComponent<Light>();
  }
  // Each call builds a mesh of its own, so boxes share one only when a test copies the mesh
  // pointer across.
  Renderer* AddBox(glm::vec3 pos, Material m, glm::vec3 euler = {0, 0, 0},
                   glm::vec3 size = {2, 2, 2}) {
    auto* obj = GameObject::Create("Box");
    obj->transform().localPosition = pos;
    obj->transform().SetLocalEulerAngles(euler);
    auto* r = obj->AddComponent<Renderer>();
    r->mesh = primitives::Box(size);
    r->materials = {m};
    return r;
  }
  // Unlit materials show their colour unchanged by light, so a pixel can be compared with the
  // colour times 255.
  static Material Unlit(glm::vec4 c, std::shared_ptr<Texture> t = nullptr) {
    Material m;
    m.color = c;
    m.unlit = true;
    m.mainTexture = std::move(t);
    return m;
  }

  FrameView view;
};

// The box facing the camera at z = -3 with size 2 spans about x 164..476, y 24..336.
int FaceX(float t) {
  // The front face lies at depth 2 and is 2 units wide, so it covers 312 pixels. FaceX(0.25f) is
  // 242 and FaceX(0.75f) is 398; values above 1 give points to the right of the face.
  return int(164 + t * 312);
}

TEST_P(RenderTest, OpensTheAskedContextKind) {
  EXPECT_EQ(platform->gles(), GetParam());
  EXPECT_EQ(Screen::width, kW);
  EXPECT_EQ(Screen::height, kH);
}

TEST_P(RenderTest, LitTexturedBoxHasBrightAndDarkSides) {
  AddCamera();
  AddLight(60.f);
  Material m;
  m.mainTexture = SolidTexture({230, 230, 230, 255});
  // Turned by 45 degrees, the box shows an upright edge at x = 320 with one face on each side.
  // Light at yaw 60 travels along (-0.866, 0, -0.5), so the right face meets it at a cosine of
  // about 0.97 while the left one is turned away. Ambient 0.35 of the 230 texture is about 80,
  // within the bounds for the dark side.
  AddBox({0, 0, -4}, m, {0, 45, 0}, {1.6f, 1.6f, 1.6f});
  Picture img = Draw();
  WakeNewObjects();
  ASSERT_NEAR(view.lightDirection.x, -0.866f, 0.01f);
  // Background stays the clear colour, the box is drawn, its right face lit, its left face
  // only in ambient light.
  EXPECT_TRUE(Near(img.At(5, 5), {0, 0, 0}, 2));
  // Both areas keep ten pixels away from the edge at x = 320, so neither mean mixes the two faces.
  Region left = Measure(img, 270, 160, 310, 200);
  Region right = Measure(img, 330, 160, 370, 200);
  EXPECT_GT(left.mean.r, 40.f) << "dark side is still lit by the ambient light";
  EXPECT_LT(left.mean.r, 120.f);
  EXPECT_GT(right.mean.r, 180.f);
  EXPECT_GT(right.mean.r, left.mean.r * 2.f);
}

TEST_P(RenderTest, MaterialColourTimesTextureWithOffsetScaleAndWrap) {
  AddCamera();
  auto split = SplitTexture({255, 0, 0, 255}, {0, 0, 255, 255});
  // The returned renderer is kept so that its material can be edited between draws; each Draw
  // gathers the scene anew.
  Renderer* box = AddBox({0, 0, -3}, Unlit({1, 1, 1, 1}, split));
  Picture img = Draw();
  EXPECT_TRUE(Near(img.At(FaceX(0.25f), 180), {255, 0, 0}, 8));
  EXPECT_TRUE(Near(img.At(FaceX(0.75f), 180), {0, 0, 255}, 8));

  // Colour multiplies the texture.
  box->materials[0].color = {0.5f, 1.f, 1.f, 1.f};
  img = Draw();
  EXPECT_TRUE(Near(img.At(FaceX(0.25f), 180), {128, 0, 0}, 8));

  // Offset by half a texture swaps the halves.
  box->materials[0].color = glm::vec4(1.f);
  // The point a quarter across now reads the texture at 0.25 + 0.5 = 0.75, which is in the blue
  // half.
  box->materials[0].SetTextureOffset("_MainTex", {0.5f, 0.f});
  img = Draw();
  EXPECT_TRUE(Near(img.At(FaceX(0.25f), 180), {0, 0, 255}, 8));
  EXPECT_TRUE(Near(img.At(FaceX(0.75f), 180), {255, 0, 0}, 8));

  // Twice the texture across the face: repeating shows red again past the middle, clamping
  // stretches the last column.
  box->materials[0].mainTextureOffset = {0.f, 0.f};
  box->materials[0].mainTextureScale = {2.f, 1.f};
  img = Draw();
  // At 0.6 of the face the texture coordinate is 1.2. Repeating wraps it to 0.2, in the red half,
  // while clamping holds it at the blue last column.
  EXPECT_TRUE(Near(img.At(FaceX(0.6f), 180), {255, 0, 0}, 8));
  // The flag is changed without raising the texture's version, so it has to take effect on a
  // texture that is already uploaded.
  split->repeat = false;
  img = Draw();
  EXPECT_TRUE(Near(img.At(FaceX(0.6f), 180), {0, 0, 255}, 8));
}

TEST_P(RenderTest, UnlitIgnoresLightAndEmissionAddsIt) {
  AddCamera();
  // With a black light and no ambient, a pixel can get its colour only from the unlit flag or from
  // emission.
  AddLight()->color = glm::vec3(0.f);
  RenderSettings::ambient = glm::vec3(0.f);
  AddBox({-2.2f, 0, -6}, Unlit({0.2f, 0.6f, 0.9f, 1.f}));
  Material dark;
  dark.color = {0.9f, 0.5f, 0.1f, 1.f};
  Renderer* lit = AddBox({2.2f, 0, -6}, dark);
  Picture img = Draw();
  glm::ivec3 unlit = img.At(320 - 110, 180);
  EXPECT_TRUE(Near(unlit, {51, 153, 230}, 6)) << unlit.r << "," << unlit.g << "," << unlit.b;
  EXPECT_LT(Measure(img, 420, 170, 440, 190).brightest, 8) << "no light, no ambient: black";
  // Full emission adds the material's own colour once: 0.9, 0.5 and 0.1 times 255 are about 230,
  // 128 and 26.
  lit->materials[0].emission = 1.f;
  img = Draw();
  EXPECT_TRUE(Near(img.At(320 + 110, 180), {230, 128, 26}, 6));
}

// A ball in front of a wall of the same colour under flat light: without a rim the two are one
// grey; with it the ball's edge turns pale while its middle, facing the eye, stays as it was.
TEST_P(RenderTest, ARimLightsTheEdgeOfAShapeAgainstAWallOfItsOwnColour) {
  AddCamera();
  AddLight()->color = glm::vec3(0.f);
  RenderSettings::ambient = glm::vec3(0.5f);
  Material grey;
  grey.color = {0.5f, 0.5f, 0.5f, 1.f};
  AddBox({0, 0, -8}, grey, {0, 0, 0}, {14, 10, 0.5f});
  auto* ball = GameObject::Create("Ball")->AddComponent<Renderer>();
  ball->gameObject()->transform().localPosition = {0.f, 0.f, -4.f};
  ball->mesh = primitives::Sphere(1.f, 24, 16);
  ball->materials = {grey};
  for (int quality : {0, 1}) {
    SCOPED_TRACE(quality);
    ball->materials[0].rim = 0.f;
    Picture plain = Draw(quality);
    ball->materials[0].rim = 0.5f;
    Picture rimmed = Draw(quality);
    // The ball's outline lies about 80 pixels from the middle.
    const int wall = rimmed.At(320 + 120, 180).g, edge = rimmed.At(320 + 72, 180).g;
    EXPECT_NEAR(plain.At(320 + 72, 180).g, wall, 8) << "no rim: the ball is lost in the wall";
    EXPECT_GT(edge, wall + 30);
    EXPECT_NEAR(rimmed.At(320, 180).g, plain.At(320, 180).g, 8) << "the middle faces the eye";
  }
}

TEST_P(RenderTest, LinearFogFadesFarMeshesToFogColour) {
  AddCamera();
  RenderSettings::fog = true;
  RenderSettings::fogColor = {1.f, 0.f, 1.f};
  RenderSettings::fogStart = 5.f;
  RenderSettings::fogEnd = 20.f;
  AddBox({-1.5f, 0, -4}, Unlit({0, 1, 0, 1}), {0, 0, 0}, {1, 1, 1});  // before the fog starts
  AddBox({6.f, 0, -30}, Unlit({0, 1, 0, 1}), {0, 0, 0}, {4, 4, 4});   // past its end
  Material sky = Unlit({0, 1, 0, 1});
  sky.fog = false;
  AddBox({6.f, 8.f, -30}, sky, {0, 0, 0}, {4, 4, 4});  // as far, but keeps its colour
  Picture img = Draw();
  // This pixel falls on the box's right side, about 3.9 units deep and so still before the fog
  // start of 5. The far boxes have their front at depth 28, past the end at 20, where the fog
  // colour replaces their own completely.
  EXPECT_TRUE(Near(img.At(320 - 80, 180), {0, 255, 0}, 10));
  glm::ivec3 far = img.At(320 + 64, 180);
  EXPECT_TRUE(Near(far, {255, 0, 255}, 10)) << far.r << "," << far.g << "," << far.b;
  glm::ivec3 clear = img.At(320 + 62, 180 - 83);
  EXPECT_TRUE(Near(clear, {0, 255, 0}, 10)) << clear.r << "," << clear.g << "," << clear.b;
}

TEST_P(RenderTest, QualityLevelsChangeScaleSamplesAndDrawDistance) {
  AddCamera(100.f);
  // A white box turned about the view axis: its edges show whether they are smoothed.
  AddBox({0, 0, -4}, Unlit({1, 1, 1, 1}), {0, 0, 30});
  AddBox({0, 0, -70}, Unlit({1, 0, 0, 1}), {0, 0, 0}, {4, 4, 4});  // culled at level 0 only
  AddBox({0, 0, -92}, Unlit({0, 0, 1, 1}), {0, 0, 0}, {4, 4, 4});  // drawn at level 2 only
  // Counts pixels whose green value is neither near 0 nor near 255. The red and blue boxes have no
  // green, so only blended edges of the white box are counted.
  auto partial = [](const Picture& img) {
    int n = 0;
    for (size_t i = 0; i < img.rgb.size(); i += 3)
      if (img.rgb[i + 1] > 40 && img.rgb[i + 1] < 215) ++n;
    return n;
  };

  Picture low = Draw(0);
  // The counters are copied after each frame, because the next Draw replaces them.
  auto s0 = renderer().lastStats();
  Picture mid = Draw(1);
  auto s1 = renderer().lastStats();
  Picture high = Draw(2);
  auto s2 = renderer().lastStats();
  Draw(7);
  auto s7 = renderer().lastStats();

  // Level 0 renders at three quarters of the window, 480x270, and is scaled up afterwards.
  EXPECT_EQ(s0.sceneWidth, kW * 3 / 4);
  EXPECT_EQ(s0.sceneHeight, kH * 3 / 4);
  EXPECT_EQ(s1.sceneWidth, kW);
  EXPECT_EQ(s0.samples, 0);
  EXPECT_EQ(s1.samples, 0);
  EXPECT_EQ(s2.samples, 4) << "4x multisampling at the highest level";
  EXPECT_EQ(s7.samples, s2.samples) << "levels above 2 draw as 2";
  // The two far boxes are hidden behind the white one but still count as drawn, so these numbers
  // show the draw distance alone: level 0 stops before 70, level 1 between 70 and 92, and level 2
  // goes past 92 of the camera's 100.
  EXPECT_EQ(s0.meshesDrawn, 1);
  EXPECT_EQ(s1.meshesDrawn, 2);
  EXPECT_EQ(s2.meshesDrawn, 3);
  EXPECT_EQ(s7.meshesDrawn, 3);
  EXPECT_GT(partial(high), partial(mid) + 50) << "smoothed edges at the highest level";
  EXPECT_GT(partial(low), partial(mid)) << "the scaled-up view is blurrier";
}

TEST_P(RenderTest, AFramesRenderScaleSizesTheViewWithinItsRange) {
  AddCamera();
  AddBox({0, 0, -4}, Unlit({1, 1, 1, 1}), {0, 0, 30});
  struct Case {
    int quality;
    float scale;
    int width;
  } cases[] = {
      {2, 0.6f, int(std::lround(kW * 0.6f))},
      {0, 1.f, kW},          // above the quality's own
      {1, 0.2f, kW / 2},     // below the range: its floor
      {0, 0.f, kW * 3 / 4},  // none asked: the quality's own
  };
  for (const Case& c : cases) {
    view.renderScale = c.scale;
    Picture img = Draw(c.quality);
    EXPECT_EQ(renderer().lastStats().sceneWidth, c.width) << c.scale;
    EXPECT_EQ(img.width, kW) << "the shown frame keeps the window's size";
  }
  view.renderScale = 0.f;
}

TEST_P(RenderTest, ProgramsAreBuiltForTheQualityThatDrawsWithThem) {
  AddCamera();
  AddLight(35.f);
  AddBox({0, 0, -4}, Material{}, {0, 0, 30});
  Draw(0);
  // The UI, the scale-up and the per-vertex mesh program: all that quality 0 draws with.
  EXPECT_EQ(renderer().residency().programCount, 3);
  Draw(2);
  EXPECT_GE(renderer().residency().programCount, 5) << "the shadow map's and a shadowed mesh's";
  renderer().PrepareQuality(1);
  int afterPrepare = renderer().residency().programCount;
  Draw(1);
  EXPECT_EQ(renderer().residency().programCount, afterPrepare) << "nothing left to build";
}

TEST_P(RenderTest, AStandInShadowShowsOnlyWhereTheSunCastsNone) {
  AddCamera();
  AddLight(35.f);
  AddBox({0, 0, -4}, Unlit({1, 1, 1, 1}));
  AddBox({1, 0, -4}, Unlit({0, 0, 0, 1}))->onlyWithoutSunShadows = true;
  Draw(0);
  EXPECT_EQ(renderer().lastStats().meshesDrawn, 2) << "no sun shadows on quality 0";
  Draw(2);
  EXPECT_EQ(renderer().lastStats().meshesDrawn, 1) << "the sun's own shadow takes its place";
}

TEST_P(RenderTest, TheSunCastsFilteredShadowsOnQualityOneAndTwoOnly) {
  AddCamera();
  // Light from behind the camera, turned 35 degrees: a box 3 m before a wall throws its
  // shadow about 2 m to the left of itself on the wall.
  AddLight(35.f);
  Material grey;
  grey.mainTexture = SolidTexture({200, 200, 200, 255});
  AddBox({0, 0, -9}, grey, {0, 0, 0}, {20, 10, 1});
  Renderer* blocker = AddBox({0, 0, -5.5f}, grey, {0, 0, 0}, {1, 1, 1});
  // The wall's front is at depth 8.5, where a unit is about 37 pixels. The shadow moves 3 * tan(35
  // degrees), about 2.1 units or 77 pixels, left of the centre to around x = 243, so 236 is well
  // inside it. The blocker ends near x = 289 and does not cover that point.
  const int shadowX = 236, litX = 120, y = 180;
  for (int quality : {1, 2}) {
    Picture img = Draw(quality);
    EXPECT_LT(img.At(shadowX, y).r + 40, img.At(litX, y).r) << "quality " << quality;
    EXPECT_EQ(renderer().lastStats().shadowDraws, 2) << "one draw per caster mesh";
  }
  Picture low = Draw(0);
  EXPECT_TRUE(Near(low.At(shadowX, y), low.At(litX, y), 6)) << "no shadow map at quality 0";
  EXPECT_EQ(renderer().lastStats().shadowDraws, 0);
  // A box that casts no shadow leaves the wall lit.
  blocker->castShadows = false;
  // Only the box stops casting; the wall remains a caster, so this also shows that the wall does
  // not darken itself at these points.
  Picture none = Draw(2);
  EXPECT_TRUE(Near(none.At(shadowX, y), none.At(litX, y), 6));
}

TEST_P(RenderTest, APointLightBrightensWhatIsNearItOnQualityOneAndUpUntilItsObjectHides) {
  AddCamera();
  Material grey;
  grey.mainTexture = SolidTexture({200, 200, 200, 255});
  AddBox({0, 0, -9}, grey, {0, 0, 0}, {20, 10, 1});
  auto* flash = GameObject::Create("Flash");
  // The light hangs one unit before the wall's front. Pixel 320 looks at the spot right behind it,
  // while pixel 60 is about 7 units to the side, beyond the range of 3. There is no sun here, so
  // the rest of the wall has only ambient light.
  flash->transform().localPosition = {0, 0, -7.5f};
  auto* light = flash->AddComponent<PointLight>();
  light->color = {1.f, 0.8f, 0.5f};
  light->intensity = 2.f;
  light->range = 3.f;
  Picture lit = Draw(1);
  EXPECT_GT(lit.At(320, 180).r, lit.At(60, 180).r + 60) << "bright in front of the light";
  EXPECT_GT(lit.At(320, 180).r, lit.At(320, 180).b + 20) << "in the light's warm colour";
  Picture low = Draw(0);
  EXPECT_TRUE(Near(low.At(320, 180), low.At(60, 180), 4)) << "quality 0 spends nothing on it";
  // The component stays on the object; hiding the object alone has to remove its light from the
  // next frame.
  flash->SetActive(false);
  Picture dark = Draw(1);
  EXPECT_TRUE(Near(dark.At(320, 180), dark.At(60, 180), 4)) << "no light once hidden";
  EXPECT_TRUE(Near(dark.At(60, 180), lit.At(60, 180), 4)) << "nothing beyond its range";
}

TEST_P(RenderTest, MeshesOutsideTheViewAreCulled) {
  AddCamera();
  AddBox({0, 0, -5}, Unlit({1, 1, 1, 1}));
  AddBox({0, 0, 5}, Unlit({1, 1, 1, 1}));     // behind
  AddBox({60, 0, -5}, Unlit({1, 1, 1, 1}));   // far to the right
  AddBox({0, 0, -600}, Unlit({1, 1, 1, 1}));  // beyond the far clip
  // Level 2 has the longest draw distance, so the box at 600 is dropped for lying beyond the
  // camera's far clip of 500 and not because of a quality setting.
  Draw(2);
  EXPECT_EQ(renderer().lastStats().meshesDrawn, 1);
  EXPECT_EQ(renderer().lastStats().meshesCulled, 3);
}

TEST_P(RenderTest, SubMeshesTakeTheirMaterialsAndTheLastOneCoversTheRest) {
  AddCamera();
  auto* obj = GameObject::Create("Pair");
  obj->transform().localPosition = {0, 0, -6};
  auto* r = obj->AddComponent<Renderer>();
  // The last value of each part is its submesh, so the left box becomes submesh 0 and the right
  // box submesh 1.
  r->mesh = primitives::Merge({{primitives::Box({2, 2, 2}), primitives::At({-1.5f, 0, 0}), 0},
                               {primitives::Box({2, 2, 2}), primitives::At({1.5f, 0, 0}), 1}});
  ASSERT_EQ(r->mesh->subMeshes.size(), 2u);
  struct Case {
    std::vector<glm::vec4> colors;
    glm::vec3 left, right;
  };
  // Two materials fit one to one, a single one is used for both boxes, and with three the white
  // one is left over and must not show.
  const Case cases[] = {
      {{{1, 0, 0, 1}, {0, 1, 0, 1}}, {255, 0, 0}, {0, 255, 0}},
      {{{1, 0, 0, 1}}, {255, 0, 0}, {255, 0, 0}},
      {{{0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}}, {0, 0, 255}, {255, 255, 0}},
  };
  for (const Case& c : cases) {
    r->materials.clear();
    for (auto col : c.colors) r->materials.push_back(Unlit(col));
    Picture img = Draw();
    EXPECT_TRUE(Near(img.At(320 - 55, 180), c.left, 6)) << c.colors.size() << " materials";
    EXPECT_TRUE(Near(img.At(320 + 55, 180), c.right, 6)) << c.colors.size() << " materials";
  }
}

TEST_P(RenderTest, ChangedTexturesAndMeshesAreUploadedAgain) {
  AddCamera();
  auto tex = SolidTexture({255, 0, 0, 255});
  Renderer* box = AddBox({0, 0, -3}, Unlit({1, 1, 1, 1}, tex));
  Picture img = Draw();
  EXPECT_TRUE(Near(img.At(320, 180), {255, 0, 0}, 6));

  // Turns every red texel green in place. The pointer and size stay the same, so the raised
  // version is what tells the renderer that its copy is out of date.
  for (size_t i = 0; i < tex->rgba.size(); i += 4) tex->rgba[i] = 0, tex->rgba[i + 1] = 255;
  ++tex->version;
  img = Draw();
  EXPECT_TRUE(Near(img.At(320, 180), {0, 255, 0}, 6));

  // Move the vertices to the right: the cached buffer must follow.
  for (auto& v : box->mesh->vertices) v.position.x += 1.5f;
  // Finish closes the edit of the vertices, as the version does for the texture. The move of 1.5
  // units is 234 pixels at depth 2, which leaves FaceX(0.1f) empty and puts the face under
  // FaceX(1.2f).
  box->mesh->Finish();
  img = Draw();
  EXPECT_LT(img.At(FaceX(0.1f), 180).g, 10);
  EXPECT_GT(img.At(FaceX(1.2f), 180).g, 245);
}

TEST_P(RenderTest, MeshesWithBadIndicesOrNoMaterialsAreSkipped) {
  AddCamera();
  Renderer* bad = AddBox({0, 0, -3}, Unlit({1, 1, 1, 1}));
  // The index lies far beyond the box's vertices, so the whole mesh has to be left out. This box
  // and the next would both cover the centre in white if they were drawn, so a black centre speaks
  // for both.
  bad->mesh->indices.push_back(9999);
  bad->mesh->Finish();
  AddBox({0, 0, -3}, Unlit({1, 1, 1, 1}))->materials.clear();
  auto* empty = GameObject::Create("Empty")->AddComponent<Renderer>();
  empty->mesh = std::make_shared<Mesh>();
  empty->material();
  Picture img = Draw();
  EXPECT_TRUE(Near(img.At(320, 180), {0, 0, 0}, 2));
  EXPECT_EQ(renderer().lastStats().meshesDrawn, 0);
}

TEST_P(RenderTest, TranslucentMaterialsBlendOverWhatIsBehind) {
  AddCamera();
  AddBox({0, 0, -8}, Unlit({0, 0, 1, 1}), {0, 0, 0}, {6, 6, 1});
  AddBox({0, 0, -3}, Unlit({1, 0, 0, 0.5f}));
  Picture img = Draw();
  glm::ivec3 c = img.At(320, 180);
  // Half of red over half of blue gives (128, 0, 128). Blending the near box's back faces in as
  // well would give about (191, 0, 64), so its front has to be blended exactly once.
  EXPECT_TRUE(Near(c, {128, 0, 128}, 8)) << c.r << "," << c.g << "," << c.b;
}

TEST_P(RenderTest, RepeatedMeshesDrawAsOneBatchEachInItsOwnPlace) {
  AddCamera();
  // Three red boxes on one mesh (one batch), a green one on the same mesh (another look), and
  // a red box on a mesh of its own.
  Renderer* first = AddBox({-3, 0, -8}, Unlit({1, 0, 0, 1}));
  // Sharing the first box's mesh is what lets these boxes join its batch; an equal mesh built
  // separately does not.
  for (float x : {0.f, 3.f}) AddBox({x, 0, -8}, Unlit({1, 0, 0, 1}))->mesh = first->mesh;
  AddBox({0, 2.5f, -8}, Unlit({0, 1, 0, 1}))->mesh = first->mesh;
  AddBox({0, -2.5f, -8}, Unlit({1, 0, 0, 1}));
  Picture img = Draw();
  // 39 pixels a unit at that depth.
  for (int x : {320 - 117, 320, 320 + 117})
    EXPECT_TRUE(Near(img.At(x, 180), {255, 0, 0}, 6)) << "box at pixel " << x;
  EXPECT_TRUE(Near(img.At(320, 180 - 97), {0, 255, 0}, 6));
  EXPECT_TRUE(Near(img.At(320, 180 + 97), {255, 0, 0}, 6));
  EXPECT_TRUE(Near(img.At(320 - 60, 180), {0, 0, 0}, 2)) << "nothing between the boxes";
  // All five boxes count as meshes, but they need three draws: the three red ones together, the
  // green one, and the red one with its own mesh.
  EXPECT_EQ(renderer().lastStats().meshesDrawn, 5);
  EXPECT_EQ(renderer().lastStats().sceneDraws, 3);
}

TEST_P(RenderTest, NearerOpaqueMeshesHideFartherOnesWhateverTheOrder) {
  AddCamera();
  // The far box comes first in one case and last in the other; the near one must show.
  for (bool nearFirst : {false, true}) {
    // Each case needs a world without the boxes of the other. The camera goes with the old world,
    // so it is added again.
    ResetWorld();
    AddCamera();
    if (nearFirst) AddBox({0, 0, -4}, Unlit({0, 0, 1, 1}));
    AddBox({0, 0, -9}, Unlit({1, 1, 0, 1}), {0, 0, 0}, {8, 8, 1});
    if (!nearFirst) AddBox({0, 0, -4}, Unlit({0, 0, 1, 1}));
    Picture img = Draw();
    EXPECT_TRUE(Near(img.At(320, 180), {0, 0, 255}, 6)) << "near box added first: " << nearFirst;
    EXPECT_TRUE(Near(img.At(320 + 120, 180), {255, 255, 0}, 6));
  }
}

TEST_P(RenderTest, FarTexturesShowTheAverageOfTheirPixels) {
  AddCamera();
  // A fine red and blue checker seen from far away blends to purple: the smaller mip levels
  // hold the averages, not one of the two colours nor nothing.
  auto tex = std::make_shared<Texture>();
  tex->width = tex->height = 64;
  tex->rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &tex->rgba[(size_t(y) * 64 + x) * 4];
      bool red = (x + y) % 2 == 0;
      p[0] = red ? 255 : 0, p[1] = 0, p[2] = red ? 0 : 255, p[3] = 255;
    }
  AddBox({0, 0, -30}, Unlit({1, 1, 1, 1}, tex), {0, 0, 0}, {3, 3, 3});
  // The face is about 33 pixels wide for 64 texels, so one pixel covers roughly two by two of
  // them. Two red and two blue texels average to (128, 0, 128).
  Picture img = Draw();
  EXPECT_TRUE(Near(img.At(320, 180), {128, 0, 128}, 12))
      << img.At(320, 180).r << "," << img.At(320, 180).g << "," << img.At(320, 180).b;
}

// ---- UI ----

class UiTest : public RenderTest {
 protected:
  GameObject* canvas = nullptr;
  // No camera is added here: the UI has to draw without a 3D view, and tests that want a scene
  // behind it add their own.
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // A box in canvas units (1280x720 layout; this window is half that).
  GameObject* Box(const char* name, glm::vec2 pos, glm::vec2 size, GameObject* parent = nullptr) {
    // Both anchors are the top left corner, so positions count right and down from there. Position
    // {100, 100} with size {400, 200} covers pixels 50..250 by 50..150.
    auto* obj = GameObject::Create(name, parent ? parent : canvas);
    obj->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, pos, size);
    return obj;
  }
  engine::Image* AddImage(GameObject* obj, glm::vec4 c) {
    auto* img = obj->AddComponent<engine::Image>();
    img->color = c;
    return img;
  }
  engine::Text* AddText(GameObject* obj, std::string s, float size, TextAlign align) {
    auto* t = obj->AddComponent<engine::Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->align = align;
    t->color = glm::vec4(1.f);
    return t;
  }
  void RequireChineseFont() {
    if (!renderer().text().coversChinese())
      GTEST_SKIP() << "no font with Chinese characters: install fonts-wqy-microhei";
  }
};

TEST_P(UiTest, QuadsDrawWithColourFillCircleRotationAndTexture) {
  AddImage(Box("panel", {100, 100}, {400, 200}), {0.2f, 0.8f, 0.4f, 1.f});
  auto* bar = AddImage(Box("bar", {700, 100}, {400, 100}), {1, 1, 0, 1});
  bar->filled = true;
  // The bar spans pixels 350..550, so a quarter fill ends at 400, between the two points sampled
  // below.
  bar->SetFillAmount(0.25f);
  AddImage(Box("dot", {100, 400}, {200, 200}), {1, 1, 1, 1})->circle = true;
  auto* turned = Box("turned", {440, 480}, {400, 40});
  turned->transform().SetLocalEulerAngles({0, 0, 90});
  AddImage(turned, {0, 1, 1, 1});
  AddImage(Box("pic", {900, 400}, {200, 200}), {1, 1, 1, 1})->texture =
      SplitTexture({255, 0, 0, 255}, {0, 0, 255, 255});
  Picture img = Draw();

  EXPECT_TRUE(Near(img.At(5, 5), {0, 0, 0}, 2)) << "no camera: the clear colour";
  EXPECT_TRUE(Near(img.At(150, 100), {51, 204, 102}, 4));
  EXPECT_TRUE(Near(img.At(360, 75), {255, 255, 0}, 4)) << "inside the filled quarter";
  EXPECT_TRUE(Near(img.At(450, 75), {0, 0, 0}, 4)) << "past the fill";
  EXPECT_TRUE(Near(img.At(100, 250), {255, 255, 255}, 4)) << "centre of the circle";
  EXPECT_TRUE(Near(img.At(54, 204), {0, 0, 0}, 4)) << "corner outside the circle";
  // 200x20 pixels turned upright about its centre (320, 250).
  EXPECT_TRUE(Near(img.At(320, 250 - 80), {0, 255, 255}, 4));
  EXPECT_TRUE(Near(img.At(320 + 80, 250), {0, 0, 0}, 4));
  EXPECT_TRUE(Near(img.At(470, 250), {255, 0, 0}, 4));
  EXPECT_TRUE(Near(img.At(530, 250), {0, 0, 255}, 4));
}

TEST_P(UiTest, ChineseTextDrawsGlyphsOverAPanelAndOverTheScene) {
  RequireChineseFont();
  AddCamera();
  AddLight();
  Material m;
  m.mainTexture = SplitTexture({200, 120, 60, 255}, {90, 160, 200, 255});
  AddBox({-1.5f, 0.5f, -5}, m, {20, 30, 0});
  auto* panel = Box("panel", {40, 440}, {600, 200});
  AddImage(panel, {0.1f, 0.1f, 0.1f, 1.f});
  auto* label = GameObject::Create("label", panel);
  label->AddComponent<RectTransform>()->Stretch();
  AddText(label, "敌人正在接近你", 60, TextAlign::Center);
  Picture img = Draw();
  std::string path = TempPng("chinese-ui");
  renderer().Screenshot(path);  // left behind on purpose for a look by eye when this fails

  // The mesh is drawn over the sky.
  EXPECT_GT(Measure(img, 140, 90, 180, 130).brightest, 40);
  // Panel 20..320 x 220..320: its edge is plain, the middle has glyph strokes on it.
  Region edge = Measure(img, 24, 224, 60, 240);
  EXPECT_TRUE(Near(glm::ivec3(edge.mean), {25, 25, 25}, 4));
  Region middle = Measure(img, 60, 250, 280, 290);
  EXPECT_LT(middle.darkest, 40);
  EXPECT_GT(middle.brightest, 220);
  // The area is 220 by 40 pixels. The lower bound shows that glyphs were drawn, and the upper one,
  // half the area, that they are strokes and not solid blocks.
  int strokes = CountBright(img, 60, 250, 280, 290, 200);
  EXPECT_GT(strokes, 300) << "seven characters of 30 px leave many bright pixels";
  EXPECT_LT(strokes, 220 * 40 / 2);
  std::filesystem::remove(path);
}

TEST_P(UiTest, TextAlignsWithinItsRectAndWrapsLongLines) {
  RequireChineseFont();
  AddText(Box("left", {0, 0}, {1280, 100}), "Score", 60, TextAlign::Left);
  AddText(Box("right", {0, 120}, {1280, 100}), "Score", 60, TextAlign::Right);
  AddText(Box("wrapped", {0, 300}, {260, 400}), "敌人正在接近你，敌人正在接近你", 60,
          TextAlign::TopLeft);
  Picture img = Draw();
  // Gives the mean column of the bright pixels in a band of rows, or -1 when there are none, so
  // missing text fails the check for a value above 0.
  auto meanX = [&](int y0, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kW; ++x)
        if (img.At(x, y).r > 128) sum += x, ++n;
    return n ? sum / n : -1.0;
  };
  double left = meanX(0, 50), right = meanX(60, 110);
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 80);
  EXPECT_GT(right, kW - 80);
  // 130 px wide holds four characters of 30 px: fifteen need four lines.
  int rows = 0;
  // Counts the pixel rows that have any bright pixel within the rect's width. Three lines of 30 px
  // could fill at most 90 rows, so a higher count needs a fourth line.
  for (int y = 150; y < kH; ++y) {
    bool any = false;
    for (int x = 0; x < 130; ++x) any = any || img.At(x, y).r > 128;
    rows += any;
  }
  EXPECT_GT(rows, 3 * 30) << "more than three lines of glyphs";
  EXPECT_EQ(CountBright(img, 132, 150, kW, kH, 128), 0) << "nothing past the rect's width";
}

TEST_P(UiTest, AStillFrameWritesNoBufferAndAChangeWritesOnlyWhatChanged) {
  AddCamera();
  Renderer* box = AddBox({0, 0, -5}, Unlit({1, 1, 1, 1}));
  auto* panel = Box("panel", {100, 100}, {400, 200});
  AddImage(panel, {0.2f, 0.8f, 0.4f, 1.f});
  AddText(Box("label", {100, 400}, {400, 60}), "SCORE 10", 30.f, TextAlign::Left);
  Draw();
  // The first frame uploads everything; the second draws the same scene again and has to reuse all
  // of it.
  Draw();
  EXPECT_EQ(renderer().lastStats().bufferUploads, 0) << "nothing changed";
  EXPECT_EQ(renderer().lastStats().textureUploads, 0);

  panel->GetComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, {140, 100}, {400, 200});
  Picture img = Draw();
  EXPECT_EQ(renderer().lastStats().bufferUploads, 1) << "the UI moved";
  EXPECT_TRUE(Near(img.At(150 - 50 + 70, 100), {51, 204, 102}, 4));

  // The counter is per frame. It is 1 again and not 2 because the UI, unchanged since the last
  // frame, is not written along with the moved mesh.
  box->transform().localPosition = {1, 0, -5};
  Draw();
  EXPECT_EQ(renderer().lastStats().bufferUploads, 1) << "a mesh moved";
}

TEST_P(UiTest, RegisteredTexturesAreUploadedWhileNoSceneShows) {
  auto tex = SolidTexture({0, 255, 0, 255}, 16);
  Resources::AddTexture("test/ahead", tex);
  Draw();  // a frame without a 3D view (the boot screen) gets it ready
  Draw();
  AddCamera();
  Picture img = Draw();
  EXPECT_EQ(renderer().lastStats().textureUploads, 0);
  // The texture is used by a mesh for the first time here, yet the frame must upload nothing
  // because the earlier frames have already done it.
  AddBox({0, 0, -3}, Unlit({1, 1, 1, 1}, tex));
  img = Draw();
  EXPECT_EQ(renderer().lastStats().textureUploads, 0) << "uploaded ahead, not in this frame";
  EXPECT_TRUE(Near(img.At(320, 180), {0, 255, 0}, 6));
  // The name is set to null so that the registration does not carry over into later tests on the
  // same renderer.
  Resources::AddTexture("test/ahead", nullptr);
}

TEST_P(RenderTest, ATextureThatDropsItsPixelsDrawsFromTheGpuUntilItIsDestroyed) {
  AddCamera();
  auto tex = SolidTexture({0, 0, 255, 255});
  tex->releaseAfterUpload = true;
  Renderer* box = AddBox({0, 0, -3}, Unlit({1, 1, 1, 1}, tex));
  // The renderer is shared by the whole suite and may already hold textures, so the test compares
  // with this count and not with zero.
  int before = renderer().residency().textureCount;
  Picture img = Draw();
  EXPECT_TRUE(tex->rgba.empty()) << "no CPU copy once uploaded";
  EXPECT_EQ(renderer().residency().textureCount, before + 1);
  // Well past the frames after which an unused upload is dropped: it is drawn all along.
  for (int i = 0; i < 300; ++i) renderer().Render(view);
  // The pixels are gone from memory by now, so if the GL copy had been dropped in those frames it
  // could not be uploaded again.
  img = Draw();
  EXPECT_TRUE(Near(img.At(320, 180), {0, 0, 255}, 6));
  EXPECT_EQ(renderer().lastStats().textureUploads, 0);

  box->materials.front().mainTexture.reset();
  tex.reset();  // the last owner: its GL copy goes with the next frame
  Draw();
  EXPECT_EQ(renderer().residency().textureCount, before);
}

TEST_P(RenderTest, ScreenshotFailsCleanly) {
  GlRenderer unused;
  EXPECT_FALSE(unused.Screenshot(TempPng("never")));
  AddCamera();
  // A frame is drawn first, so the failure that follows comes from the path and not from an empty
  // renderer.
  Draw();
  EXPECT_FALSE(renderer().Screenshot("/nonexistent-dir/shot.png"));
}

// The suffix tells the two runs of a test apart in the output. It may contain only letters, digits
// and underscores, as it becomes part of the test name.
std::string ContextName(const ::testing::TestParamInfo<bool>& p) {
  return p.param ? "Gles3" : "Core33";
}
INSTANTIATE_TEST_SUITE_P(Contexts, RenderTest, ::testing::Values(false, true), ContextName);
// UiTest is a suite of its own although it derives from RenderTest, so it needs its own
// instantiation. The tests written for RenderTest are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Contexts, UiTest, ::testing::Values(false, true), ContextName);

}  // namespace
