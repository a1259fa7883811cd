/*
 * Checks how a material's texture offset moves over time: a 1 in the object's name scrolls it
 * along x, and a 2 scrolls it down y and wins when both are present. The offset follows scaled
 * time and is not wrapped at 1.
 */
#include "menus/menu_texture_rotation.h"

#include "menu_fixture.h"

namespace menus_test {
namespace {

class TextureRotationTest : public MenuTest {};

TEST_F(TextureRotationTest, OffsetFollowsScaledTimeByTheDigitsInTheName) {
  struct Case {
    const char* name;
    glm::vec2 perSecond;  // offset per second at the default speed
  };
  const Case cases[] = {
      {"ScrollSky1", {0.5f, 0.f}},    // horizontal
      {"ScrollRoad2", {0.f, -0.5f}},  // vertical, the other way
      {"Banner12", {0.f, -0.5f}},     // both: the vertical scroll wins
      {"Plain", {0.f, 0.f}},          // neither: still
  };
  std::vector<engine::Renderer*> rends;
  for (const Case& c : cases) {
    auto* obj = GameObject::Create(c.name);
    rends.push_back(obj->AddComponent<engine::Renderer>());
    obj->AddComponent<menus::MenuTextureRotation>();
  }
  Frames(120);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Measured against the engine's clock, so the result does not depend on how the first frame is
    // counted. After about 2 seconds a speed of 0.5 gives an offset near 1.
    glm::vec2 want = cases[i].perSecond * float(engine::Time::time);
    glm::vec2 got = rends[i]->material().mainTextureOffset;
    EXPECT_NEAR(got.x, want.x, 1e-4) << cases[i].name;
    EXPECT_NEAR(got.y, want.y, 1e-4) << cases[i].name;
  }
  EXPECT_GT(engine::Time::time, 1.9);
}

TEST_F(TextureRotationTest, StandsStillWhileTimeIsStoppedAndNeverWraps) {
  auto* obj = GameObject::Create("Surface1");
  auto* rend = obj->AddComponent<engine::Renderer>();
  obj->AddComponent<menus::MenuTextureRotation>()->scrollSpeed = 2.f;
  Frames(60 * 3);
  float before = rend->material().mainTextureOffset.x;
  // Three seconds at speed 2 come to about 6, and the lower bound leaves room for the first frame.
  EXPECT_GT(before, 5.5f);  // past 1: no wrapping
  engine::Time::timeScale = 0;
  Frames(30);
  EXPECT_FLOAT_EQ(rend->material().mainTextureOffset.x, before);
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::timeScale = 1;
}

TEST_F(TextureRotationTest, WithoutARendererNothingHappens) {
  GameObject::Create("Lonely1")->AddComponent<menus::MenuTextureRotation>();
  Frames(5);
  // Reaching this point without a crash is the whole check.
  SUCCEED();
}

}  // namespace
}  // namespace menus_test
