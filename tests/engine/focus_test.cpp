// Menu focus with keys and pads: where it starts, where a step goes, what Back presses, and
// that the mouse hides the ring.
#include "engine/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/input_bindings.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;

// Drives the navigator by hand, without the engine's own frame loop. Add puts buttons on a canvas,
// Frame and Tap feed input, and pressed records the bindings in the order they fire.
class FocusTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // mainActions choose where focus starts, backActions what Cancel presses, and tabRows what the
    // bumpers step along.
    rules.mainActions = {"_Play", "_Level("};
    rules.backActions = {"_Back", "_Quit"};
    rules.tabRows = {{"_TabA", "_TabB", "_TabC"}};
  }
  // The object is named after the binding without its first character, so a binding must not be
  // empty. With no parent given the button goes straight on the canvas.
  Button* Add(const std::string& binding, glm::vec2 pos, glm::vec2 size = {100, 60},
              GameObject* parent = nullptr) {
    auto* obj = GameObject::Create(binding.substr(1), parent ? parent : canvas);
    obj->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, pos, size);
    obj->AddComponent<Image>();
    auto* b = obj->AddComponent<Button>();
    // The binding is captured by copy, because the argument is often a temporary made from a
    // literal and the listener runs long after Add returns.
    b->AddListener(binding, [this, binding] { pressed.push_back(binding); });
    return b;
  }
  // One frame in which `button` went down (and nothing else).
  void Frame(const char* button = nullptr) {
    // The order matters: last frame's input is cleared, the new press is fed, the navigator notes
    // the screen as the key finds it, and only then does it act.
    Input::BeginFrame();
    if (button) Input::FeedButton(button);
    FocusNavigator::BeginFrame();
    FocusNavigator::Step(rules, true);
  }
  // The empty second frame lets the button go, so the next Tap counts as a new press and not as a
  // held one.
  void Tap(const char* button) {
    Frame(button);
    Frame();
  }
  std::string Focused() {
    Selectable* f = FocusNavigator::focused();
    // front() needs at least one binding, which Add gives each button.
    return f ? f->Bindings().front() : "none";
  }
  GameObject* canvas = nullptr;
  FocusRules rules;
  std::vector<std::string> pressed;
};

TEST_F(FocusTest, AStepGoesToTheNearestWidgetStraightAhead) {
  // A grid with an off-line neighbour: right of B, C is nearer but far down; D is straight on.
  auto* a = Add("_A", {100, 100});
  auto* b = Add("_B", {300, 100});
  auto* c = Add("_C", {420, 300});
  auto* d = Add("_D", {650, 110});
  auto targets = FocusNavigator::Reachable();
  // Larger y is further down. From B, C lies 120 across and 200 down while D lies 350 across and
  // 10 down, so D wins to the right although C is closer. Nothing lies left of or above A, and a
  // step there gives nullptr instead of wrapping round.
  struct Case {
    Selectable* from;
    glm::vec2 dir;
    Selectable* to;
  } cases[] = {
      {a, {1, 0}, b},        {b, {1, 0}, d},        {b, {-1, 0}, a}, {b, {0, 1}, c},
      {a, {-1, 0}, nullptr}, {a, {0, -1}, nullptr}, {c, {0, -1}, b},
  };
  for (const Case& k : cases)
    EXPECT_EQ(FocusNavigator::Neighbour(targets, k.from, k.dir), k.to)
        << k.from->Bindings().front() << " towards " << k.dir.x << "," << k.dir.y;
}

