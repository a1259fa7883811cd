#include "engine/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/sdl/input.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;
using platform::sdl::InputTranslator;

// Only the scancode is filled in and the keycode stays 0, so these events work as long as keys are
// told apart by their physical position.
SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat;
  return e;
}
// The default position, the middle of the 1280x720 screen, is outside the test button's quarter.
// The `which` field stays 0, which marks a real mouse and not one made up from touches.
SDL_Event Mouse(uint8_t button, bool down, int x = 640, int y = 360) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// Position and delta are independent here: a free mouse is judged by x and y, a captured one by dx
// and dy, so captured cases can leave the position at 0.
SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}
SDL_Event Wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window, not pixels: 0.75, 0.5 on a 1280x720
// screen is pixel 960,360.
SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// The value is cut to 16 bits, so keep it within -32768..32767. Sticks use both signs, with up and
// left negative; triggers run from 0 to 32767.
SDL_Event PadAxis(SDL_GameControllerAxis axis, int value, SDL_JoystickID pad = 3) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = uint8_t(axis);
  e.caxis.value = int16_t(value);
  return e;
}
SDL_Event PadButton(SDL_GameControllerButton b, bool down, SDL_JoystickID pad = 3) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = uint8_t(b);
  return e;
}

// Records the pointers offered to it; takes them when `take` is set.
struct Pointers : PointerHandler {
  bool take = true;
  std::vector<std::string> log;
  // Coordinates are logged as whole pixels with the fraction cut off. The return value tells the
  // event system whether this handler claims the pointer.
  bool OnPointerDown(int id, glm::vec2 p) override {
    log.push_back("down " + std::to_string(id) + " " + std::to_string(int(p.x)) + "," +
                  std::to_string(int(p.y)));
    return take;
  }
  void OnPointerMove(int id, glm::vec2) override { log.push_back("move " + std::to_string(id)); }
  void OnPointerUp(int id, glm::vec2) override { log.push_back("up " + std::to_string(id)); }
};

class InputTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
    Fresh();
  }
  // The event system was given a raw pointer, so the handler has to be removed before the
  // fixture's members are destroyed.
  void TearDown() override {
    if (handler) EventSystem::RemovePointerHandler(handler.get());
    FreshProcessTest::TearDown();
  }
  // A new translator starts with nothing held and no capture. Window units and pixels are the same
  // size here, so event positions pass through unscaled.
  void Fresh() {
    in = std::make_unique<InputTranslator>();
    // These tests open no window, so the translator keeps its capture and text input state to
    // itself, where mouseCaptured() and textInputActive() show it.
    in->SetApplyToSdl(false);
    in->SetScreen(1280, 720, 1280, 720);
  }
  // One frame: the engine's input frame starts, the events arrive, the held state is fed;
  // then, like a player in a mission, something reads the look axes (unless `looking` is off).
  void Frame(const std::vector<SDL_Event>& events = {}, double dt = 1.0 / 60.0) {
    Input::BeginFrame();
    for (const SDL_Event& e : events) in->Handle(e);
    in->FeedFrame(dt);
    // The read comes after the feed, so it counts for a click in the following frame. It does not
    // use the value up: a test can still read the same delta afterwards.
    if (looking) Input::GetAxis("Mouse X");
  }
  bool looking = true;
  // A button covering the top-left quarter of the screen.
  Button* AddButton(int& presses) {
    // The listener keeps a reference to the counter, so the counter must live as long as the
    // button is in use.
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* obj = GameObject::Create("button", canvas);
    obj->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, {0, 0}, {640, 360});
    auto* img = obj->AddComponent<Image>();
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    b->AddListener("_Test", [&presses] { ++presses; });
    // No engine frame runs in these tests, so new objects have to be woken by hand before events
    // can reach them.
    WakeNewObjects();
    return b;
  }
  // Meant for one call per test, since TearDown removes just the handler held at the end.
  Pointers& AddHandler() {
    handler = std::make_unique<Pointers>();
    EventSystem::AddPointerHandler(handler.get());
    return *handler;
  }

  std::unique_ptr<InputTranslator> in;
  std::unique_ptr<Pointers> handler;
};

