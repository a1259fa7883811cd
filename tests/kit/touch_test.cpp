#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/touch/touch_controls.h"
#include "tests/support/reset.h"

using engine::EventSystem;
using engine::GameObject;
using engine::Input;

namespace {

class TouchControlsTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    SetScreen(1280, 720);
    Input::SetTouchMode(true);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  void TearDown() override { FreshProcessTest::TearDown(); }

  void SetScreen(int w, int h) {
    engine::Screen::width = w;
    engine::Screen::height = h;
  }

  kit::TouchControls* AddControls() {
    holder = GameObject::Create("touchControls", canvas);
    holder->AddComponent<engine::RectTransform>()->Stretch();
    auto* c = holder->AddComponent<kit::TouchControls>();
    engine::WakeNewObjects();
    return c;
  }

  // One frame as the app runs it: clear, this frame's pointer events, then the feed.
  void Frame(const std::function<void()>& events = {}) {
    Input::BeginFrame();
    if (events) events();
    kit::TouchControls::FeedFrame();
  }

  static glm::vec2 CentreOf(const char* name) {
    GameObject* obj = GameObject::Find(name);
    EXPECT_NE(obj, nullptr) << name;
    if (!obj) return {0.f, 0.f};
    engine::ScreenRect r = EventSystem::RectOf(obj);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  GameObject* canvas = nullptr;
  GameObject* holder = nullptr;
};

TEST_F(TouchControlsTest, StickFeedsMovementAxes) {
  AddControls();
  glm::vec2 c = CentreOf("touchStick");
  Frame([&] { EXPECT_TRUE(EventSystem::PointerDown(1, c)); });
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);  // the centre is inside the dead zone

  struct Case {
    glm::vec2 drag;  // screen pixels from the centre
    float h, v;
  };
  const Case cases[] = {
      {{300.f, 0.f}, 1.f, 0.f},   // far past the rim: a full push
      {{0.f, -300.f}, 0.f, 1.f},  // up on the screen is forward
      {{-110.f, 0.f}, -1.f, 0.f},
      {{0.f, 55.f}, 0.f, -(0.5f - 0.08f) / 0.92f},  // half way, less the dead zone
  };
  for (const Case& k : cases) {
    Frame([&] { EventSystem::PointerMove(1, c + k.drag); });
    EXPECT_NEAR(Input::GetAxis("Horizontal"), k.h, 1e-3f) << k.drag.x << "," << k.drag.y;
    EXPECT_NEAR(Input::GetAxis("Vertical"), k.v, 1e-3f) << k.drag.x << "," << k.drag.y;
  }
  Frame([&] { EventSystem::PointerUp(1, c + glm::vec2(300.f, 0.f)); });
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
}

TEST_F(TouchControlsTest, EachButtonHoldsItsInputWhilePressed) {
  AddControls();
  for (const auto& layout : kit::TouchControls::Buttons()) {
    SCOPED_TRACE(layout.input);
    glm::vec2 at = CentreOf(layout.object);
    Frame([&] { EXPECT_TRUE(EventSystem::PointerDown(7, at)); });
    EXPECT_TRUE(Input::GetButtonDown(layout.input));
    for (int f = 0; f < 3; ++f) {
      Frame();
      EXPECT_TRUE(Input::GetButton(layout.input));
      EXPECT_FALSE(Input::GetButtonDown(layout.input));
    }
    Frame([&] { EventSystem::PointerUp(7, at); });
    EXPECT_FALSE(Input::GetButton(layout.input));
    EXPECT_TRUE(Input::GetButtonUp(layout.input));
    Frame();
    EXPECT_FALSE(Input::GetButtonUp(layout.input));
  }
}

TEST_F(TouchControlsTest, TapShorterThanAFrameCountsOnce) {
  AddControls();
  glm::vec2 fire = CentreOf("touchFire");
  // Down and up inside one event pump.
  Frame([&] {
    EventSystem::PointerDown(1, fire);
    EventSystem::PointerUp(1, fire);
  });
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Frame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  // Down and up before the frame cleared the inputs: the feed still reports it.
  EventSystem::PointerDown(1, fire);
  EventSystem::PointerUp(1, fire);
  Frame();
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Frame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(TouchControlsTest, MoveLookAndFireAtOnce) {
  auto* controls = AddControls();
  glm::vec2 stick = CentreOf("touchStick"), fire = CentreOf("touchFire");
  glm::vec2 look{900.f, 150.f};  // right half, clear of the buttons
  Frame([&] {
    EXPECT_TRUE(EventSystem::PointerDown(1, stick));
    EXPECT_TRUE(EventSystem::PointerDown(2, look));
    EXPECT_TRUE(EventSystem::PointerDown(3, fire));
  });
  Frame([&] {
    EventSystem::PointerMove(1, stick + glm::vec2(200.f, 0.f));
    EventSystem::PointerMove(2, look + glm::vec2(100.f, -40.f));
  });
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.f, 1e-3f);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 100.f * controls->lookSensitivity, 1e-3f);
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), 40.f * controls->lookSensitivity, 1e-3f);  // up
  EXPECT_TRUE(Input::GetButton("Fire1"));

  // The look delta is fed once; a still finger looks nowhere.
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.f, 1e-3f);

  // Letting go of one finger leaves the others working.
  Frame([&] { EventSystem::PointerUp(3, fire); });
  EXPECT_FALSE(Input::GetButton("Fire1"));
  Frame([&] { EventSystem::PointerMove(2, look + glm::vec2(150.f, -40.f)); });
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.f, 1e-3f);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 50.f * controls->lookSensitivity, 1e-3f);
  // A second finger on the left half while the stick is held is not taken.
  EXPECT_FALSE(EventSystem::PointerDown(4, stick + glm::vec2(0.f, -150.f)));
}

