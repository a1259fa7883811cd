// Rounded menu shapes drawn at the size they are shown: boxes measured through stretched
// parents, corners clear and middles solid, and only the stretched shapes replaced.
#include "scenes/menu_shapes.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/content/content.h"
#include "scenes/ui_kit.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;
namespace ui = scenes::ui;
namespace menu = scenes::menu;

// The shapes and icons are looked up by name, so the generated content has to be registered after
// the reset and before a test builds its canvas.
class MenuShapesTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    content::RegisterGeneratedContent();
  }
};

// Four bytes a pixel, row by row, with alpha last: in a texture 10 wide, pixel (2, 1) is at (10 +
// 2) * 4 + 3 = 51. Coordinates are not checked against the size.
uint8_t AlphaAt(const engine::Texture& t, int x, int y) {
  return t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4 + 3];
}

TEST_F(MenuShapesTest, BoxesAreMeasuredThroughStretchedParents) {
  auto* canvas = ui::MakeCanvas("Canvas");
  auto* dialog = ui::MakePanel(canvas, "dialog", ui::Centre({0, 0}, {600, 300}));
  auto* inner = ui::MakeGroup(dialog, "inner", ui::Fill(10, 20, 30, 40));
  EXPECT_EQ(menu::BoxSize(canvas), glm::vec2(1280, 720));
  // All four margins differ, so a mix-up shows: 600 - 10 - 30 = 560 and 300 - 20 - 40 = 240.
  EXPECT_EQ(menu::BoxSize(inner), glm::vec2(560, 240));
}

TEST_F(MenuShapesTest, AShapeHasClearCornersASolidMiddleAndIsSharedBySize) {
  auto tex = menu::PanelShape({760, 450});
  ASSERT_TRUE(tex);
  EXPECT_NEAR(float(tex->width) / float(tex->height), 760.f / 450.f, 0.02f) << "not stretched";
  EXPECT_EQ(AlphaAt(*tex, 0, 0), 0);
  EXPECT_EQ(AlphaAt(*tex, tex->width / 2, tex->height / 2), 255);
  EXPECT_EQ(AlphaAt(*tex, tex->width / 2, 2), 255) << "straight edges reach the box";
  // Compares pointers: a second request for the same size must return the same texture, which the
  // replacement test below relies on.
  EXPECT_EQ(menu::PanelShape({760, 450}), tex);
  EXPECT_NE(menu::ButtonShape({760, 450}), tex);
}

TEST_F(MenuShapesTest, OnlyTheStretchedStockShapesAreReplaced) {
  auto* canvas = ui::MakeCanvas("Canvas");
  auto* card =
      ui::MakePanel(canvas, "card", ui::Centre({0, 0}, {350, 380}), glm::vec4(1.f), "ui/panel");
  auto* button = ui::MakeButton(card, "button", ui::Fill(10, 10, 10, 10), "OK");
  auto* icon =
      ui::MakeImage(card, "icon", ui::Centre({0, 0}, {40, 40}), glm::vec4(1.f), "ui/icon_cash");
  // A disc the renderer cuts out (the spin wheel) loses the small texture's soft rim; a
  // circle texture on a plain image keeps it, having no other edge.
  auto* wheel =
      ui::MakeImage(card, "wheel", ui::Centre({0, 0}, {300, 300}), glm::vec4(1.f), "ui/circle");
  wheel->circle = true;
  auto* dot = ui::MakeImage(card, "dot", ui::Centre({0, 0}, {30, 30}), glm::vec4(1.f), "ui/circle");
  card->SetActive(false);  // hidden panels are given their shapes too
  menu::SharpenRoundedCorners(canvas);
  EXPECT_EQ(wheel->texture, engine::Resources::LoadTexture("ui/white"));
  EXPECT_EQ(dot->texture, engine::Resources::LoadTexture("ui/circle"));
  EXPECT_EQ(card->GetComponent<engine::Image>()->texture, menu::PanelShape({350, 380}));
  EXPECT_EQ(button->targetGraphic->texture, menu::ButtonShape({330, 360}));
  EXPECT_EQ(icon->texture, engine::Resources::LoadTexture("ui/icon_cash"));
}

}  // namespace
