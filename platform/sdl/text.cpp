#include "platform/sdl/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if OUTPOST_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui.h"

namespace platform::sdl {
namespace {

// Words of the briefings and HUD: a font must have these to count as covering Chinese.
constexpr char32_t kChineseSample[] = U"敌人正在接近你";
// Emoji a player may type in a name: a face must have these to serve as the fallback.
constexpr char32_t kEmojiSample[] = U"\U0001F600\U0001F44D\U0001F525\U0001F3AE\u2764";

// A true result lets Wrap break a line beside the character without a space: U+654C falls in the
// first range, a Latin letter in none.
bool IsWide(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Closing punctuation must not start a line.
bool NoBreakBefore(char32_t cp) {
  static const std::u32string closers = U"，。、！？；：）》」』】〉,.!?;:)]}%";
  return closers.find(cp) != std::u32string::npos;
}

// Pairs a decoded character with its place in the source, so wrapping can step by characters yet
// record byte ranges.
struct CodePoint {
  char32_t cp;
  size_t byte;  // offset of its first byte
};

// Drawn for characters the font lacks (an emoji, say), instead of an empty box.
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// The same character as kReplacement: this form asks the font for the glyph, the bytes go into the
// text, so the two must change together.
constexpr char32_t kReplacementCp = 0xFFFD;
// Ends a text cut to fit its box.
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026
constexpr char32_t kEllipsisCp = 0x2026;
// A text that does not fit its box shrinks down to this share of its size before it is cut.
constexpr float kSmallestFit = 0.6f;

std::vector<CodePoint> Split(const std::string& s, size_t begin, size_t end) {
  std::vector<CodePoint> out;
  // Read as a field counts its characters, so broken bytes never hide the letter after them.
  const std::string part = s.substr(0, end);
  for (size_t i = begin; i < end;) {
    char32_t cp = 0;
    const size_t len = engine::DecodeUtf8At(part, i, cp);
    out.push_back({cp, i});
    i += len;
  }
  return out;
}

}  // namespace

bool TextRasterizer::FindFont(const std::u32string& chars, const char* lang, std::string& file,
                              int& index) {
  file.clear();
  index = 0;
#if OUTPOST_WITH_FONTCONFIG
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  for (char32_t c : chars) FcCharSetAddChar(set, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, set);
  if (lang) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  // Only scalable fonts will do, because one face is resized for every text.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // FcFontMatch returns the closest font even when it lacks some of the characters, so a match
  // alone proves nothing; its character set is checked below, and `file` is filled either way.
  bool covers = false;
  if (match) {
    // This pointer, like `has` below, belongs to `match`, so the path is copied and the characters
    // are checked before the match is destroyed.
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    int idx = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) index = idx;
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has) {
      covers = true;
      for (char32_t c : chars) covers = covers && FcCharSetHasChar(has, c);
    }
    FcPatternDestroy(match);
  }
  FcCharSetDestroy(set);
  FcPatternDestroy(pattern);
  return covers && !file.empty();
#else
  // No system font lookup in this build: the font comes with it.
  (void)chars, (void)lang;
#ifdef OUTPOST_BUNDLED_FONT
  file = OUTPOST_BUNDLED_FONT;
  return true;
#else
  return false;
#endif
#endif
}

bool TextRasterizer::Open() {
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      std::fprintf(stderr, "outpost: text disabled: SDL_ttf failed to start: %s\n", TTF_GetError());
      return false;
    }
    ttfStarted_ = true;
  }
  std::string file;
  int index = 0;
  coversChinese_ = FindFont(kChineseSample, "zh-cn", file, index);
  if (!coversChinese_) {
    if (file.empty())
      std::fprintf(stderr,
                   "outpost: no font found, text will not be drawn; install the Debian package "
                   "fonts-wqy-microhei\n");
    else
      std::fprintf(stderr,
                   "outpost: no font with Chinese characters found (using %s, Chinese shows as "
                   "boxes); install the Debian package fonts-wqy-microhei\n",
                   file.c_str());
  }
  if (!file.empty()) {
    // Make sure the file really opens before relying on it.
    TTF_Font* probe = TTF_OpenFontIndex(file.c_str(), 16, index);
    if (!probe) {
      std::fprintf(stderr, "outpost: text will not be drawn: cannot open font %s: %s\n",
                   file.c_str(), TTF_GetError());
      file.clear();
      coversChinese_ = false;
    } else {
      SetFont(probe, 16);
    }
  }
  fontPath_ = file;
  fontIndex_ = index;
  std::string emoji;
  int emojiIndex = 0;
  if (available() && TextRasterizer::FindFont(kEmojiSample, nullptr, emoji, emojiIndex) &&
      emoji != fontPath_)
    OpenFallback(emoji, emojiIndex);
  return available();
}

