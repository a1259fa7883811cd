// Where the UI traversal puts rotated widgets and what they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tests/support/reset.h"

using namespace engine;

namespace {

struct Placed {
  glm::vec2 centre;
  float rotation;
};

// A 1280x720 canvas holding a 400x400 disc at its centre, turned by `discAngle`, with two
// 100x100 slots 150 above its centre: "still" unturned, "turned" by 30 degrees. Each slot
// holds a picture filling it. The world is emptied again afterwards.
std::map<std::string, Placed> LayOut(float discAngle) {
  auto* canvas = GameObject::Create("canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* disc = GameObject::Create("disc", canvas);
  disc->AddComponent<RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  disc->transform().SetLocalEulerAngles({0, 0, discAngle});
  for (const char* name : {"still", "turned"}) {
    auto* slot = GameObject::Create(name, disc);
    slot->AddComponent<RectTransform>()->SetBox({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {100, 100});
    if (std::string(name) == "turned") slot->transform().SetLocalEulerAngles({0, 0, 30});
    auto* picture = GameObject::Create(std::string(name) + "Picture", slot);
    picture->AddComponent<RectTransform>()->Stretch();
    picture->AddComponent<Image>();
  }
  WakeNewObjects();
  std::map<std::string, Placed> out;
  VisitUI(1280, 720, [&](Graphic* g, const ScreenRect& r, float rotation) {
    out[g->gameObject()->name()] = {{r.x + r.w / 2, r.y + r.h / 2}, rotation};
  });
  test_support::ResetForTests();
  return out;
}

using UiLayout = test_support::FreshProcessTest;

TEST_F(UiLayout, ContentOfASlotOnATurnedDiscTurnsWithTheSlotOnce) {
  // Turned by 90 degrees, a point 150 above the disc's centre moves 150 to its right.
  for (float angle : {90.f, 45.f, 0.f}) {
    auto placed = LayOut(angle);
    float r = glm::radians(angle);
    glm::vec2 expected{640.f + 150.f * std::sin(r), 360.f - 150.f * std::cos(r)};
    for (const char* name : {"stillPicture", "turnedPicture"}) {
      ASSERT_TRUE(placed.count(name)) << name;
      EXPECT_NEAR(placed[name].centre.x, expected.x, 0.01f) << name << " at " << angle;
      EXPECT_NEAR(placed[name].centre.y, expected.y, 0.01f) << name << " at " << angle;
    }
    EXPECT_NEAR(placed["stillPicture"].rotation, angle, 0.01f);
    EXPECT_NEAR(placed["turnedPicture"].rotation, angle + 30.f, 0.01f);
  }
}

TEST_F(UiLayout, TextIsDrawnNoSmallerThanTwelveCssPixels) {
  struct Case {
    float fontSize, scale, pixelRatio, drawn;
  };
  const Case cases[] = {
      {28, 1.5f, 3, 42},  // a phone at 3 pixels per CSS px: scaled, 14 CSS px
      {28, 0.3f, 3, 36},  // upright on it: held at 12 CSS px
      {28, 0.3f, 1, 12},  // a short desktop window
      {8, 0.3f, 3, 24},   // a label made smaller than 12 units keeps its own size
  };
  for (const Case& c : cases) {
    Screen::pixelRatio = c.pixelRatio;
    Text text;
    text.fontSize = c.fontSize;
    EXPECT_NEAR(DrawnTextPixels(text, c.scale), c.drawn, 0.01f)
        << c.fontSize << " units at " << c.scale << ", ratio " << c.pixelRatio;
  }
}

}  // namespace
