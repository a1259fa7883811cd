// The player's touch layout: its text form, the left-handed mirror, and the edit mode that
// moves and resizes controls without feeding the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/touch/touch_controls.h"
#include "tests/support/reset.h"

namespace {

using engine::EventSystem;
using engine::GameObject;
using engine::Input;
using kit::TouchControls;
using kit::TouchLayout;

TEST(TouchLayoutText, TakesEveryBoundAndRefusesTheFirstStepPastIt) {
  struct Case {
    const char* text;
    bool layout;
  };
  const Case cases[] = {
      {"right;touchFire=0,0,28", true},       {"right;touchFire=0,0,27.9", false},
      {"right;touchFire=0,0,150", true},      {"right;touchFire=0,0,150.1", false},
      {"right;touchFire=2560,0,50", true},    {"right;touchFire=2560.1,0,50", false},
      {"right;touchFire=-2560,0,50", true},   {"right;touchFire=-2560.1,0,50", false},
      {"right;touchFire=0,2560,50", true},    {"right;touchFire=0,2560.1,50", false},
      {"right;touchFire=0,-2560,50", true},   {"right;touchFire=0,-2560.1,50", false},
      {"left;touchStick=200,-200,110", true}, {"left;touchStick=200,-200,151", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kit::ParseTouchLayout(c.text).has_value(), c.layout) << c.text;
}

TEST(TouchLayoutText, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  TouchLayout l;
  l.leftHanded = true;
  l.places["touchFire"] = {{-200.f, -150.5f}, 90.f};
  l.places["touchStick"] = {{260.f, -210.f}, 120.f};
  auto back = kit::ParseTouchLayout(kit::TouchLayoutText(l));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, l);
  EXPECT_EQ(kit::ParseTouchLayout("right"), TouchLayout{});
  EXPECT_TRUE(kit::ParseTouchLayout("right;touchFire=2560,-2560,100")) << "as far off as allowed";
  for (const char* bad : {"", "up", "right;touchLaser=1,2,50", "right;touchFire=1,2",
                          "right;touchFire=1,2,500", "right;touchFire=a,2,50",
                          "right;touchFire=1,2,50x", "left;;", "right;touchFire=1e30,-1e30,100",
                          "right;touchFire=2561,0,100", "right;touchFire=0,-2561,100"})
    EXPECT_FALSE(kit::ParseTouchLayout(bad)) << bad;
}

class TouchEditTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* holder = GameObject::Create("touchControls", canvas);
    holder->AddComponent<engine::RectTransform>()->Stretch();
    controls = holder->AddComponent<TouchControls>();
    engine::WakeNewObjects();
  }
  // The order matters: events must come after the clear and before the feed, or the checks after
  // the call would not see this frame's input.
  void Frame(const std::function<void()>& events = {}) {
    Input::BeginFrame();
    if (events) events();
    TouchControls::FeedFrame();
  }
  // Hidden objects are not found, so this also fails when the control is not shown. ASSERT cannot
  // be used in a function that returns a value, hence the early return.
  static glm::vec2 CentreOf(const char* name) {
    GameObject* obj = GameObject::Find(name);
    EXPECT_NE(obj, nullptr) << name;
    if (!obj) return {0.f, 0.f};
    engine::ScreenRect r = EventSystem::RectOf(obj);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // The control must be showing, since the lookup goes straight to RectOf.
  static float RadiusOf(const char* name) {
    engine::ScreenRect r = EventSystem::RectOf(GameObject::Find(name));
    return r.w / 2;
  }
  TouchControls* controls = nullptr;
};