bool TextRasterizer::OpenFallback(const std::string& file, int index) {
  TTF_Font* face = TTF_OpenFontIndex(file.c_str(), std::max(4, fontSize_), index);
  if (!face) return false;
  if (fallback_) TTF_CloseFont(fallback_);
  fallback_ = face;
  fallbackPath_ = file;
  return true;
}

bool TextRasterizer::UseFontFile(const std::string& file, int index) {
  if (!ttfStarted_) return false;
  TTF_Font* probe = TTF_OpenFontIndex(file.c_str(), 16, index);
  if (!probe) {
    std::fprintf(stderr, "outpost: cannot open font %s: %s\n", file.c_str(), TTF_GetError());
    return false;
  }
  SetFont(probe, 16);
  fontPath_ = file;
  fontIndex_ = index;
  // A collection's next face is the fallback that came with it; the one before stays otherwise.
  if (TTF_Font* next = TTF_OpenFontIndex(file.c_str(), 16, index + 1)) {
    bool emoji = TTF_GlyphIsProvided32(next, kEmojiSample[0]) != 0;
    TTF_CloseFont(next);
    if (emoji) OpenFallback(file, index + 1);
  }
  if (fallback_) TTF_SetFontSize(fallback_, fontSize_);
  return true;
}

void TextRasterizer::Close() {
  SetFont(nullptr, 0);
  if (fallback_) TTF_CloseFont(fallback_);
  fallback_ = nullptr;
  fallbackPath_.clear();
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
  fontPath_.clear();
  coversChinese_ = false;
}

void TextRasterizer::SetFont(_TTF_Font* font, int pixelSize) {
  if (font_ && font_ != font) TTF_CloseFont(font_);
  font_ = font;
  fontSize_ = font ? pixelSize : 0;
}

_TTF_Font* TextRasterizer::FontOfSize(int pixelSize) {
  if (fontPath_.empty() || !font_) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 400);
  if (pixelSize != fontSize_) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
    fontSize_ = pixelSize;
    // A fallback that cannot take the size is dropped rather than drawn at another.
    if (fallback_ && TTF_SetFontSize(fallback_, pixelSize) != 0) {
      TTF_CloseFont(fallback_);
      fallback_ = nullptr;
      fallbackPath_.clear();
    }
  }
  return font_;
}

std::vector<TextRasterizer::Run> TextRasterizer::Runs(_TTF_Font* font, const std::string& text,
                                                      size_t begin, size_t end) const {
  std::vector<Run> runs;
  for (const CodePoint& c : Split(text, begin, end)) {
    _TTF_Font* face = font;
    if (fallback_ && c.cp >= 0x20 && !TTF_GlyphIsProvided32(font, c.cp) &&
        TTF_GlyphIsProvided32(fallback_, c.cp))
      face = fallback_;
    if (runs.empty() || runs.back().font != face) {
      if (!runs.empty()) runs.back().end = c.byte;
      runs.push_back({c.byte, end, face});
    }
  }
  return runs;
}

std::string TextRasterizer::Drawable(_TTF_Font* font, const std::string& text, size_t begin,
                                     size_t end) {
  std::string out;
  out.reserve(end > begin ? end - begin : 0);
  for (const CodePoint& c : Split(text, begin, end)) {
    size_t next = c.byte;
    // Steps over the continuation bytes (10xxxxxx) to find where this character ends, so its
    // original bytes can be copied whole.
    while (++next < end && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
    }
    // Control characters below 0x20 are copied without asking the font. A missing glyph becomes
    // U+FFFD, or a question mark if the font lacks that as well.
    if (c.cp >= 0x20 && !TTF_GlyphIsProvided32(font, c.cp))
      out += TTF_GlyphIsProvided32(font, kReplacementCp) ? kReplacement : "?";
    else
      out.append(text, c.byte, next - c.byte);
  }
  return out;
}

