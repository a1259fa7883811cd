// Text rasterising for the GL renderer. The renderer asks for the pixels of a laid-out text;
// this file finds a font that covers Chinese through fontconfig, wraps lines, fits them to a
// box and renders them with SDL_ttf. It knows nothing of GL: the renderer uploads and caches the
// results.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace platform::sdl {

// A rendered text: white glyphs whose alpha is the coverage, to be tinted when drawn.
struct TextBitmap {
  int width = 0, height = 0;  // layout size in pixels (width 0 for an empty text)
  std::vector<uint8_t> rgba;  // width × height, rows top to bottom; empty when nothing shows
  int lineHeight = 0;         // pixels between line tops
  // Byte range [first, second) of the source text on each line, top to bottom.
  std::vector<std::pair<size_t, size_t>> lines;
  // Where a caret after the asked byte index goes, relative to the bitmap's top-left.
  int caretX = 0, caretY = 0;
};

class TextRasterizer {
 public:
  TextRasterizer() = default;
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;
  ~TextRasterizer() { Close(); }

  // Starts SDL_ttf and looks for a font; prints a start-up message naming the missing package
  // when no Chinese-capable font exists. False only when no font at all can be used.
  bool Open();
  // Closes the font and SDL_ttf; paired with Open.
  void Close();
  // True when a font was found (text can be drawn).
  bool available() const { return !fontPath_.empty(); }
  // True when that font has Chinese glyphs.
  bool coversChinese() const { return coversChinese_; }
  // The face that draws what the main font lacks (emoji: fonts-symbola), "" when none.
  const std::string& fallbackPath() const { return fallbackPath_; }
  const std::string& fontPath() const { return fontPath_; }

  // Switches to the font file `file` (face `index`) for every text laid out from now on; false,
  // keeping the font in use, when it cannot be opened. A collection whose next face opens too
  // gives that face as the fallback (the web's full font carries the emoji so).
  bool UseFontFile(const std::string& file, int index = 0);

  // Lays out `utf8` at `pixelSize`, wrapping lines wider than `wrapWidth` pixels (0: only at
  // newlines) and aligning each line left (0), centre (1) or right (2) within the widest.
  // `caretByte` (or -1) asks for the caret position after that many bytes.
  bool Render(const std::string& utf8, int pixelSize, int wrapWidth, int hAlign, int caretByte,
              TextBitmap& out);
  // Lays out `utf8` as Render does, to fit a box of `boxWidth` × `boxHeight` pixels (height 0:
  // any number of lines): a text that would spill out of the box or cut a word shrinks, down
  // to 60% of `pixelSize`, and past that is cut with an ellipsis ("…"), except while a caret is
  // asked for. Only the drawing changes; `lines` then covers the bytes shown.
  bool RenderInBox(const std::string& utf8, int pixelSize, int boxWidth, int boxHeight, int hAlign,
                   int caretByte, TextBitmap& out);

  // Finds the file and face index of a font covering the given characters, preferring `lang`;
  // false when fontconfig has none that covers them all (`file` is then the best partial match).
  static bool FindFont(const std::u32string& chars, const char* lang, std::string& file,
                       int& index);

 private:
  // The font at `pixelSize` (4..400); the pointer stays valid until the next font switch, and
  // any earlier size asked for no longer holds once another is.
  _TTF_Font* FontOfSize(int pixelSize);
  // Takes `font` (at `pixelSize`) as the one face, closing the one before.
  void SetFont(_TTF_Font* font, int pixelSize);
  struct Line {
    size_t begin, end;  // byte range in the source text
    int width;
    bool forced = false;    // broken inside a word, which had no room on one line
    bool ellipsis = false;  // cut to fit: drawn with a trailing ellipsis
  };
  bool Draw(const std::string& utf8, int pixelSize, int wrapWidth, int boxHeight, bool fit,
            int hAlign, int caretByte, TextBitmap& out);
  // Shrinks `font` (and re-wraps `lines`) until the text fits the box, then cuts it.
  void FitLines(const std::string& text, int pixelSize, int boxWidth, int boxHeight, bool editing,
                _TTF_Font*& font, std::vector<Line>& lines);
  // The bytes [begin, end) with each character the font lacks replaced by a fallback glyph.
  static std::string Drawable(_TTF_Font* font, const std::string& text, size_t begin, size_t end);
  // A stretch of a line drawn by one face.
  struct Run {
    size_t begin, end;
    _TTF_Font* font;
  };
  // [begin, end) cut into runs: the main face where it has the glyph, else the fallback face
  // where that has it, else the main face (which draws its replacement mark).
  std::vector<Run> Runs(_TTF_Font* font, const std::string& text, size_t begin, size_t end) const;
  // Opens the fallback face at the main face's size; false when it does not open.
  bool OpenFallback(const std::string& file, int index);
  void Wrap(_TTF_Font* font, const std::string& text, int wrapWidth, std::vector<Line>& lines);
  int Width(_TTF_Font* font, const std::string& text, size_t begin, size_t end);

  bool ttfStarted_ = false;
  std::string fontPath_;
  int fontIndex_ = 0;
  bool coversChinese_ = false;
  // One face for every size, set to the size asked last: a face per size held its own tables
  // and glyph cache, a few hundred kilobytes each for a Chinese font.
  _TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
  // The fallback face, kept at the main face's size.
  std::string fallbackPath_;
  _TTF_Font* fallback_ = nullptr;
};

}  // namespace platform::sdl
