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

TEST_F(TextFitTest, ACharacterNoFontHasGetsTheReplacementMark) {
  // U+0378 is assigned to nothing, so no face draws it; U+FFFD takes its place.
  EXPECT_EQ(Plain("a\xCD\xB8"
                  "b",
                  30)
                .width,
            Plain("a\xEF\xBF\xBD"
                  "b",
                  30)
                .width);
  EXPECT_GT(Plain("a\xCD\xB8"
                  "b",
                  30)
                .width,
            Plain("ab", 30).width);
}

TEST_F(TextFitTest, AnEmojiTheMainFontLacksIsDrawnByTheEmojiFace) {
  if (text.fallbackPath().empty()) GTEST_SKIP() << "no emoji font: install fonts-symbola";
  const std::string smiley = "\xF0\x9F\x98\x80", thumb = "\xF0\x9F\x91\x8D", mark = "\xEF\xBF\xBD";
  for (const std::string& emoji : {smiley, thumb}) {
    TextBitmap drawn = Plain("a" + emoji + "b", 30), replaced = Plain("a" + mark + "b", 30);
    EXPECT_GT(drawn.width, Plain("ab", 30).width);
    EXPECT_NE(drawn.rgba, replaced.rgba) << "the emoji's own glyph, not U+FFFD";
  }
  // A name cut to fit its box still ends in the ellipsis, emoji and all.
  std::string name;
  for (int i = 0; i < 30; ++i) name += "x" + thumb;
  TextBitmap cut = Fit(name, 26, 300, 40);
  ASSERT_FALSE(cut.lines.empty());
  EXPECT_LE(cut.width, 300);
  EXPECT_LT(cut.lines.back().second, name.size());
}

}  // namespace