int TextRasterizer::Width(_TTF_Font* font, const std::string& text, size_t begin, size_t end) {
  if (end <= begin) return 0;
  int total = 0;
  for (const Run& r : Runs(font, text, begin, end)) {
    int w = 0, h = 0;
    std::string part = Drawable(r.font, text, r.begin, r.end);
    if (TTF_SizeUTF8(r.font, part.c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

void TextRasterizer::Wrap(_TTF_Font* font, const std::string& text, int wrapWidth,
                          std::vector<Line>& lines) {
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    size_t stop = nl == std::string::npos ? text.size() : nl;
    std::vector<CodePoint> cps = Split(text, start, stop);
    size_t i = 0;  // first code point of the line being built
    // An empty paragraph still yields a line, so blank lines keep their height and even an empty
    // text produces one entry.
    if (cps.empty()) lines.push_back({start, start, 0});
    while (i < cps.size()) {
      // Maps the index just past the last character to the paragraph's end, so a range may be
      // written [i, size).
      auto byteAt = [&](size_t k) { return k < cps.size() ? cps[k].byte : stop; };
      size_t fit = cps.size();  // code points [i, fit) of the line
      bool forced = false;      // cut inside a word
      if (wrapWidth > 0 && Width(font, text, byteAt(i), stop) > wrapWidth) {
        // Longest prefix that fits, at least one code point.
        size_t lo = i + 1, hi = cps.size();
        while (lo < hi) {
          // Rounding up is what ends the search: with lo = 1 and hi = 2, mid is 2 and either
          // branch closes the gap, while rounding down would retry 1 forever.
          size_t mid = (lo + hi + 1) / 2;
          if (Width(font, text, byteAt(i), byteAt(mid)) <= wrapWidth)
            lo = mid;
          else
            hi = mid - 1;
        }
        fit = lo;
        // Back up to a break: after a space, or between wide characters.
        forced = true;
        for (size_t k = fit; k > i; --k) {
          char32_t before = cps[k - 1].cp;
          char32_t after = cps[k].cp;
          // A break is allowed beside a space, or next to a wide character unless closing
          // punctuation would then begin the following line. If none is found, the cut stays where
          // the width ran out and the line remains marked as forced.
          if (after == U' ' || before == U' ' ||
              ((IsWide(before) || IsWide(after)) && !NoBreakBefore(after))) {
            fit = k;
            forced = false;
            break;
          }
        }
      }
      size_t end = fit;
      while (end > i && cps[end - 1].cp == U' ') --end;  // no trailing spaces on a wrapped line
      // The paragraph's last line keeps its trailing spaces, so a caret placed after typed spaces
      // still moves along.
      if (fit == cps.size()) end = fit;
      lines.push_back({byteAt(i), byteAt(end), Width(font, text, byteAt(i), byteAt(end)), forced});
      i = fit;
      if (i < cps.size())
        while (i < cps.size() && cps[i].cp == U' ') ++i;  // nor leading ones on the next
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

bool TextRasterizer::Render(const std::string& utf8, int pixelSize, int wrapWidth, int hAlign,
                            int caretByte, TextBitmap& out) {
  return Draw(utf8, pixelSize, wrapWidth, 0, false, hAlign, caretByte, out);
}

bool TextRasterizer::RenderInBox(const std::string& utf8, int pixelSize, int boxWidth,
                                 int boxHeight, int hAlign, int caretByte, TextBitmap& out) {
  return Draw(utf8, pixelSize, boxWidth, boxHeight, true, hAlign, caretByte, out);
}

void TextRasterizer::FitLines(const std::string& text, int pixelSize, int boxWidth, int boxHeight,
                              bool editing, _TTF_Font*& font, std::vector<Line>& lines) {
  // Lines that fit the box's height, with a little slack for the font's own leading.
  auto maxLines = [&](_TTF_Font* f) {
    // Without a height limit the answer exceeds the current count, so only a forced break can
    // count as overflow.
    if (boxHeight <= 0) return lines.size() + 1;
    float room = float(boxHeight) * 1.15f - float(TTF_FontHeight(f));
    // The first line needs the font height and each further one a line skip. For a box of 100 with
    // height and skip both 20, room is 95, giving 1 + 4 = 5 lines. At least one line is granted,
    // however low the box.
    return size_t(std::max(1, 1 + int(room / float(std::max(1, TTF_FontLineSkip(f))))));
  };
  auto overflows = [&](_TTF_Font* f) {
    for (const Line& l : lines)
      if (l.forced) return true;
    return lines.size() > maxLines(f);
  };
  if (boxWidth <= 0 || !overflows(font)) return;
  // Rounded up so the size never drops below the share: 24 gives 14.4, hence 15, and the loop
  // tries 23 down to 15.
  const int smallest = std::max(4, int(std::ceil(float(pixelSize) * kSmallestFit)));
  for (int size = pixelSize - 1; size >= smallest; --size) {
    _TTF_Font* f = FontOfSize(size);
    if (!f) break;
    font = f;
    // Widths and breaks depend on the size, so each attempt wraps the whole text afresh.
    lines.clear();
    Wrap(font, text, boxWidth, lines);
    if (!overflows(font)) return;
  }
  // Still too long at the smallest size: keep what fits and end it with an ellipsis. Not while
  // the text is being typed, where the end (and the caret) must stay in sight.
  if (editing) return;
  size_t keep = std::min(lines.size(), maxLines(font));
  // Stops at the first line broken inside a word and drops everything after it, so the ellipsis
  // stands where the word was cut.
  for (size_t n = 0; n < keep; ++n)
    if (lines[n].forced) keep = n + 1;
  if (keep == 0) return;
  bool cut = keep < lines.size();
  lines.resize(keep);
  Line& last = lines.back();
  if (!cut && !last.forced) return;
  bool own = TTF_GlyphIsProvided32(font, kEllipsisCp);
  const std::string mark = own ? kEllipsis : "...";
  int markWidth = 0, h = 0;
  TTF_SizeUTF8(font, mark.c_str(), &markWidth, &h);
  std::vector<CodePoint> cps = Split(text, last.begin, last.end);
  // Characters are dropped until text and mark fit together: in a box of 100 with a mark of 12,
  // the text may take 88. Zero is possible and leaves the mark alone. Spaces before the mark go as
  // well.
  size_t n = cps.size();
  auto endAt = [&](size_t k) { return k < cps.size() ? cps[k].byte : last.end; };
  while (n > 0 && Width(font, text, last.begin, endAt(n)) + markWidth > boxWidth) --n;
  while (n > 0 && cps[n - 1].cp == U' ') --n;
  last.end = endAt(n);
  last.ellipsis = true;
  last.width = Width(font, text, last.begin, last.end) + markWidth;
}

bool TextRasterizer::Draw(const std::string& utf8, int pixelSize, int wrapWidth, int boxHeight,
                          bool fit, int hAlign, int caretByte, TextBitmap& out) {
  out = TextBitmap{};
  TTF_Font* font = FontOfSize(pixelSize);
  if (!font) return false;
  std::vector<Line> lines;
  Wrap(font, utf8, wrapWidth, lines);
  if (fit) FitLines(utf8, pixelSize, wrapWidth, boxHeight, caretByte >= 0, font, lines);
  out.lineHeight = TTF_FontLineSkip(font);
  int width = 0;
  for (auto& l : lines) width = std::max(width, l.width);
  int fontHeight = TTF_FontHeight(font);
  int height = int(lines.size() - 1) * out.lineHeight + fontHeight;
  auto lineX = [&](const Line& l) {
    return hAlign == 0 ? 0 : hAlign == 1 ? (width - l.width) / 2 : width - l.width;
  };

  // Caret: on the line holding the byte (the last line at the end of the text).
  if (caretByte >= 0) {
    size_t cb = std::min(size_t(caretByte), utf8.size());
    for (size_t n = 0; n < lines.size(); ++n) {
      bool last = n + 1 == lines.size();
      if (cb <= lines[n].end || last) {
        size_t upto = std::clamp(cb, lines[n].begin, lines[n].end);
        out.caretX = lineX(lines[n]) + Width(font, utf8, lines[n].begin, upto);
        out.caretY = int(n) * out.lineHeight;
        break;
      }
    }
  }
  out.width = width;
  out.height = height;
  for (auto& l : lines) out.lines.emplace_back(l.begin, l.end);
  if (width <= 0 || height <= 0) return true;

  out.rgba.assign(size_t(width) * height * 4, 0);
  for (size_t i = 0; i < out.rgba.size(); i += 4)
    out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
  SDL_Color white{255, 255, 255, 255};
  // Draws `part` in `face` with its left edge at x0 and its baseline on the main face's;
  // returns its advance.
  auto blit = [&](_TTF_Font* face, const std::string& part, int x0, int lineTop) {
    int advance = 0, h = 0;
    if (part.empty() || TTF_SizeUTF8(face, part.c_str(), &advance, &h) != 0) return 0;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, part.c_str(), white);
    if (!glyphs) return advance;
    SDL_Surface* abgr = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(glyphs);
    if (!abgr) return advance;
    SDL_LockSurface(abgr);
    const int y0 = lineTop + TTF_FontAscent(font) - TTF_FontAscent(face);
    for (int y = 0; y < abgr->h; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= height) continue;
      const uint8_t* src = static_cast<const uint8_t*>(abgr->pixels) + size_t(y) * abgr->pitch;
      for (int x = 0; x < abgr->w; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= width) continue;
        uint8_t& a = out.rgba[(size_t(ty) * width + tx) * 4 + 3];
        a = std::max(a, src[x * 4 + 3]);
      }
    }
    SDL_UnlockSurface(abgr);
    SDL_FreeSurface(abgr);
    return advance;
  };
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& l = lines[n];
    if (l.end <= l.begin && !l.ellipsis) continue;
    int x = lineX(l);
    const int top = int(n) * out.lineHeight;
    if (l.end > l.begin)
      for (const Run& r : Runs(font, utf8, l.begin, l.end))
        x += blit(r.font, Drawable(r.font, utf8, r.begin, r.end), x, top);
    if (l.ellipsis)
      blit(font, TTF_GlyphIsProvided32(font, kEllipsisCp) ? kEllipsis : "...", x, top);
  }
  return true;
}

}  // namespace platform::sdl
