#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/text.h"

namespace {

using platform::sdl::TextBitmap;
using platform::sdl::TextRasterizer;

constexpr const char* kLatinOnly = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int WidthOf(TextRasterizer& text, const std::string& s) {
  TextBitmap b;
  EXPECT_TRUE(text.Render(s, 30, 0, 0, -1, b));
  return b.width;
}

// The browser build starts with a small font and switches to the whole one once it arrived.
TEST(FontFileTest, SwitchingTakesEffectForNewTextsAndABadFileKeepsTheFontInUse) {
  TextRasterizer text;
  EXPECT_FALSE(text.UseFontFile(kLatinOnly)) << "nothing to switch before Open";
  if (!text.Open() || !text.coversChinese())
    GTEST_SKIP() << "no font with Chinese characters: install fonts-wqy-microhei";
  if (!std::filesystem::exists(kLatinOnly)) GTEST_SKIP() << "no DejaVu Sans to switch to";
  const std::string chinese = text.fontPath();
  const std::string word = "敌人正在接近你";
  int withChinese = WidthOf(text, word);

  EXPECT_FALSE(text.UseFontFile("/nonexistent/font.ttf"));
  EXPECT_EQ(text.fontPath(), chinese);
  EXPECT_EQ(WidthOf(text, word), withChinese);

  // A font without those glyphs draws fallbacks of another width; switching back restores them.
  ASSERT_TRUE(text.UseFontFile(kLatinOnly));
  EXPECT_EQ(text.fontPath(), kLatinOnly);
  EXPECT_NE(WidthOf(text, word), withChinese);
  ASSERT_TRUE(text.UseFontFile(chinese));
  EXPECT_EQ(WidthOf(text, word), withChinese);
}

}  // namespace