TEST_F(TouchEditTest, LeftHandedMirrorsTheControlsAndTheStickSide) {
  Input::SetTouchMode(true);
  Frame();
  glm::vec2 fire = CentreOf("touchFire"), stick = CentreOf("touchStick");
  TouchControls::SetLayout({.leftHanded = true, .places = {}});
  Frame();
  // Mirroring is about the middle of the screen, so a control at x = 1110 lands at 170.
  EXPECT_NEAR(CentreOf("touchFire").x, 1280.f - fire.x, 0.5f);
  EXPECT_NEAR(CentreOf("touchStick").x, 1280.f - stick.x, 0.5f);
  // The right half steers now, the left half looks.
  glm::vec2 s = CentreOf("touchStick");
  // Screen y grows downwards, so a drag of -100 pushes the stick forward and Vertical comes out
  // positive.
  Frame([&] {
    EventSystem::PointerDown(1, s);
    EventSystem::PointerMove(1, s + glm::vec2(0.f, -100.f));
  });
  EXPECT_GT(Input::GetAxis("Vertical"), 0.5f);
  Frame([&] { EventSystem::PointerUp(1, s); });
  Frame([&] {
    EventSystem::PointerDown(2, {300.f, 150.f});
    EventSystem::PointerMove(2, {360.f, 150.f});
  });
  EXPECT_GT(Input::GetAxis("Mouse X"), 0.f);
  Frame([&] { EventSystem::PointerUp(2, {360.f, 150.f}); });
}

TEST_F(TouchEditTest, DraggingMovesPinchingResizesAndNothingIsFed) {
  Input::SetTouchMode(false);  // a desktop player editing with the mouse still sees them
  int changes = 0;
  controls->BeginEdit([&](const TouchLayout&) { ++changes; });
  Frame();
  ASSERT_NE(GameObject::Find("touchFire"), nullptr);
  ASSERT_NE(GameObject::Find("touchZoom"), nullptr) << "every control can be placed";
  glm::vec2 fire = CentreOf("touchFire");
  float radius = RadiusOf("touchFire");
  Frame([&] {
    EXPECT_TRUE(EventSystem::PointerDown(1, fire));
    EventSystem::PointerMove(1, fire + glm::vec2(-300.f, 0.f));
  });
  EXPECT_FALSE(Input::GetButton("Fire1")) << "editing feeds nothing";
  EXPECT_NEAR(CentreOf("touchFire").x, fire.x - 300.f, 0.5f);
  EXPECT_NEAR(CentreOf("touchFire").y, fire.y, 0.5f);
  // A second finger pinches the held control bigger, within the limits.
  glm::vec2 held = fire + glm::vec2(-300.f, 0.f);
  Frame([&] {
    EventSystem::PointerDown(2, held + glm::vec2(100.f, 0.f));
    EventSystem::PointerMove(2, held + glm::vec2(150.f, 0.f));
  });
  EXPECT_NEAR(RadiusOf("touchFire"), radius * 1.5f, 1.f);
  Frame([&] { EventSystem::PointerMove(2, held + glm::vec2(2000.f, 0.f)); });
  EXPECT_NEAR(RadiusOf("touchFire"), TouchControls::kMaxRadius, 1.f);
  Frame([&] {
    EventSystem::PointerUp(2, held + glm::vec2(2000.f, 0.f));
    EventSystem::PointerUp(1, held);
  });
  EXPECT_GT(changes, 0);
  // Dragged far off the screen, a control stays whole on it.
  glm::vec2 jump = CentreOf("touchJump");
  Frame([&] {
    EventSystem::PointerDown(3, jump);
    EventSystem::PointerMove(3, jump + glm::vec2(5000.f, 5000.f));
    EventSystem::PointerUp(3, jump + glm::vec2(5000.f, 5000.f));
  });
  engine::ScreenRect r = EventSystem::RectOf(GameObject::Find("touchJump"));
  EXPECT_LE(r.x + r.w, 1280.5f);
  EXPECT_LE(r.y + r.h, 720.5f);
  // The layout reads back from its text; ending the edit hides the controls again.
  auto back = kit::ParseTouchLayout(kit::TouchLayoutText(TouchControls::layout()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->places.size(), 2u);
  controls->EndEdit();
  Frame();
  EXPECT_EQ(GameObject::Find("touchFire"), nullptr);
  // Back to the stock layout.
  TouchControls::SetLayout({});
  Input::SetTouchMode(true);
  Frame();
  EXPECT_NEAR(CentreOf("touchFire").x, fire.x, 0.5f);
}

// Finger helpers for the editor: one drag or pinch step per frame, as a player's would come.
class TouchEditBoundsTest : public TouchEditTest {
 protected:
  void SetUp() override {
    TouchEditTest::SetUp();
    controls->BeginEdit();
    Frame();
  }
  // Drags the control by `by` screen pixels with one finger and lets go.
  void Drag(const char* name, glm::vec2 by) {
    glm::vec2 at = CentreOf(name);
    Frame([&] {
      EXPECT_TRUE(EventSystem::PointerDown(7, at)) << name;
      EventSystem::PointerMove(7, at + by);
      EventSystem::PointerUp(7, at + by);
    });
  }
  // Holds the control with one finger and spreads a second from 100 to `spread` pixels away.
  void Pinch(const char* name, float spread) {
    glm::vec2 at = CentreOf(name);
    Frame([&] {
      EventSystem::PointerDown(8, at);
      EventSystem::PointerDown(9, at + glm::vec2(0.f, -100.f));
      EventSystem::PointerMove(9, at + glm::vec2(0.f, -spread));
      EventSystem::PointerUp(9, at + glm::vec2(0.f, -spread));
      EventSystem::PointerUp(8, at);
    });
  }
  // Least room between any two controls' discs, screen pixels (scale 1 here).
  static float SmallestGap() {
    std::vector<const char*> names{"touchStick"};
    for (const auto& b : TouchControls::Buttons()) names.push_back(b.object);
    float least = 1e9f;
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t j = i + 1; j < names.size(); ++j)
        least = std::min(least, glm::distance(CentreOf(names[i]), CentreOf(names[j])) -
                                    RadiusOf(names[i]) - RadiusOf(names[j]));
    return least;
  }
};

