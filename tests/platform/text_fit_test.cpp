// Text fitted to its box: what would spill shrinks, then is cut with an ellipsis; what fits is
// drawn as it is; characters the font lacks get a fallback glyph.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/text.h"

namespace {

using platform::sdl::TextBitmap;
using platform::sdl::TextRasterizer;

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!text.Open() || !text.coversChinese())
      GTEST_SKIP() << "no font with Chinese characters: install fonts-wqy-microhei";
  }
  TextBitmap Fit(const std::string& s, int px, int w, int h, int caret = -1) {
    TextBitmap b;
    EXPECT_TRUE(text.RenderInBox(s, px, w, h, 0, caret, b));
    return b;
  }
  TextBitmap Plain(const std::string& s, int px) {
    TextBitmap b;
    EXPECT_TRUE(text.Render(s, px, 0, 0, -1, b));
    return b;
  }
  TextRasterizer text;
};

TEST_F(TextFitTest, ANumberTooWideForItsBoxShrinksOntoOneLine) {
  const std::string cash = "2147483647";
  int full = Plain(cash, 32).width;
  TextBitmap b = Fit(cash, 32, full * 3 / 4, 52);
  ASSERT_EQ(b.lines.size(), 1u);
  EXPECT_EQ(b.lines[0].second, cash.size()) << "every digit shows";
  EXPECT_LE(b.width, full * 3 / 4);
  EXPECT_LT(b.lineHeight, Plain(cash, 32).lineHeight);
}

TEST_F(TextFitTest, ALongNameIsCutWithAnEllipsisInsideItsBox) {
  std::string name;
  while (name.size() < 300) name += "Alexandra Maximiliana ";
  name.resize(300);
  TextBitmap b = Fit(name, 26, 456, 64);
  EXPECT_LE(b.height, 64 * 115 / 100);
  EXPECT_LE(b.width, 456);
  ASSERT_FALSE(b.lines.empty());
  EXPECT_LT(b.lines.back().second, name.size()) << "the rest is left out";
  // While typed, the whole text stays (shrunk), so the caret at its end shows.
  TextBitmap typing = Fit(name, 26, 456, 64, int(name.size()));
  EXPECT_EQ(typing.lines.back().second, name.size());
}

TEST_F(TextFitTest, TextThatFitsIsDrawnAsItIs) {
  for (const std::string& s : {std::string("MUSIC: ON"), std::string("Outskirts\nmissions 1-10")}) {
    TextBitmap plain = Plain(s, 26), fit = Fit(s, 26, plain.width + 4, plain.height + 4);
    EXPECT_EQ(fit.width, plain.width) << s;
    EXPECT_EQ(fit.height, plain.height) << s;
    EXPECT_EQ(fit.lines, plain.lines) << s;
  }
}

TEST_F(TextFitTest, ACharacterTheFontLacksGetsTheFallbackGlyph) {
  // U+1F600 is in no font the game asks for; it takes the place of U+FFFD.
  EXPECT_EQ(Plain("a\xF0\x9F\x98\x80"
                  "b",
                  30)
                .width,
            Plain("a\xEF\xBF\xBD"
                  "b",
                  30)
                .width);
  EXPECT_GT(Plain("a\xF0\x9F\x98\x80"
                  "b",
                  30)
                .width,
            Plain("ab", 30).width);
}

}  // namespace
