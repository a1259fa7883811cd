/*
 * Checks how the rasterizer finds a font, breaks lines and places the caret, using a font
 * installed on the machine. Wrap limits are measured with the same rasterizer at the same size,
 * 30, so they follow whichever face was found. The fixture opens a new rasterizer for each test
 * and skips the test without Chinese coverage.
 */
#include "platform/sdl/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::sdl::TextBitmap;
using platform::sdl::TextRasterizer;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!text.Open() || !text.coversChinese())
      GTEST_SKIP() << "no font with Chinese characters: install fonts-wqy-microhei";
  }
  // Each entry of b.lines is a byte range into s, end excluded, so multi-byte characters come out
  // whole only if breaks fall between them.
  std::vector<std::string> Lines(const std::string& s, int wrap) {
    TextBitmap b;
    EXPECT_TRUE(text.Render(s, 30, wrap, 0, -1, b));
    std::vector<std::string> out;
    for (auto [from, to] : b.lines) out.push_back(s.substr(from, to - from));
    return out;
  }
  int Width(const std::string& s) {
    TextBitmap b;
    text.Render(s, 30, 0, 0, -1, b);
    return b.width;
  }
  TextRasterizer text;
};

TEST_F(TextTest, FontconfigFindsAChineseFace) {
  std::string file;
  int index = -1;
  EXPECT_TRUE(TextRasterizer::FindFont(U"敌人正在接近你", "zh-cn", file, index));
  EXPECT_FALSE(file.empty());
  EXPECT_GE(index, 0);
  EXPECT_EQ(text.fontPath(), file);
}

TEST_F(TextTest, LinesBreakAtSpacesAndBetweenChineseCharacters) {
  // One spare pixel lets two characters fit, but not a third.
  const int two = Width("你好") + 1;
  struct Case {
    std::string text;
    int wrap;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"alpha beta gamma", Width("alpha beta") + 2, {"alpha beta", "gamma"}},
      {"alpha beta gamma", 0, {"alpha beta gamma"}},
      {"one\ntwo", 0, {"one", "two"}},
      {"你好世界", two, {"你好", "世界"}},
      // Closing punctuation stays with the character before it.
      {"你好，世界", two, {"你", "好，", "世界"}},
      // A word wider than the line is cut where it must.
      {"abcdefghijklmnop", Width("abcdefgh") + 1, {"abcdefgh", "ijklmnop"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.wrap), c.lines) << c.text;
}

TEST_F(TextTest, CaretSitsAfterTheAskedBytes) {
  TextBitmap b;
  ASSERT_TRUE(text.Render("abc", 30, 0, 0, 3, b));
  EXPECT_NEAR(b.caretX, b.width, 2);
  EXPECT_EQ(b.caretY, 0);
  ASSERT_TRUE(text.Render("abc", 30, 0, 0, 0, b));
  EXPECT_EQ(b.caretX, 0);
  // Byte 7 is the end of the text: 3 letters, the newline, 3 letters.
  ASSERT_TRUE(text.Render("one\ntwo", 30, 0, 0, 7, b));
  EXPECT_EQ(b.caretY, b.lineHeight) << "on the second line";
  // An empty field still has a caret with a line's height, and nothing to upload.
  ASSERT_TRUE(text.Render("", 30, 0, 0, 0, b));
  // b still held the previous picture, so these checks also show that Render clears it.
  EXPECT_EQ(b.width, 0);
  EXPECT_TRUE(b.rgba.empty());
  EXPECT_GT(b.lineHeight, 20);
}

}  // namespace