TEST_F(FocusTest, AStepStaysInsideItsConeAndReachesNarrowWidgetsBelowWideOnes) {
  // The main menu's left column and one button far off to the right, a little higher.
  auto* play = Add("_Play", {60, 300}, {420, 120});
  auto* bundle = Add("_Bundle", {60, 440}, {420, 84});
  auto* more = Add("_More", {60, 540}, {200, 64});
  auto* side = Add("_Side", {900, 299}, {100, 60});
  auto targets = FocusNavigator::Reachable();
  struct Case {
    Selectable* from;
    glm::vec2 dir;
    Selectable* to;
  } cases[] = {
      {play, {-1, 0}, nullptr},  // "More" lies below, not to the left
      {play, {0, -1}, nullptr},  // "Side" is higher by a little, but far to the side
      {play, {1, 0}, side},     {play, {0, 1}, bundle}, {bundle, {0, 1}, more},
      {more, {0, -1}, bundle},  {more, {1, 0}, side},   {side, {-1, 0}, play},
  };
  for (const Case& k : cases)
    EXPECT_EQ(FocusNavigator::Neighbour(targets, k.from, k.dir), k.to)
        << k.from->Bindings().front() << " towards " << k.dir.x << "," << k.dir.y;
}

TEST_F(FocusTest, FocusStartsOnTheMainActionAndSubmitPressesIt) {
  // Settings comes first and sits nearer the corner, so only the main action rule can put the
  // focus on Play.
  Add("_Settings", {50, 50});
  Add("_Play", {500, 300});
  // Unlike a first direction key, one Submit both places the focus and presses what it lands on.
  Tap("Submit");
  EXPECT_EQ(Focused(), "_Play");
  EXPECT_EQ(pressed, std::vector<std::string>{"_Play"});
  EXPECT_TRUE(FocusNavigator::ringVisible());
}

TEST_F(FocusTest, WidgetsUnderADialogCannotTakeFocus) {
  Add("_Play", {500, 300});
  // The shade is made after Play and stretched over the canvas, so it covers Play but not its own
  // children. That leaves two targets.
  auto* shade = GameObject::Create("shade", canvas);
  shade->AddComponent<RectTransform>()->Stretch();
  shade->AddComponent<Image>();
  Add("_Yes", {400, 300}, {100, 60}, shade);
  Add("_Back", {700, 300}, {100, 60}, shade);
  auto targets = FocusNavigator::Reachable();
  ASSERT_EQ(targets.size(), 2u);
  Tap("UIRight");
  // Which of the dialog's buttons gets the focus is left open; it just may not be the covered one.
  EXPECT_NE(Focused(), "_Play");
  Tap("Cancel");
  EXPECT_EQ(pressed, std::vector<std::string>{"_Back"});
}

TEST_F(FocusTest, TheFirstStepAfterTheMouseOnlyShowsTheFocus) {
  Add("_Play", {100, 300});
  Add("_Other", {400, 300});
  Tap("UIRight");
  EXPECT_EQ(Focused(), "_Play") << "first step shows where focus is";
  Tap("UIRight");
  EXPECT_EQ(Focused(), "_Other");
  // The point (5, 5) is clear of both buttons, so the press hides the ring without pressing
  // anything.
  EventSystem::PointerDown(0, {5, 5});
  EventSystem::PointerUp(0, {5, 5});
  Frame();
  EXPECT_FALSE(FocusNavigator::ringVisible()) << "a pointer press hides the ring";
  // Had this key also taken a step, the focus would now be on Play, to the left of Other.
  Tap("UILeft");
  EXPECT_EQ(Focused(), "_Other") << "and the next key brings it back where it was";
  EXPECT_TRUE(FocusNavigator::ringVisible());
}

TEST_F(FocusTest, EachPressOfAStepButtonStepsEvenInBackToBackFrames) {
  Add("_Play", {100, 100});
  Add("_Two", {100, 200});
  Add("_Three", {100, 300});
  Tap("UIDown");  // shows the ring on Play
  // Let go and pressed again between two frames: held in both, pressed in the second.
  auto press = [this] {
    Input::BeginFrame();
    Input::FeedPress("UIDown");
    FocusNavigator::BeginFrame();
    FocusNavigator::Step(rules, true);
  };
  press();
  press();
  EXPECT_EQ(Focused(), "_Three");
}

