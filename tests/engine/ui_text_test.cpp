// Text as the UI reads it: UTF-8 decoding, and typing into a field with a character limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "tests/support/reset.h"

namespace {

constexpr char32_t kBad = 0xFFFD;

TEST(Utf8, BrokenBytesReadAsReplacementsAndNeverSwallowTheNextCharacter) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> points;
  };
  const Case cases[] = {
      {"plain and accented", "A\xC3\xA9", {'A', 0xE9}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"a lead without its follower",
       "\xC3"
       "A",
       {kBad, 'A'}},
      {"a cut three-byte sequence",
       "\xE2\x82"
       "A",
       {kBad, 'A'}},
      {"cut at the end", "x\xF0\x9F\x98", {'x', kBad}},
      {"a lone follower",
       "\x80"
       "b",
       {kBad, 'b'}},
      {"overlong", "\xE0\x80\xAF", {kBad, kBad, kBad}},
      {"overlong two-byte", "\xC0\xAF", {kBad, kBad}},
      {"a surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"not a lead at all", "\xFF\xFE", {kBad, kBad}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.points) << c.what;
    std::string back;
    for (char32_t cp : engine::DecodeUtf8(c.bytes)) back += engine::EncodeUtf8(cp);
    if (std::find(c.points.begin(), c.points.end(), kBad) == c.points.end()) {
      EXPECT_EQ(back, c.bytes) << c.what << ": valid text encodes back as it was";
    }
  }
}

class TypingTest : public test_support::FreshProcessTest {
 protected:
  engine::InputField* MakeField(size_t limit) {
    auto* field = engine::GameObject::Create("name")->AddComponent<engine::InputField>();
    field->characterLimit = limit;
    field->Press();
    return field;
  }
};

TEST_F(TypingTest, ABackspaceTakesOneCharacterSoTheLimitHolds) {
  engine::InputField* field = MakeField(2);
  // A cut sequence and a letter are two characters; taking the letter away must not turn the
  // rest into more.
  engine::EventSystem::TextInput("\xE2\x82");
  engine::EventSystem::TextInput("A");
  EXPECT_EQ(field->text(),
            "\xE2\x82"
            "A");
  engine::EventSystem::TextInput("B");
  EXPECT_EQ(field->text(),
            "\xE2\x82"
            "A")
      << "a third character is refused";
  engine::EventSystem::Backspace();
  EXPECT_EQ(field->text(), "\xE2\x82");
  EXPECT_EQ(engine::DecodeUtf8(field->text()).size(), 1u);

  field->SetTextWithoutNotify("A\x80\x80\xC3\xA9");
  for (const char* left : {"A\x80\x80", "A\x80", "A", ""}) {
    engine::EventSystem::Backspace();
    EXPECT_EQ(field->text(), left);
  }
  engine::EventSystem::Backspace();
  EXPECT_EQ(field->text(), "") << "nothing to take";
}

}  // namespace
