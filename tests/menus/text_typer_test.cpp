#include "menus/text_typer.h"

#include "menu_fixture.h"

namespace menus_test {
namespace {

class TextTyperTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    auto* obj = GameObject::Create("missionInfoText");
    label = obj->AddComponent<engine::Text>();
    typer = obj->AddComponent<menus::TextTyper>();
    typer->SetEnabled(false);
  }
  // Sets the message and restarts the typer the way the level panel does.
  void Type(const std::string& message, float pause) {
    typer->letterPause = pause;
    typer->message = message;
    typer->SetEnabled(false);
    typer->SetEnabled(true);
  }
  engine::Text* label = nullptr;
  menus::TextTyper* typer = nullptr;
};

TEST_F(TextTyperTest, TypesOneCodePointPerFrameEvenWithNoPause) {
  Frames(1);  // wake
  const std::string briefing = "12个敌人正在接近你，小心。";
  const std::vector<char32_t> letters = engine::DecodeUtf8(briefing);
  Type(briefing, 0.f);
  std::string expected;
  for (size_t i = 0; i < letters.size(); ++i) {
    expected += engine::EncodeUtf8(letters[i]);
    // Every step shows whole characters, never part of a multi-byte one.
    ASSERT_EQ(label->text, expected) << "after " << i << " frames";
    Frames(1);
  }
  Frames(3);
  EXPECT_EQ(label->text, briefing);
}

TEST_F(TextTyperTest, LetterPauseIsScaledTimeAfterEachCharacter) {
  Frames(1);
  Type("ab", 0.5f);
  EXPECT_EQ(label->text, "a");
  Frames(20);
  EXPECT_EQ(label->text, "a");
  Frames(15);
  EXPECT_EQ(label->text, "ab");
}

TEST_F(TextTyperTest, RestartClearsTheLineAndDropsTheOldMessage) {
  Frames(1);
  Type("abcdef", 0.f);
  Frames(2);
  EXPECT_EQ(label->text, "abc");
  Type("xyz", 0.f);
  EXPECT_EQ(label->text, "x");
  Frames(10);
  EXPECT_EQ(label->text, "xyz");
}

TEST_F(TextTyperTest, ShowingTheLineAgainRetypesFromEmpty) {
  Frames(1);
  Type("hello", 0.f);
  Frames(10);
  typer->gameObject()->SetActive(false);
  typer->gameObject()->SetActive(true);
  EXPECT_EQ(label->text, "h");
}

}  // namespace
}  // namespace menus_test
