// A scrolling list: rows show and take presses only inside the viewport, a drag scrolls
// instead of clicking and glides on after a flick, the wheel scrolls the list under the
// pointer, and the focus reaches rows out of sight and brings them into view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/focus.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;

// Ten 100-unit rows in a 300-unit viewport at (100,100) of a 1280x720 screen (one unit, one
// pixel), and a "Below" button under the viewport.
class ScrollViewTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* viewport = GameObject::Create("list", canvas);
    viewport->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, {100, 100}, {400, 300});
    viewport->AddComponent<Image>()->color = glm::vec4(0.f);
    auto* content = GameObject::Create("rows", viewport);
    content->AddComponent<RectTransform>();
    for (int i = 0; i < 10; ++i)
      rows.push_back(
          AddButton(content, "row" + std::to_string(i), {0.f, 100.f * float(i)}, {400, 90}));
    below = AddButton(canvas, "Below", {100, 420}, {400, 90});
    view = viewport->AddComponent<ScrollView>();
    view->content = content;
    view->contentHeight = 1000.f;
    WakeNewObjects();
    view->ScrollTo(0.f);
  }
  Button* AddButton(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    auto* obj = GameObject::Create(name, parent);
    obj->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, pos, size);
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = obj->AddComponent<Image>();
    b->AddListener("_" + name, [this, name] { clicks.push_back(name); });
    return b;
  }
  static void Frame() {
    FrameCallbacks cb;
    cb.pollEvents = [] { Input::BeginFrame(); };
    RunFrame(1.0 / 60.0, cb);
  }
  void Tap(glm::vec2 at) {
    EventSystem::PointerDown(0, at);
    EventSystem::PointerUp(0, at);
  }
  // Drags the finger from `from` by `dy` pixels over `frames` frames, rests it `rest` frames,
  // then lifts it.
  void Drag(glm::vec2 from, float dy, int frames, int rest = 0) {
    EventSystem::PointerDown(0, from);
    for (int i = 1; i <= frames; ++i) {
      EventSystem::PointerMove(0, from + glm::vec2(0.f, dy * float(i) / float(frames)));
      Frame();
    }
    for (int i = 0; i < rest; ++i) Frame();
    EventSystem::PointerUp(0, from + glm::vec2(0.f, dy));
  }
  ScrollView* view = nullptr;
  std::vector<Button*> rows;
  Button* below = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(ScrollViewTest, RowsShowAndTakePressesOnlyInsideTheViewport) {
  EXPECT_FLOAT_EQ(view->maxOffset(), 700.f);
  // Row 3 lies under "Below" but outside the viewport: the press is Below's.
  Tap({300, 450});
  EXPECT_EQ(clicks, std::vector<std::string>{"Below"});
  FrameView frame;
  GatherFrame(frame, Screen::width, Screen::height);
  int clippedToList = 0;
  for (const UIDrawItem& item : frame.ui)
    clippedToList += item.clip.y == 100.f && item.clip.h == 300.f;
  EXPECT_EQ(clippedToList, 10) << "each row is drawn inside the viewport only";

  view->ScrollTo(250.f);
  clicks.clear();
  Tap({300, 110});  // 250 + 10 down the list: row 2
  Tap({300, 360});  // row 5
  EXPECT_EQ(clicks, (std::vector<std::string>{"row2", "row5"}));
  view->ScrollTo(5000.f);
  EXPECT_FLOAT_EQ(view->offset(), 700.f) << "scrolling stops at the last row";

  // A taller screen shows more of the list, so there is less to scroll: the offset follows.
  Screen::width = 2560;
  Screen::height = 1440;
  Frame();
  EXPECT_FLOAT_EQ(view->maxOffset(), 700.f) << "the same canvas, scaled";
  view->contentHeight = 500.f;
  Screen::width = 1280;
  Screen::height = 720;
  Frame();
  EXPECT_FLOAT_EQ(view->offset(), 200.f);
}