TEST_F(TouchEditBoundsTest, AControlStopsAtTheScreensEdgeAndNotBefore) {
  // JUMP (radius 52) sits 70 from the right edge: 18 more reach the edge exactly.
  float right = 1280.f - RadiusOf("touchJump");
  float x = CentreOf("touchJump").x;
  Drag("touchJump", {17.f, 0.f});
  EXPECT_NEAR(CentreOf("touchJump").x, x + 17.f, 0.01f) << "inside the edge: as dragged";
  Drag("touchJump", {1.f, 0.f});
  EXPECT_NEAR(CentreOf("touchJump").x, right, 0.01f) << "touching the edge";
  Drag("touchJump", {30.f, 0.f});
  EXPECT_NEAR(CentreOf("touchJump").x, right, 0.01f) << "past it: held at the edge";
  // The second drag of a control already moved starts where the first left it.
  Drag("touchJump", {-40.f, 0.f});
  EXPECT_NEAR(CentreOf("touchJump").x, right - 40.f, 0.01f);
}

TEST_F(TouchEditBoundsTest, AControlStopsAtTheRoomKeptRoundItsNeighbour) {
  // SWAP and AIM (radius 46 each) stand 160 apart on one line; 108 keeps the 16 between them.
  const float keep = 46.f + 46.f + TouchControls::kSmallestGap;
  glm::vec2 aim = CentreOf("touchZoom");
  Drag("touchWeapon", {-(160.f - keep), 0.f});
  EXPECT_NEAR(CentreOf("touchWeapon").x - aim.x, keep, 0.01f) << "exactly the gap: allowed";
  Drag("touchWeapon", {-1.f, 0.f});
  EXPECT_NEAR(CentreOf("touchWeapon").x - aim.x, keep, 0.01f) << "one closer: held";
  Drag("touchWeapon", {-30.f, 0.f});
  EXPECT_NEAR(glm::distance(CentreOf("touchWeapon"), aim), keep, 0.01f);
  EXPECT_NEAR(CentreOf("touchZoom").x, aim.x, 0.01f) << "the neighbour stays";
  // Away from it again, it follows as dragged.
  glm::vec2 at = CentreOf("touchWeapon");
  Drag("touchWeapon", {20.f, 0.f});
  EXPECT_NEAR(CentreOf("touchWeapon").x, at.x + 20.f, 0.01f);
  // Pushed at it from the side, the control slides round instead of into it.
  Drag("touchWeapon", {-60.f, 30.f});
  EXPECT_GE(glm::distance(CentreOf("touchWeapon"), aim), keep - 0.01f);
  EXPECT_NE(CentreOf("touchWeapon").y, at.y) << "slid";
  EXPECT_GE(SmallestGap(), TouchControls::kSmallestGap - 0.01f);
}