TEST_F(InputTest, KeyboardMouseAndGamepadReachTheSameButtons) {
  struct Case {
    const char* source;
    std::vector<SDL_Event> events;
    const char* button;
  };
  const auto L = SDL_BUTTON_LEFT;
  const std::vector<Case> cases = {
      {"space", {Key(SDL_SCANCODE_SPACE, true)}, "Jump"},
      {"pad A", {PadButton(SDL_CONTROLLER_BUTTON_A, true)}, "Jump"},
      {"R", {Key(SDL_SCANCODE_R, true)}, "Reload"},
      {"pad X", {PadButton(SDL_CONTROLLER_BUTTON_X, true)}, "Reload"},
      {"left click on the view", {Mouse(L, true)}, "Fire1"},
      {"right trigger", {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)}, "Fire1"},
      {"right click", {Mouse(SDL_BUTTON_RIGHT, true)}, "Zoom"},
      {"left trigger", {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)}, "Zoom"},
      {"shift", {Key(SDL_SCANCODE_LSHIFT, true)}, "Sprint"},
      {"pad L3", {PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true)}, "Sprint"},
      {"wheel up", {Wheel(1)}, "NextWeapon"},
      {"E", {Key(SDL_SCANCODE_E, true)}, "NextWeapon"},
      {"right bumper", {PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true)}, "NextWeapon"},
      {"wheel down", {Wheel(-1)}, "PrevWeapon"},
      {"Q", {Key(SDL_SCANCODE_Q, true)}, "PrevWeapon"},
      {"left bumper", {PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)}, "PrevWeapon"},
      {"escape", {Key(SDL_SCANCODE_ESCAPE, true)}, "Pause"},
      {"P", {Key(SDL_SCANCODE_P, true)}, "Pause"},
      {"start", {PadButton(SDL_CONTROLLER_BUTTON_START, true)}, "Pause"},
      {"V", {Key(SDL_SCANCODE_V, true)}, "Melee"},
      {"pad Y", {PadButton(SDL_CONTROLLER_BUTTON_Y, true)}, "Melee"},
      {"B", {Key(SDL_SCANCODE_B, true)}, "BurstMode"},
      {"F", {Key(SDL_SCANCODE_F, true)}, "Shield"},
      {"3", {Key(SDL_SCANCODE_3, true)}, "Weapon3"},
      {"9", {Key(SDL_SCANCODE_9, true)}, "Weapon9"},
  };
  for (const Case& c : cases) {
    // Input forgets its buttons and the new translator its held keys, so no case leaks into the
    // next. The look read in the last frame is forgotten too, which is why the left click in the
    // table fires instead of capturing the mouse.
    Input::Reset();
    Fresh();
    Frame(c.events);
    EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.source << " -> " << c.button;
  }
  // A trigger pulled only a little is not a press.
  Input::Reset();
  Fresh();
  // 8000 of 32767 is about a quarter of the way, against about nine tenths for the 30000 used in
  // the table; the threshold lies somewhere between.
  Frame({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000)});
  EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(InputTest, KeysAndSticksMoveAlongTheSameAxes) {
  struct Case {
    const char* source;
    std::vector<SDL_Event> events;
    float horizontal, vertical;
  };
  // The stick's travel outside the deadzone is stretched to the full range. 19660 of 32767 is 0.6,
  // and with a deadzone of 0.2 that gives (0.6 - 0.2) / (1 - 0.2) = 0.5, while 3000 is about 0.09
  // and counts as 0.
  const std::vector<Case> cases = {
      {"W", {Key(SDL_SCANCODE_W, true)}, 0.f, 1.f},
      {"up arrow", {Key(SDL_SCANCODE_UP, true)}, 0.f, 1.f},
      {"A", {Key(SDL_SCANCODE_A, true)}, -1.f, 0.f},
      {"W and S cancel", {Key(SDL_SCANCODE_W, true), Key(SDL_SCANCODE_S, true)}, 0.f, 0.f},
      {"D and right arrow clamp",
       {Key(SDL_SCANCODE_D, true), Key(SDL_SCANCODE_RIGHT, true)},
       1.f,
       0.f},
      {"stick up", {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)}, 0.f, 1.f},
      {"stick inside the deadzone", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000)}, 0.f, 0.f},
      {"stick 60% right", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 19660)}, 0.5f, 0.f},
      {"stick and key add up, clamped",
       {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767), Key(SDL_SCANCODE_W, true)},
       0.f,
       1.f},
  };
  for (const Case& c : cases) {
    Input::Reset();
    Fresh();
    Frame(c.events);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 0.01f) << c.source;
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 0.01f) << c.source;
  }
}