TEST_F(TouchControlsTest, LayoutAndLookFollowTheCanvasScale) {
  auto* controls = AddControls();
  glm::vec2 small = CentreOf("touchFire");
  SetScreen(2560, 1440);
  glm::vec2 big = CentreOf("touchFire");
  EXPECT_NEAR(big.x, small.x * 2.f, 1.f);
  EXPECT_NEAR(big.y, small.y * 2.f, 1.f);
  // Twice the pixels for the same drag on a screen twice as big.
  glm::vec2 look{1800.f, 300.f};
  Frame([&] {
    EventSystem::PointerDown(1, look);
    EventSystem::PointerMove(1, look + glm::vec2(200.f, 0.f));
  });
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 100.f * controls->lookSensitivity, 1e-3f);
  // The stick's throw scales too: 220 pixels here is a full push.
  glm::vec2 stick = CentreOf("touchStick");
  Frame([&] {
    EventSystem::PointerDown(2, stick);
    EventSystem::PointerMove(2, stick + glm::vec2(0.f, 110.f));
  });
  EXPECT_NEAR(Input::GetAxis("Vertical"), -(0.5f - 0.08f) / 0.92f, 1e-3f);
}

TEST_F(TouchControlsTest, HiddenAndIgnoredOutsideTouchMode) {
  Input::SetTouchMode(false);
  auto* controls = AddControls();
  EXPECT_FALSE(controls->shown());
  EXPECT_EQ(GameObject::Find("touchFire"), nullptr);           // hidden objects are not found
  EXPECT_FALSE(EventSystem::PointerDown(1, {1110.f, 540.f}));  // where fire sits
  EXPECT_FALSE(EventSystem::PointerDown(2, {200.f, 520.f}));   // the stick
  Frame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);

  // The first finger turns touch mode on, and that very press works.
  Input::SetTouchMode(true);
  Frame([&] { EXPECT_TRUE(EventSystem::PointerDown(3, {1110.f, 540.f})); });
  EXPECT_TRUE(controls->shown());
  EXPECT_TRUE(Input::GetButton("Fire1"));

  // Leaving touch mode lets go at once.
  Input::SetTouchMode(false);
  Frame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_EQ(GameObject::Find("touchFire"), nullptr);
}

TEST_F(TouchControlsTest, ThePlayersChoiceShowsThemAlwaysOrNever) {
  using Shown = kit::TouchControls::Visibility;
  auto* controls = AddControls();
  struct Case {
    Shown visibility;
    bool touchMode, shown;
  } cases[] = {
      {Shown::WhenTouched, false, false},
      {Shown::WhenTouched, true, true},
      {Shown::Always, false, true},
      {Shown::Never, true, false},
  };
  for (const Case& c : cases) {
    controls->visibility = c.visibility;
    Input::SetTouchMode(c.touchMode);
    Frame();
    EXPECT_EQ(controls->shown(), c.shown) << int(c.visibility) << " " << c.touchMode;
  }
}

TEST_F(TouchControlsTest, UiButtonsKeepTheirPresses) {
  // A UI button under the fire button (drawn before the controls) still gets the press.
  auto* obj = GameObject::Create("pauseButton", canvas);
  obj->AddComponent<engine::RectTransform>()->SetBox({1.f, 1.f}, {0.5f, 0.5f}, {-170.f, -180.f},
                                                     {60.f, 60.f});
  auto* button = obj->AddComponent<engine::Button>();
  obj->AddComponent<engine::Image>();
  int clicks = 0;
  button->AddListener("_PauseButton", [&] { ++clicks; });
  AddControls();
  glm::vec2 fire = CentreOf("touchFire");
  Frame([&] {
    EXPECT_TRUE(EventSystem::PointerDown(1, fire));
    EventSystem::PointerUp(1, fire);
  });
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(TouchControlsTest, HidingTheControlsLetsGoAndStopsTakingPresses) {
  AddControls();
  glm::vec2 fire = CentreOf("touchFire");
  Frame([&] { EventSystem::PointerDown(1, fire); });
  EXPECT_TRUE(Input::GetButton("Fire1"));
  holder->SetActive(false);
  Frame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(EventSystem::PointerDown(2, fire));
  EventSystem::PointerUp(1, fire);  // the old finger lifts: nothing to undo

  holder->SetActive(true);
  Frame([&] { EXPECT_TRUE(EventSystem::PointerDown(3, fire)); });
  EXPECT_TRUE(Input::GetButton("Fire1"));
}

}  // namespace