TEST_F(ScrollViewTest, ADragScrollsWithoutAClickAndAFlickGlidesOnToAStop) {
  // A small wobble is still a tap.
  EventSystem::PointerDown(0, {300, 150});
  EventSystem::PointerMove(0, {300, 154});
  EventSystem::PointerUp(0, {300, 154});
  EXPECT_EQ(clicks, std::vector<std::string>{"row0"});
  clicks.clear();

  // A drag up by 200 pixels, the finger resting before it lifts: the list follows, no glide.
  Drag({300, 350}, -200.f, 20, 1);
  EXPECT_TRUE(clicks.empty()) << "a drag that started on a row does not press it";
  EXPECT_NEAR(view->offset(), 200.f, 0.01f);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(view->offset(), 200.f, 0.01f);

  // A flick: 150 pixels in three frames, let go while moving. The list glides on, slows, stops.
  Drag({300, 350}, -150.f, 3);
  float atRelease = view->offset();
  Frame();
  EXPECT_GT(view->velocity(), 1000.f);
  for (int i = 0; i < 240; ++i) Frame();
  EXPECT_GT(view->offset(), atRelease + 100.f);
  EXPECT_FLOAT_EQ(view->velocity(), 0.f);
  float rest = view->offset();
  Frame();
  EXPECT_FLOAT_EQ(view->offset(), rest);

  // A finger put on a gliding list stops it.
  view->ScrollTo(0.f);
  Drag({300, 350}, -150.f, 3);
  Frame();
  EventSystem::PointerDown(0, {300, 200});
  float held = view->offset();
  Frame();
  EXPECT_FLOAT_EQ(view->offset(), held);
  EventSystem::PointerUp(0, {300, 200});
}

TEST_F(ScrollViewTest, TheWheelScrollsTheListUnderThePointerOnly) {
  EXPECT_TRUE(EventSystem::Wheel({300, 200}, -1.f));
  EXPECT_FLOAT_EQ(view->offset(), view->wheelStep);
  EXPECT_TRUE(EventSystem::Wheel({300, 200}, 1.f));
  EXPECT_FLOAT_EQ(view->offset(), 0.f);
  EXPECT_FALSE(EventSystem::Wheel({300, 450}, -1.f)) << "over Below, not the list";
  EXPECT_FALSE(EventSystem::Wheel({900, 200}, -1.f)) << "over nothing";
  EXPECT_FLOAT_EQ(view->offset(), 0.f);
}

TEST_F(ScrollViewTest, TheFocusReachesRowsOutOfSightAndScrollsThemIntoView) {
  std::vector<const Selectable*> reachable;
  for (const FocusTarget& t : FocusNavigator::Reachable()) reachable.push_back(t.widget);
  for (Button* row : rows)
    EXPECT_NE(std::find(reachable.begin(), reachable.end(), row), reachable.end())
        << row->gameObject()->name();

  // Down from row 0 to row 9, then up again: each focused row is wholly inside the viewport.
  FocusRules rules;
  rules.mainActions = {"_row0"};
  auto step = [&](const char* button) {
    Input::BeginFrame();
    Input::FeedButton(button);
    FocusNavigator::Step(rules, true);
    Input::BeginFrame();
    FocusNavigator::Step(rules, true);
  };
  step("UIDown");  // shows the ring on row 0
  for (int i = 1; i < 10; ++i) {
    step("UIDown");
    ASSERT_EQ(FocusNavigator::focused(), rows[size_t(i)]);
    ScreenRect r = FocusNavigator::focusedRect();
    EXPECT_GE(r.y, 100.f) << i;
    EXPECT_LE(r.y + r.h, 400.f) << i;
  }
  EXPECT_FLOAT_EQ(view->offset(), 700.f);
  for (int i = 8; i >= 0; --i) step("UIUp");
  EXPECT_EQ(FocusNavigator::focused(), rows[0]);
  EXPECT_NEAR(view->offset(), 0.f, 0.01f);

  // Hidden under a dialog, the list's rows are out of reach, in sight or not.
  auto* shade = GameObject::Create("shade", GameObject::Find("Canvas"));
  shade->AddComponent<RectTransform>()->Stretch();
  shade->AddComponent<Image>();
  WakeNewObjects();
  for (const FocusTarget& t : FocusNavigator::Reachable())
    EXPECT_EQ(std::find(rows.begin(), rows.end(), t.widget), rows.end());
}

}  // namespace