TEST_F(InputTest, CapturedMouseAndRightStickTurnTheView) {
  Frame({Motion(700, 300, 50, 50)});
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f) << "an uncaptured mouse only points";
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(700, 300));

  // The frame before read the look axes, so this click captures the mouse.
  Frame({Mouse(SDL_BUTTON_LEFT, true)});
  ASSERT_TRUE(in->mouseCaptured());
  // Deltas within a frame add up: 10 + 10 is 20 to the right. SDL's y grows downwards, so -20
  // becomes 20 upwards.
  Frame({Motion(0, 0, 10, 0), Motion(0, 0, 10, -20)});
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 20 * platform::sdl::kMouseLookPerPixel, 1e-5);
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), 20 * platform::sdl::kMouseLookPerPixel, 1e-5)
      << "moving up looks up";
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f) << "deltas are per frame";

  // A full right stick turns at a fixed rate: twice the time, twice the turn; pushed into a
  // corner it turns no faster than straight.
  const float rate = platform::sdl::kStickLookPerSecond;
  Frame({PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)}, 0.5);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 0.5f * rate, 1e-3);
  // No new event is sent: a stick reports only changes, so the last position must go on turning
  // the view, now for a whole second.
  Frame({}, 1.0);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), rate, 1e-3);
  // X is still fully pushed from before, so the stick now points at (1, 1), of length 1.414.
  // Scaled back to length 1, each axis keeps 0.7071 of the rate.
  Frame({PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, 32767)}, 1.0);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), rate * 0.7071f, 1e-2);
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), -rate * 0.7071f, 1e-2) << "stick down looks down";
}

TEST_F(InputTest, HeldTappedAndReleasedButtons) {
  Frame({Key(SDL_SCANCODE_R, true)});
  EXPECT_TRUE(Input::GetButtonDown("Reload"));
  // The system repeats a held key as further down events; these must keep the button held without
  // counting as new presses.
  Frame({Key(SDL_SCANCODE_R, true, /*repeat=*/true)});
  EXPECT_TRUE(Input::GetButton("Reload"));
  EXPECT_FALSE(Input::GetButtonDown("Reload"));
  Frame({Key(SDL_SCANCODE_R, false)});
  EXPECT_TRUE(Input::GetButtonUp("Reload"));

  // Down and up within one frame still counts as a press in that frame.
  Frame({Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_SPACE, false)});
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  // The release arrived in the frame of the press, so it takes effect one frame later, once the
  // press could be seen.
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));

  // Losing focus lets go of everything held.
  Frame({Key(SDL_SCANCODE_W, true), Mouse(SDL_BUTTON_LEFT, true),
         PadButton(SDL_CONTROLLER_BUTTON_A, true)});
  // Runs between frames, so its effect on the axes and buttons shows after the next feed.
  in->ReleaseAll();
  Frame();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FALSE(in->mouseCaptured());
}

