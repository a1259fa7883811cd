// Pointer presses go to the topmost active widget under the pointer, a click needs the release
// on the same widget, and buttons look pressed while held and dimmed when not interactable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tests/support/reset.h"

namespace {

using namespace engine;

class UiEventsTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override { FreshProcessTest::TearDown(); }
  // A button whose image covers pos..pos+size in canvas units; presses are logged by name.
  Button* AddButton(const std::string& name, glm::vec2 pos, glm::vec2 size) {
    auto* obj = GameObject::Create(name, canvas);
    obj->AddComponent<RectTransform>()->SetBox({0, 0}, {0, 0}, pos, size);
    auto* img = obj->AddComponent<Image>();
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    b->AddListener("_" + name, [this, name] { clicks.push_back(name); });
    return b;
  }
  void Tap(glm::vec2 at) {
    EventSystem::PointerDown(0, at);
    EventSystem::PointerUp(0, at);
  }
  // The colour the frame would draw the button's image with.
  glm::vec4 DrawnColour(Button* b) {
    FrameView view;
    GatherFrame(view, Screen::width, Screen::height);
    ScreenRect r = EventSystem::RectOf(b->gameObject());
    for (auto& item : view.ui)
      if (item.kind == UIDrawItem::Kind::Quad && item.rect.x == r.x && item.rect.y == r.y &&
          item.rect.w == r.w)
        return item.color;
    ADD_FAILURE() << "no quad for " << b->gameObject()->name();
    return {};
  }
  GameObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(UiEventsTest, ThePressGoesToTheTopmostActiveWidgetOnly) {
  AddButton("Below", {100, 100}, {400, 200});
  Button* above = AddButton("Above", {300, 150}, {400, 200});  // later: drawn on top
  WakeNewObjects();
  Tap({400, 200});  // where both lie
  Tap({150, 150});  // only the lower one
  EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));
  EXPECT_EQ(EventSystem::SelectableAt({400, 200}), above);

  clicks.clear();
  above->gameObject()->SetActive(false);
  Tap({400, 200});
  EXPECT_EQ(clicks, std::vector<std::string>{"Below"}) << "a hidden widget takes nothing";

  clicks.clear();
  above->gameObject()->SetActive(true);
  EventSystem::PointerDown(0, {400, 200});
  EventSystem::PointerUp(0, {650, 320});  // released on the upper one's other corner: still it
  EventSystem::PointerDown(0, {400, 200});
  EventSystem::PointerUp(0, {1000, 600});  // released off every widget: no click
  EventSystem::PointerDown(0, {150, 150});
  EventSystem::PointerUp(0, {400, 200});  // released over another widget: no click
  EXPECT_EQ(clicks, std::vector<std::string>{"Above"});
  EXPECT_FALSE(EventSystem::IsPointerOverUI({1000, 600}));
  EXPECT_TRUE(EventSystem::IsPointerOverUI({150, 150}));
}

TEST_F(UiEventsTest, AWidgetThatIsNotInteractableTakesThePressWithoutAClick) {
  AddButton("Below", {100, 100}, {400, 200});
  Button* above = AddButton("Above", {300, 150}, {400, 200});
  WakeNewObjects();
  above->interactable = false;
  EXPECT_TRUE(EventSystem::PointerDown(0, {400, 200})) << "it is still over the UI";
  EventSystem::PointerUp(0, {400, 200});
  EXPECT_TRUE(clicks.empty()) << "nothing is pressed through it";
}

TEST_F(UiEventsTest, ButtonsLookPressedWhileHeldAndDimmedWhenNotInteractable) {
  Button* b = AddButton("Play", {100, 100}, {400, 200});
  WakeNewObjects();
  glm::vec4 normal = DrawnColour(b);
  EXPECT_EQ(normal, glm::vec4(1.f));
  EventSystem::PointerDown(0, {200, 200});
  glm::vec4 held = DrawnColour(b);
  EXPECT_LT(held.r, normal.r) << "darker while held";
  EventSystem::PointerUp(0, {200, 200});
  EXPECT_EQ(DrawnColour(b), normal);
  b->interactable = false;
  glm::vec4 off = DrawnColour(b);
  EXPECT_LT(off.r, normal.r);
  EXPECT_LT(off.a, normal.a) << "faded as well";
  EXPECT_NE(off, held) << "disabled does not look like pressed";
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

}  // namespace
