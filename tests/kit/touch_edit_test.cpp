// The player's touch layout: its text form, the left-handed mirror, and the edit mode that
// moves and resizes controls without feeding the game.
#include <gtest/gtest.h>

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
  void Frame(const std::function<void()>& events = {}) {
    Input::BeginFrame();
    if (events) events();
    TouchControls::FeedFrame();
  }
  static glm::vec2 CentreOf(const char* name) {
    GameObject* obj = GameObject::Find(name);
    EXPECT_NE(obj, nullptr) << name;
    if (!obj) return {0.f, 0.f};
    engine::ScreenRect r = EventSystem::RectOf(obj);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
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
  EXPECT_NEAR(CentreOf("touchFire").x, 1280.f - fire.x, 0.5f);
  EXPECT_NEAR(CentreOf("touchStick").x, 1280.f - stick.x, 0.5f);
  // The right half steers now, the left half looks.
  glm::vec2 s = CentreOf("touchStick");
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
    EventSystem::PointerMove(1, fire + glm::vec2(-120.f, -60.f));
  });
  EXPECT_FALSE(Input::GetButton("Fire1")) << "editing feeds nothing";
  EXPECT_NEAR(CentreOf("touchFire").x, fire.x - 120.f, 0.5f);
  EXPECT_NEAR(CentreOf("touchFire").y, fire.y - 60.f, 0.5f);
  // A second finger pinches the held control bigger, within the limits.
  glm::vec2 held = fire + glm::vec2(-120.f, -60.f);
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

}  // namespace