TEST_F(InputTest, EveryPressCountsHoweverShortAndHoweverSoonAfterTheLast) {
  const auto UP = SDL_SCANCODE_UP, RET = SDL_SCANCODE_RETURN;
  // An arrow tapped inside one frame moves the axis and steps the menu in that frame.
  Frame({Key(UP, true), Key(UP, false)});
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
  EXPECT_TRUE(Input::GetButtonDown("UIUp"));
  Frame();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
  EXPECT_FALSE(Input::GetButton("UIUp"));
  // Held across frames it feeds the axis once, not twice.
  Frame({Key(SDL_SCANCODE_LEFT, true)});
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.f);
  Frame({Key(SDL_SCANCODE_LEFT, false)});

  // Let go and pressed again between two frames: a second press, not one long hold.
  Frame({Key(RET, true)});
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  Frame({Key(RET, false), Key(RET, true)});
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  Frame();
  EXPECT_TRUE(Input::GetButton("Submit"));
  EXPECT_FALSE(Input::GetButtonDown("Submit"));
  Frame({Key(RET, false)});

  // The pad's buttons alike: a D-pad tap inside a frame, and A pressed again at once.
  Frame({PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true),
         PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)});
  EXPECT_TRUE(Input::GetButtonDown("UIDown"));
  Frame();
  EXPECT_FALSE(Input::GetButton("UIDown"));
  Frame({PadButton(SDL_CONTROLLER_BUTTON_A, true)});
  Frame({PadButton(SDL_CONTROLLER_BUTTON_A, false), PadButton(SDL_CONTROLLER_BUTTON_A, true)});
  EXPECT_TRUE(Input::GetButtonDown("Submit"));

  // Two wheel notches in two frames are two weapon switches.
  Frame({Wheel(1)});
  EXPECT_TRUE(Input::GetButtonDown("NextWeapon"));
  Frame({Wheel(1)});
  EXPECT_TRUE(Input::GetButtonDown("NextWeapon"));
}

TEST_F(InputTest, MouseCaptureFollowsPlay) {
  int presses = 0;
  AddButton(presses);
  Frame();  // the player looked in the frame before the first click
  // Over a widget: a UI press, no shot, no capture.
  Frame({Mouse(SDL_BUTTON_LEFT, true, 100, 100)});
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(in->mouseCaptured());
  Frame({Mouse(SDL_BUTTON_LEFT, false, 100, 100)});
  EXPECT_EQ(presses, 1);

  // Pixel 900,600 lies outside the button, which covers 0..640 by 0..360, so the click lands on
  // the bare view.
  Frame({Mouse(SDL_BUTTON_LEFT, true, 900, 600)});
  EXPECT_TRUE(in->mouseCaptured());
  EXPECT_FALSE(Input::GetButton("Fire1")) << "the capturing click is not a shot";
  Frame();
  EXPECT_FALSE(Input::GetButton("Fire1")) << "nor is the button held after it";
  Frame({Mouse(SDL_BUTTON_LEFT, false, 900, 600), Key(SDL_SCANCODE_ESCAPE, true)});
  EXPECT_FALSE(in->mouseCaptured()) << "escape lets go";
  EXPECT_TRUE(Input::GetButtonDown("Pause"));

  // Escape is released first, then a full click in one frame: letting go of the button does not
  // end the capture it began.
  Frame({Key(SDL_SCANCODE_ESCAPE, false), Mouse(SDL_BUTTON_LEFT, true, 900, 600),
         Mouse(SDL_BUTTON_LEFT, false, 900, 600)});
  ASSERT_TRUE(in->mouseCaptured());
  // While captured, clicks are shots even where a widget is.
  Frame({Mouse(SDL_BUTTON_LEFT, true, 100, 100)});
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Frame({Mouse(SDL_BUTTON_LEFT, false, 100, 100)});
  // Still the one press from before the capture: a captured click does not reach the widget under
  // it.
  EXPECT_EQ(presses, 1);

  Time::timeScale = 0;  // a pause or result panel stopped play
  // No event is needed to free the mouse; the feed of a frame with time standing still does it.
  Frame();
  EXPECT_FALSE(in->mouseCaptured());
  Frame({Mouse(SDL_BUTTON_LEFT, true, 900, 600), Mouse(SDL_BUTTON_LEFT, false, 900, 600)});
  EXPECT_FALSE(in->mouseCaptured()) << "no capture while time stands still";

  // Nothing turns a view (a menu): clicks on the bare view shoot but keep the mouse free, and
  // a capture ends once nobody looks any more.
  Time::timeScale = 1;
  looking = false;
  // This frame reads no look axis, so the click in the next one finds that nobody is looking.
  Frame();
  Frame({Mouse(SDL_BUTTON_LEFT, true, 900, 600), Mouse(SDL_BUTTON_LEFT, false, 900, 600)});
  EXPECT_FALSE(in->mouseCaptured()) << "no capture in a menu";
  looking = true;
  Frame();
  Frame({Mouse(SDL_BUTTON_LEFT, true, 900, 600), Mouse(SDL_BUTTON_LEFT, false, 900, 600)});
  ASSERT_TRUE(in->mouseCaptured());
  looking = false;
  // Two frames are needed: the first still sees the look read at the end of the frame before, and
  // only the second finds none.
  Frame();
  Frame();
  EXPECT_FALSE(in->mouseCaptured()) << "the player is gone";

  looking = true;
  Frame();
  Input::SetTouchMode(true);
  Frame({Mouse(SDL_BUTTON_LEFT, true, 900, 600)});
  EXPECT_FALSE(in->mouseCaptured()) << "touch mode keeps the mouse a pointer";
  EXPECT_TRUE(Input::GetButton("Fire1"));
}