TEST_F(TouchEditBoundsTest, GrowingStopsAtANeighbourAndShrinkingAtAFingerWide) {
  // AIM (46) is 112.4 from RELOAD (48): it may grow to 112.4 - 48 - 16.
  const float room = glm::distance(CentreOf("touchZoom"), CentreOf("touchReload")) -
                     RadiusOf("touchReload") - TouchControls::kSmallestGap;
  ASSERT_GT(room, 46.f);
  Pinch("touchZoom", 100.f * (room - 1.f) / 46.f);
  EXPECT_NEAR(RadiusOf("touchZoom"), room - 1.f, 0.05f) << "below the neighbour's room";
  Pinch("touchZoom", 300.f);
  EXPECT_NEAR(RadiusOf("touchZoom"), room, 0.05f) << "at it";
  // FIRE (84) shrinks as pinched, down to a finger wide and no further; a second pinch of the
  // control already resized starts from its new size.
  Pinch("touchFire", 60.f);
  EXPECT_NEAR(RadiusOf("touchFire"), 84.f * 0.6f, 0.05f);
  Pinch("touchFire", 90.f);
  EXPECT_NEAR(RadiusOf("touchFire"), TouchControls::kSmallestRadius + 1.36f, 0.05f)
      << "50.4 x 0.9, just over the least";
  Pinch("touchFire", 10.f);
  EXPECT_NEAR(RadiusOf("touchFire"), TouchControls::kSmallestRadius, 0.05f);
  EXPECT_GE(SmallestGap(), TouchControls::kSmallestGap - 0.01f);
}

TEST_F(TouchEditBoundsTest, ControlsAlreadyTooCloseMayOnlyMoveApart) {
  // A layout from before the editor kept room: JUMP laid 20 from FIRE's edge.
  TouchLayout crowded;
  crowded.places["touchJump"] = {{-180.f, -170.f - 84.f - 52.f - 4.f}, 52.f};
  TouchControls::SetLayout(crowded);
  Frame();
  glm::vec2 fire = CentreOf("touchFire");
  float before = glm::distance(CentreOf("touchJump"), fire);
  Drag("touchJump", {0.f, 3.f});
  EXPECT_NEAR(glm::distance(CentreOf("touchJump"), fire), before, 0.01f) << "no closer";
  Drag("touchJump", {0.f, -30.f});
  EXPECT_NEAR(glm::distance(CentreOf("touchJump"), fire), before + 30.f, 0.01f) << "apart";
}

TEST_F(TouchEditBoundsTest, AFingerLeftFromAnEndedPinchResizesNothingAfter) {
  glm::vec2 fire = CentreOf("touchFire");
  float jumpRadius = RadiusOf("touchJump");
  Frame([&] {
    EventSystem::PointerDown(1, fire);
    EventSystem::PointerDown(2, fire + glm::vec2(-100.f, 0.f));
    EventSystem::PointerMove(2, fire + glm::vec2(-80.f, 0.f));
    EventSystem::PointerUp(1, fire);  // the held control let go; the pinching finger stays
  });
  glm::vec2 jump = CentreOf("touchJump");
  Frame([&] {
    EventSystem::PointerDown(3, jump);
    EventSystem::PointerMove(2, fire + glm::vec2(-400.f, 0.f));
    EventSystem::PointerMove(3, jump + glm::vec2(0.f, -10.f));
    EventSystem::PointerUp(3, jump + glm::vec2(0.f, -10.f));
    EventSystem::PointerUp(2, fire + glm::vec2(-400.f, 0.f));
  });
  EXPECT_NEAR(RadiusOf("touchJump"), jumpRadius, 0.01f);
  EXPECT_NEAR(CentreOf("touchJump").y, jump.y - 10.f, 0.01f);
}

}  // namespace