TEST_F(FocusTest, AHeldDirectionRepeatsAfterAPause) {
  for (int i = 0; i < 5; ++i)
    Add(i == 0 ? "_Play" : "_W" + std::to_string(i), {50.f + i * 200, 300});
  Tap("UIRight");  // shows the focus on _Play
  // Set by hand because Frame does not advance engine time. The steps fall at 0, 0.4 and 0.55 s,
  // on frames 0, 8 and 11. The next would be due at 0.7 s, after the last frame at 0.6 s.
  Time::unscaledDeltaTime = 0.05;
  for (int frame = 0; frame < 13; ++frame) Frame("UIRight");  // 0.6 s held after the first
  // One step at once, one after 0.4 s, one 0.15 s later.
  EXPECT_EQ(Focused(), "_W3");
}

TEST_F(FocusTest, CancelGoesBackOnceEvenWhenGameCodeAnsweredTheSameKey) {
  Add("_Play", {100, 300});
  auto* back = Add("_Back", {400, 300});
  // Frame is spelled out here because the panel has to close between the navigator's BeginFrame
  // and its Step. Quit is also a back action, so without the check for a changed screen the same
  // key would press it.
  Input::BeginFrame();
  Input::FeedButton("Cancel");
  FocusNavigator::BeginFrame();
  back->gameObject()->SetActive(false);  // the game closed the panel on the same key
  Add("_Quit", {700, 300});
  FocusNavigator::Step(rules, true);
  EXPECT_TRUE(pressed.empty()) << "the screen changed under the key: nothing more is pressed";
}

TEST_F(FocusTest, BumpersStepAlongATabRowAndPressTheTab) {
  Add("_TabA", {100, 100});
  Add("_TabB", {300, 100});
  Add("_TabC", {500, 100});
  // With nothing focused the row counts from its first tab, so the first step presses B. The last
  // step back, from A, wraps round to C.
  Tap("NextWeapon");
  Tap("NextWeapon");
  Tap("PrevWeapon");
  Tap("PrevWeapon");
  Tap("PrevWeapon");
  EXPECT_EQ(pressed, (std::vector<std::string>{"_TabB", "_TabC", "_TabB", "_TabA", "_TabC"}));
}

TEST_F(FocusTest, DisabledDropsTheFocusAndItStartsAgainAfter) {
  Add("_Play", {100, 300});
  Tap("Submit");
  FocusNavigator::Step(rules, false);
  EXPECT_EQ(FocusNavigator::focused(), nullptr);
  // A frame without input is enough to place the focus again.
  Frame();
  EXPECT_EQ(Focused(), "_Play") << "a pad player who pauses finds the focus waiting";
}

TEST(InputBindings, PadAndKeyNamesFeedTheGameButtonsAndPrintInThePadsStyle) {
  auto names = [](std::span<const ControlBinding> table, const char* control) {
    std::vector<std::string> out;
    ForEachAction(table, control, [&](const ControlAction& a) {
      out.push_back(a.button.empty() ? std::string(a.axis) : std::string(a.button));
    });
    return out;
  };
  EXPECT_EQ(names(PadBindings(), "A"), (std::vector<std::string>{"Jump", "Submit"}));
  EXPECT_EQ(names(PadBindings(), "b"), (std::vector<std::string>{"Crouch", "Cancel"}));
  EXPECT_EQ(names(PadBindings(), "start"), std::vector<std::string>{"Pause"});
  EXPECT_EQ(names(KeyBindings(), "escape"), (std::vector<std::string>{"Pause", "Cancel"}));
  EXPECT_EQ(names(KeyBindings(), "Return"), std::vector<std::string>{"Submit"});
  EXPECT_EQ(names(KeyBindings(), "Up"), (std::vector<std::string>{"Vertical", "UIUp"}));
  EXPECT_TRUE(names(PadBindings(), "guide").empty());
  EXPECT_EQ(PadGlyph("a", PadStyle::Xbox), "A");
  EXPECT_EQ(PadGlyph("a", PadStyle::PlayStation), "Cross");
  EXPECT_EQ(PadGlyph("rightshoulder", PadStyle::PlayStation), "R1");
  EXPECT_EQ(KeyGlyph("Return"), "Enter");
}

}  // namespace