TEST_F(InputTest, MouseAndFingersArePointersOfTheEventSystem) {
  int presses = 0;
  AddButton(presses);
  Pointers& pointers = AddHandler();

  // Widgets take mouse and finger presses alike.
  Frame({Mouse(SDL_BUTTON_LEFT, true, 200, 200), Mouse(SDL_BUTTON_LEFT, false, 200, 200)});
  // 0.1, 0.1 is pixel 128,72, inside the button. Since the widget takes both presses, the
  // handler's log must stay empty.
  Frame({Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f), Finger(SDL_FINGERUP, 77, 0.1f, 0.1f)});
  EXPECT_EQ(presses, 2);
  EXPECT_TRUE(Input::touchMode()) << "a finger switches to touch mode";
  EXPECT_TRUE(pointers.log.empty());

  // Elsewhere the handler gets them: mouse 0, fingers 1000 + slot, in pixels.
  Frame({Mouse(SDL_BUTTON_LEFT, true, 900, 600), Motion(910, 600, 10, 0),
         Mouse(SDL_BUTTON_LEFT, false, 910, 600)});
  EXPECT_FALSE(Input::GetButton("Fire1")) << "a pointer the handler took is not a shot";
  // Each finger takes the lowest free slot: 5 becomes pointer 1000 and 9 becomes 1001. When 5
  // lifts, slot 0 is free again, so 12 comes in as 1000, at 0.9 * 1280 = 1152 and 0.9 * 720 = 648.
  Frame({Finger(SDL_FINGERDOWN, 5, 0.75f, 0.5f), Finger(SDL_FINGERDOWN, 9, 0.8f, 0.9f),
         Finger(SDL_FINGERMOTION, 9, 0.81f, 0.9f), Finger(SDL_FINGERUP, 5, 0.75f, 0.5f),
         Finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f)});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(1152, 648)) << "the first finger points";
  std::vector<std::string> want = {
      "down 0 900,600",     "move 0",    "up 0",    "down 1000 960,360",
      "down 1001 1024,648", "move 1001", "up 1000", "down 1000 1152,648"};
  EXPECT_EQ(pointers.log, want);

  // Losing focus mid-press lets go without clicking what is under the pointer.
  Frame({Mouse(SDL_BUTTON_LEFT, true, 200, 200), Finger(SDL_FINGERDOWN, 40, 0.1f, 0.1f)});
  in->ReleaseAll();
  // The real releases arrive after everything was let go, and must not complete the two presses
  // begun over the button.
  Frame({Mouse(SDL_BUTTON_LEFT, false, 200, 200), Finger(SDL_FINGERUP, 40, 0.1f, 0.1f)});
  EXPECT_EQ(presses, 2);

  // Mouse events SDL makes up from touches are not a second press.
  pointers.log.clear();
  SDL_Event fake = Mouse(SDL_BUTTON_LEFT, true, 900, 600);
  fake.button.which = SDL_TOUCH_MOUSEID;
  Frame({fake});
  EXPECT_TRUE(pointers.log.empty());
}

TEST_F(InputTest, TheWheelOverAListScrollsItInsteadOfSwitchingWeapons) {
  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* viewport = GameObject::Create("list", canvas);
  viewport->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, {0, 0}, {640, 360});
  viewport->AddComponent<Image>();
  auto* content = GameObject::Create("rows", viewport);
  content->AddComponent<RectTransform>();
  auto* view = viewport->AddComponent<ScrollView>();
  view->content = content;
  view->contentHeight = 2000.f;
  WakeNewObjects();

  Frame({Motion(200, 200, 0, 0), Wheel(-1)});
  EXPECT_FLOAT_EQ(view->offset(), view->wheelStep) << "a notch towards the player scrolls down";
  EXPECT_FALSE(Input::GetButton("PrevWeapon"));
  Frame({Motion(900, 600, 0, 0), Wheel(-1)});
  EXPECT_TRUE(Input::GetButton("PrevWeapon")) << "away from the list the wheel switches";
  EXPECT_FLOAT_EQ(view->offset(), view->wheelStep);
}

TEST_F(InputTest, PointerPositionsScaleToPixels) {
  // The scale is pixels over window units, 1280 / 640 = 2, so a click at 100,50 is reported at
  // 200,100 to Input and handlers alike.
  in->SetScreen(640, 360, 1280, 720);  // a window with two pixels per unit
  Pointers& pointers = AddHandler();
  Frame({Mouse(SDL_BUTTON_LEFT, true, 100, 50)});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(200, 100));
  ASSERT_EQ(pointers.log.size(), 1u);
  EXPECT_EQ(pointers.log[0], "down 0 200,100");
}

TEST_F(InputTest, TypingGoesToTheFocusedField) {
  auto* field = GameObject::Create("nameField")->AddComponent<InputField>();
  std::string ended;
  field->AddEndEditListener("_NameEntered", [&](const std::string& t) { ended = t; });
  WakeNewObjects();
  Frame();
  EXPECT_FALSE(in->textInputActive());
  EventSystem::Focus(field);
  // Focus alone does not start text input; the translator notices the focused field when the next
  // frame is fed.
  Frame();
  EXPECT_TRUE(in->textInputActive());

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "士兵7");
  // The order matters: backspace comes after the text and takes off the 7, leaving the two
  // characters before it whole.
  Frame({text, Key(SDL_SCANCODE_W, true), Key(SDL_SCANCODE_BACKSPACE, true)});
  EXPECT_EQ(field->text(), "士兵");
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f) << "typed keys do not move the player";
  // Return ends the edit: the listener gets the text and the field loses focus, and the frame
  // after that turns text input off.
  Frame({Key(SDL_SCANCODE_W, false), Key(SDL_SCANCODE_RETURN, true)});
  EXPECT_EQ(ended, "士兵");
  EXPECT_EQ(EventSystem::focused(), nullptr);
  Frame();
  EXPECT_FALSE(in->textInputActive());
}

}  // namespace
