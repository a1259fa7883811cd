// Generated textures: enemy outfits, level surfaces, menu surfaces, UI shapes and effects.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

#include "scenes/content/content.h"
#include "scenes/content/noise.h"

namespace content {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using noise::Fbm;
using noise::Hash01;

constexpr float kPi = std::numbers::pi_v<float>;

// Takes channels as 0..255 and returns them as 0..1. Nothing is clamped here: colours are scaled
// up and down freely afterwards, and Paint and ToTexture do the clamping.
vec3 Rgb(int r, int g, int b) {
  return vec3(float(r), float(g), float(b)) / 255.f;
}

// Straight-alpha float pixels; turned into an engine texture at the end.
struct Bitmap {
  int w, h;
  // Row-major, with row 0 at the top of the picture: y grows downward, so a smaller y is higher up
  // in the shapes below.
  std::vector<vec4> px;
  // The clear colour counts even at alpha 0. A straight-alpha pixel keeps its colour when
  // transparent, so shapes clear to a colour of their own and filtering at the edge does not mix
  // in black.
  Bitmap(int width, int height, vec4 clear = vec4(0.f))
      : w(width), h(height), px(size_t(width) * size_t(height), clear) {}
  // There is no bounds check, so x must be in 0..w-1 and y in 0..h-1. Painters that can step
  // outside, such as the grass blades, wrap their coordinates first.
  vec4& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
  // Paints `c` over the pixel with the given coverage (0..1).
  void Over(int x, int y, vec4 c, float coverage) {
    float a = c.a * coverage;
    // Leaves the pixel untouched, including the hidden colour of a transparent one.
    if (a <= 0.f) return;
    vec4& d = at(x, y);
    // Source-over for straight alpha: paint at 0.5 over a pixel at 0.5 gives 0.75, and the new
    // colour then weighs 0.5 / 0.75, or two thirds. The lower bound on the divisor avoids dividing
    // by zero.
    float outA = a + d.a * (1.f - a);
    vec3 rgb = (vec3(c) * a + vec3(d) * d.a * (1.f - a)) / std::max(outA, 1e-6f);
    d = vec4(rgb, outA);
  }
  // Paints a shape given by its signed distance in pixels (negative inside), antialiased.
  template <class Sdf>
  void Shape(Sdf sdf, vec4 c) {
    // The distance function runs for the whole bitmap, so a shape may lie partly outside it and is
    // simply cut off.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Distance is measured at the pixel's centre and the edge ramp is one pixel wide: -0.5
        // gives full coverage, 0 gives half and 0.5 gives none. A distance that is not in pixels
        // would blur or harden the edge.
        float cov = std::clamp(0.5f - sdf(vec2(float(x) + 0.5f, float(y) + 0.5f)), 0.f, 1.f);
        if (cov > 0.f) Over(x, y, c, cov);
      }
  }
  engine::Texture ToTexture(bool repeat) const {
    engine::Texture t;
    t.width = w;
    t.height = h;
    t.repeat = repeat;
    t.rgba.resize(px.size() * 4);
    // Rounds to the nearest byte, so 0.5 becomes 128. The clamp has to come before the cast, since
    // converting an out-of-range float to uint8_t is undefined.
    for (size_t i = 0; i < px.size(); ++i)
      for (int c = 0; c < 4; ++c)
        t.rgba[i * 4 + size_t(c)] = uint8_t(std::clamp(px[i][c], 0.f, 1.f) * 255.f + 0.5f);
    return t;
  }
};

// Fills every pixel from a function of (x, y, u, v) giving an opaque colour.
template <class F>
Bitmap Paint(int w, int h, F colourAt) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Measured at the pixel's left and top edge, so u and v stay below 1: the last column of 128
      // is 127/128. The value 1 belongs to the first column of the next repeat, which is what
      // makes periodic noise join up.
      float u = float(x) / float(w), v = float(y) / float(h);
      b.at(x, y) = vec4(glm::clamp(colourAt(x, y, u, v), vec3(0.f), vec3(1.f)), 1.f);
    }
  return b;
}

// Smoothstep: 0 at e0, 1 at e1 and flat at both ends. e0 and e1 must differ, or the division has
// no meaning.
float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// ---- signed distances, in pixels ----

float SdCircle(vec2 p, vec2 c, float r) {
  return glm::length(p - c) - r;
}

// `half` is the full half-size including the rounded corners, so r must not exceed either side of
// it. The box is shrunk by r and the distance then reduced by r. With half (24, 14) and r 3, the
// point 24 to the right of the centre has q.x = 3 and comes out at exactly 0.
float SdRoundBox(vec2 p, vec2 c, vec2 half, float r) {
  vec2 q = glm::abs(p - c) - half + vec2(r);
  return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// A line with round ends, r being half its thickness. The clamp holds the nearest point between a
// and b; the two must differ, because their squared distance is a divisor.
float SdSegment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * t) - r;
}

// The distance to the circle line, folded by abs so both sides count alike, less half the line's
// thickness.
float SdRing(vec2 p, vec2 c, float radius, float halfWidth) {
  return std::abs(glm::length(p - c) - radius) - halfWidth;
}

// Exact distance to a closed polygon, convex or not, with its vertices in either direction.
// Squared distances are compared and one root is taken at the end. Neighbouring vertices must
// differ, since the edge's squared length is a divisor.
template <size_t N>
float SdPolygon(vec2 p, const vec2 (&v)[N]) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.f;
  // j trails i by one, starting at the last vertex, so the first edge tested is the one that
  // closes the outline.
  for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    vec2 e = v[j] - v[i], w = p - v[i];
    vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    // Even-odd test: the sign flips for each edge crossed by a horizontal ray from p. One end of
    // the edge is compared with >= and the other with <, so a ray through a shared vertex is not
    // counted twice.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// ---- enemy outfits ----

enum class Pattern { Blotch, Stripes, Digital };

struct OutfitStyle {
  Pattern pattern;
  int period;  // noise cells across the texture: bigger means smaller patches
  // Each noise field of an outfit adds its own offset to this seed, so patches, warp and grain do
  // not repeat one another.
  uint32_t seed;
  // Blotch and digital paint entries 1 to 3 from the three noise layers. Stripes use entry 1 for
  // broad patches and entries 2 and 3 for the stripes and their dark cores.
  vec3 palette[4];  // ground, then layers painted over it
};

// One row per outfit "tietu/yifu_02" .. "tietu/yifu_08".
const OutfitStyle kOutfits[] = {
    // woodland
    {Pattern::Blotch, 4, 11, {Rgb(98, 112, 66), Rgb(58, 84, 42), Rgb(94, 68, 42), Rgb(30, 31, 26)}},
    // tiger stripes
    {Pattern::Stripes,
     3,
     23,
     {Rgb(180, 142, 86), Rgb(134, 100, 56), Rgb(86, 60, 34), Rgb(28, 24, 20)}},
    // blue digital
    {Pattern::Digital,
     4,
     37,
     {Rgb(80, 100, 128), Rgb(54, 74, 106), Rgb(34, 48, 76), Rgb(112, 128, 150)}},
    // urban grey
    {Pattern::Blotch,
     5,
     41,
     {Rgb(128, 128, 128), Rgb(170, 170, 168), Rgb(82, 82, 86), Rgb(40, 40, 42)}},
    // navy blotches (it was desert tan, which melted into sand and stone)
    {Pattern::Blotch, 3, 53, {Rgb(46, 56, 86), Rgb(34, 42, 66), Rgb(64, 74, 102), Rgb(22, 26, 40)}},
    // red-brown flecks on dark earth (it was snow, which no level has and every pale wall hid)
    {Pattern::Blotch,
     4,
     67,
     {Rgb(130, 56, 44), Rgb(92, 38, 30), Rgb(160, 86, 60), Rgb(52, 26, 22)}},
    // night digital
    {Pattern::Digital, 5, 79, {Rgb(38, 40, 58), Rgb(22, 24, 36), Rgb(60, 52, 88), Rgb(12, 12, 16)}},
};

// Must stay a multiple of 4: digital cells are 4 pixels wide and the other grids take one point
// per 2 pixels.
constexpr int kOutfitSize = 128;

// A noise function sampled on a coarse n x n grid that repeats; reading between grid points
// interpolates. Thresholding the smooth field still gives crisp patch edges, at a fraction of
// the cost of evaluating the noise at every pixel.
struct Field {
  // May be 0 for a field the current pattern does not use. Such a field stores nothing and calls
  // no noise, but it must not be read, because wrapping by a period of 0 would divide by zero.
  int n;
  std::vector<float> g;
  template <class F>
  Field(int size, float offset, F f) : n(size), g(size_t(size) * size_t(size)) {
    // f is called here and not kept, so callers may pass lambdas that capture locals by reference.
    // An offset of 0 samples at grid points, while 0.5 samples at the middle of each cell.
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        g[size_t(y * n + x)] = f((float(x) + offset) / float(n), (float(y) + offset) / float(n));
  }
  // Wrapping lets At ask for the point past the last one: in a grid of 64, column 64 reads column
  // 0, which keeps the seam smooth.
  float Cell(int x, int y) const { return g[size_t(noise::Wrap(y, n) * n + noise::Wrap(x, n))]; }
  // Bilinear read at grid coordinates, wrapping around the edges.
  float At(float gx, float gy) const {
    // floor rather than a plain cast, so that negative coordinates round down and tx and ty stay
    // in 0..1.
    int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
    float tx = gx - float(x0), ty = gy - float(y0);
    float top = glm::mix(Cell(x0, y0), Cell(x0 + 1, y0), tx);
    float bottom = glm::mix(Cell(x0, y0 + 1), Cell(x0 + 1, y0 + 1), tx);
    return glm::mix(top, bottom, ty);
  }
};

// Noise of patch layer i at (u, v); the layer is painted where it is high.
float LayerNoise(const OutfitStyle& s, int i, float u, float v) {
  // A little warping makes the patches organic instead of blobby.
  float wu = u + 0.12f * (Fbm(u, v, 2, 2, 2, s.seed + 90) - 0.5f);
  // The shift is at most 0.06 of the texture each way. It comes from noise that repeats at the
  // edges itself, so opposite edges are bent alike.
  float wv = v + 0.12f * (Fbm(u, v, 2, 2, 2, s.seed + 91) - 0.5f);
  // The warped position can fall outside 0..1, and the noise wraps its cells to cope: u = -0.06
  // with period 4 is -0.24 cells, which lies in cell -1 and so reads cell 3.
  return Fbm(wu, wv, s.period, s.period, 4, s.seed + uint32_t(i) * 13u);
}

// Rising thresholds make later layers cover less, so the earlier colours stay visible beneath
// them. Entry i goes with noise layer i and palette entry i + 1.
constexpr float kLayerThresholds[3] = {0.52f, 0.56f, 0.6f};

// Samples the noise the pattern needs into coarse fields first, then paints each pixel by
// comparing those fields with thresholds.
Bitmap Outfit(const OutfitStyle& s) {
  // Blotches read their layers between points two pixels apart; digital patterns take one
  // value per 4-pixel cell, a grid that divides the texture evenly.
  const bool digital = s.pattern == Pattern::Digital;
  // 32 cells for digital and 64 points otherwise, which makes perPixel 0.25 or 0.5.
  const int grid = digital ? kOutfitSize / 4 : kOutfitSize / 2;
  const float perPixel = float(grid) / kOutfitSize;
  const bool stripes = s.pattern == Pattern::Stripes;
  std::vector<Field> layers;
  // For stripes these fields are made with size 0, and the painting branch for stripes does not
  // touch them.
  for (int i = 0; i < 3; ++i)
    layers.emplace_back(stripes ? 0 : grid, digital ? 0.5f : 0.f,
                        [&](float u, float v) { return LayerNoise(s, i, u, v); });
  // The reverse of the layers above: the three stripe fields are empty unless the pattern is
  // stripes.
  const int stripeGrid = stripes ? grid : 0;
  Field blotch(stripeGrid, 0.f,
               [&](float u, float v) { return Fbm(u, v, s.period, s.period, 3, s.seed + 5); });
  Field bend(stripeGrid, 0.f,
             [&](float u, float v) { return Fbm(u, v, s.period, s.period, 3, s.seed); });
  Field broken(stripeGrid, 0.f,
               [&](float u, float v) { return Fbm(u, v, s.period * 2, s.period, 3, s.seed + 7); });

  return Paint(kOutfitSize, kOutfitSize, [&](int x, int y, float, float v) {
    float gx = float(x) * perPixel, gy = float(y) * perPixel;
    vec3 c = s.palette[0];
    if (stripes) {
      if (blotch.At(gx, gy) > 0.55f) c = s.palette[1];
      // Five whole cycles from top to bottom, so the stripes meet at the seam. The bend moves them
      // by up to 0.7 of a cycle and repeats at the edges too; a fractional count in place of 5
      // would leave a visible break.
      float phase = 5.f * v + 1.4f * (bend.At(gx, gy) - 0.5f);
      float stripe = 0.5f + 0.5f * std::sin(2.f * kPi * phase);
      float gap = broken.At(gx, gy);
      // `gap` cuts the stripes into pieces where its noise is low.
      if (stripe > 0.62f && gap > 0.4f) c = s.palette[2];
      // Both limits are higher than in the line before, so the darkest colour lands inside stripes
      // already painted and leaves them a border.
      if (stripe > 0.8f && gap > 0.47f) c = s.palette[3];
    } else {
      // Later layers overwrite earlier ones, so where several pass their threshold the highest
      // index wins.
      for (int i = 0; i < 3; ++i) {
        // The 4 here must match the grid size chosen above: 128 pixels make 32 cells, and pixels
        // 12 to 15 share cell 3. Reading the cell without interpolation gives the square edges.
        float n = digital ? layers[size_t(i)].Cell(x / 4, y / 4) : layers[size_t(i)].At(gx, gy);
        if (n > kLayerThresholds[i]) c = s.palette[i + 1];
      }
    }
    // Cloth: a faint weave and fibre grain.
    float weave = ((x + y) & 1) ? 1.02f : 0.98f;
    float grain = 0.94f + 0.1f * Hash01(x, y, 0, s.seed + 3);
    return c * weave * grain;
  });
}

// ---- level surfaces ----

Bitmap Wall() {
  // The size must be a multiple of the brick width and hold an even number of rows. Eight rows put
  // an unshifted row below the last shifted one when the tile repeats.
  constexpr int size = 256, rowH = 32, brickW = 64;
  Field grit(size / 2, 0.f, [](float u, float v) { return Fbm(u, v, 8, 8, 4, 101); });
  return Paint(size, size, [&](int x, int y, float, float) {
    int row = y / rowH;
    // Odd rows move by half a brick. The modulo joins the brick cut by the edge: x = 240 becomes
    // 16 and x = 0 becomes 32, both in brick 0, so the two halves get the same colour.
    int shifted = (x + (row % 2 ? brickW / 2 : 0)) % size;
    int bx = shifted / brickW, lx = shifted % brickW, ly = y % rowH;
    float g = grit.At(float(x) * 0.5f, float(y) * 0.5f);
    // Mortar is drawn along two sides of each brick; the neighbouring bricks supply the other two.
    if (lx < 3 || ly < 3) return Rgb(150, 146, 136) * (0.8f + 0.3f * g);
    // Hashing the brick's column and row gives one value for the whole brick. The third argument,
    // 0 here and 1 below, keeps brightness and hue independent.
    float tone = 0.8f + 0.35f * Hash01(bx, row, 0, 102);
    vec3 c = glm::mix(Rgb(156, 72, 50), Rgb(120, 64, 48), Hash01(bx, row, 1, 102)) * tone;
    c *= 0.82f + 0.3f * g;
    if (lx < 6 || ly < 6) c *= 0.9f;  // the edge just below the mortar sits in shade
    return c;
  });
}

Bitmap Floor() {
  constexpr int size = 256, tile = 64;
  Field marble(size / 2, 0.f, [](float u, float v) { return Fbm(u, v, 4, 4, 4, 202); });
  return Paint(size, size, [&](int x, int y, float, float) {
    int tx = x / tile, ty = y / tile, lx = x % tile, ly = y % tile;
    // Grout lies along the left and top of each tile, and the next tile closes the other sides.
    if (lx < 2 || ly < 2) return Rgb(72, 72, 74) * (0.9f + 0.2f * Hash01(x, y, 0, 201));
    vec3 c = Rgb(172, 166, 154) * (0.92f + 0.1f * Hash01(tx, ty, 0, 203));
    c *= 0.86f + 0.22f * marble.At(float(x) * 0.5f, float(y) * 0.5f);
    // A bevel: the two pixels after the grout are lightened and the last two, 62 and 63, darkened,
    // as if lit from the upper left.
    if (lx < 4 || ly < 4) c *= 1.08f;
    if (lx > tile - 3 || ly > tile - 3) c *= 0.88f;
    return c;
  });
}

Bitmap Crate() {
  constexpr int size = 128, border = 12;
  return Paint(size, size, [](int x, int y, float u, float v) {
    const vec3 light = Rgb(178, 130, 74), dark = Rgb(118, 80, 44);
    // Pixels to the nearest side, 0 on the outermost row or column, so the frame covers 0 to 11.
    int edge = std::min(std::min(x, size - 1 - x), std::min(y, size - 1 - y));
    // Along-the-board grain: fast across the board, slow along it.
    float grainV = Fbm(u, v, 16, 2, 3, 301), grainH = Fbm(u, v, 2, 16, 3, 302);
    vec3 c(0.f);
    if (edge < border) {
      // Picks the board by the nearer side, which makes the frame's corners meet on the diagonal.
      // Side boards take the grain running up and down, top and bottom boards the grain running
      // across.
      bool sideBoard = std::min(x, size - 1 - x) < std::min(y, size - 1 - y);
      c = glm::mix(dark, light, 0.55f + 0.5f * ((sideBoard ? grainV : grainH) - 0.5f));
      if (edge == 0 || edge == border - 1) c *= 0.6f;
      // nails near the corners
      for (int nx : {6, size - 7})
        for (int ny : {6, size - 7})
          if (std::abs(x - nx) <= 1 && std::abs(y - ny) <= 1) c = Rgb(60, 58, 56);
      return c;
    }
    // Perpendicular distance to the diagonal x + y = 127. The sum changes by the square root of 2
    // per pixel walked across that line, hence the division.
    float brace = std::abs(float(x + y - (size - 1))) / std::sqrt(2.f);
    if (brace < 9.f) {
      float g = Fbm(u + v, u - v, 2, 12, 3, 303);
      c = glm::mix(dark, light, 0.6f + 0.5f * (g - 0.5f));
      if (brace > 7.5f) c *= 0.65f;
      return c;
    }
    c = glm::mix(dark, light, 0.45f + 0.5f * (grainV - 0.5f)) * 0.92f;
    // Within the frame this draws gaps at x = 32, 64 and 96; column 0 has already been handled as
    // border.
    if (x % 32 == 0) c *= 0.55f;  // gaps between the boards
    return c;
  });
}

Bitmap Concrete() {
  // Both fields hold 64 points for 128 pixels, so pixel coordinates are halved before reading
  // them.
  Field rough(64, 0.f, [](float u, float v) { return Fbm(u, v, 4, 4, 5, 401); });
  Field stain(64, 0.f, [](float u, float v) { return Fbm(u, v, 2, 2, 3, 403); });
  return Paint(128, 128, [&](int x, int y, float, float) {
    float gx = float(x) * 0.5f, gy = float(y) * 0.5f;
    float f = rough.At(gx, gy);
    vec3 c = vec3(0.42f + 0.32f * f) * vec3(1.f, 0.99f, 0.96f);
    // About three pixels in a hundred become dark pits, each chosen by its own hash.
    if (Hash01(x, y, 0, 402) > 0.97f) c *= 0.72f;
    if (stain.At(gx, gy) > 0.6f) c *= vec3(0.9f, 0.88f, 0.84f);
    return c;
  });
}

Bitmap Metal() {
  constexpr int size = 128;
  Bitmap b = Paint(size, size, [](int x, int y, float u, float v) {
    // One cell across and 64 down stretches the noise into long horizontal streaks.
    float streak = Fbm(u, v, 1, 64, 3, 501);
    vec3 c = Rgb(150, 156, 164) * (0.82f + 0.3f * streak) * (0.97f + 0.06f * Hash01(x, y, 0, 502));
    // Drawn on the left and top alone, since the next repeat of the plate supplies the other two
    // sides.
    if (x == 0 || y == 0) c = Rgb(62, 64, 68);     // seam between plates
    if (x == 1 || y == 1) c = Rgb(196, 200, 206);  // its lit lip
    return c;
  });
  // Rivets sit the same distance from each seam, so the plate repeats cleanly.
  for (int cx : {8, size - 8})
    for (int cy : {8, size - 8}) {
      vec2 c{float(cx), float(cy)};
      // At 8 pixels from the edge a radius of 3.5 stays inside the bitmap, so rivets need no
      // wrapping. The small highlight comes second and sits a pixel up and left.
      b.Shape([&](vec2 p) { return SdCircle(p, c, 3.5f); }, vec4(Rgb(110, 114, 120), 1.f));
      b.Shape([&](vec2 p) { return SdCircle(p, c - vec2(1.f), 1.6f); },
              vec4(Rgb(215, 218, 224), 0.9f));
    }
  return b;
}

// ---- the guns in hand: pale patterns the model's colours tint ----

// Wood: long grain along u, bent a little, with darker late-wood lines and a few knots.
Bitmap GunWood() {
  Field bend(32, 0.f, [](float u, float v) { return Fbm(u, v, 2, 4, 3, 701); });
  return Paint(64, 64, [&](int x, int y, float, float v) {
    float b = bend.At(float(x) * 0.5f, float(y) * 0.5f);
    float ring = 0.5f + 0.5f * std::sin(2.f * kPi * (6.f * v + 1.6f * (b - 0.5f)));
    float late = Smooth(0.7f, 0.95f, ring);
    float fibre = 0.95f + 0.08f * Hash01(x / 4, y, 0, 702);
    return vec3(0.9f - 0.28f * late) * fibre * vec3(1.f, 0.96f, 0.9f);
  });
}

// Blued steel: fine brushing along u, the finish worn bright in patches where hands rub.
Bitmap GunMetal() {
  Field wear(32, 0.f, [](float u, float v) { return Fbm(u, v, 3, 3, 4, 711); });
  return Paint(64, 64, [&](int x, int y, float u, float v) {
    float brush = Fbm(u, v, 1, 32, 2, 712);
    float w = Smooth(0.6f, 0.75f, wear.At(float(x) * 0.5f, float(y) * 0.5f));
    float c = (0.74f + 0.14f * brush) * (0.97f + 0.06f * Hash01(x, y, 0, 713));
    return vec3(c + 0.2f * w);
  });
}

// Grip and furniture: a stippled polymer with a checkered panel's diamonds.
Bitmap GunGrip() {
  return Paint(64, 64, [](int x, int y, float, float) {
    bool a = ((x + y) / 4) % 2 == 0, b = ((x - y + 64) / 4) % 2 == 0;
    float c = a == b ? 0.92f : 0.7f;
    return vec3(c * (0.9f + 0.15f * Hash01(x, y, 0, 721)));
  });
}

Bitmap Sky() {
  Field clouds(64, 0.f, [](float u, float v) { return Fbm(u, v, 3, 3, 5, 601); });
  Field haze(64, 0.f, [](float u, float v) { return Fbm(u, v, 2, 2, 2, 602); });
  return Paint(128, 128, [&](int x, int y, float, float) {
    float gx = float(x) * 0.5f, gy = float(y) * 0.5f;
    float cloud = clouds.At(gx, gy);
    // Noise below 0.5 is open sky and above 0.68 is solid cloud. The same noise also brightens the
    // cloud, so thick parts are whiter than their edges.
    float cover = Smooth(0.5f, 0.68f, cloud);
    vec3 blue = Rgb(96, 150, 214) * (0.95f + 0.1f * haze.At(gx, gy));
    vec3 white = glm::mix(Rgb(200, 210, 226), Rgb(248, 250, 253), Smooth(0.55f, 0.8f, cloud));
    return glm::mix(blue, white, cover);
  });
}

Bitmap SkyDome(const SkyLook& look) {
  constexpr float kPi = 3.14159265f;
  // Unit vector with y up. The elevation is in radians, while sunU is a fraction of a full turn,
  // on the same scale as the texture's u.
  const vec3 toSun(std::cos(look.sunElevation) * std::cos(2.f * kPi * look.sunU),
                   std::sin(look.sunElevation),
                   std::cos(look.sunElevation) * std::sin(2.f * kPi * look.sunU));
  const float cover = std::clamp(look.cloudCover, 0.f, 1.f);
  // More cover lowers the bar: 0 gives 0.7, which noise seldom reaches, and 1 gives 0.35.
  const float from = 0.7f - 0.35f * cover;  // the noise level where cloud begins
  const vec3 lit = glm::mix(look.horizon, vec3(1.f), 0.65f);
  const vec3 shade = glm::mix(look.horizon, look.zenith, 0.35f) * 0.92f;
  // u runs once around the horizon and the rows run from overhead down. Row 0 has e of about 0.99,
  // row 63 about 0.01, and from row 64 on e is negative, so the lower half is plain horizon
  // colour.
  return Paint(256, 128, [&](int, int y, float u, float) {
    // Elevation as a fraction of the way up, from the middle of the pixel's row.
    float e = (0.5f - (float(y) + 0.5f) / 128.f) * 2.f;
    if (e <= 0.f) return look.horizon;
    // Most of what the player sees is the low sky: the colour changes there, easing out of
    // the horizon so no band shows where the fogged ground meets it.
    float rise = 1.f - std::min(e / 0.6f, 1.f);
    // The zenith colour is reached at e = 0.6. Halfway there, at 0.3, the mix is already 0.75.
    vec3 sky = glm::mix(look.horizon, look.zenith, 1.f - rise * rise);
    // Clouds thin out into the haze near the horizon and overhead, where the dome pinches.
    float n = Fbm(u, e, 6, 2, 5, 811);
    float c =
        Smooth(from, from + 0.18f, n) * Smooth(0.f, 0.12f, e) * (1.f - Smooth(0.45f, 0.8f, e));
    vec3 cloud =
        glm::mix(shade, lit, Smooth(from, from + 0.3f, Fbm(u, e, 6, 2, 3, 812) * 0.3f + n));
    sky = glm::mix(sky, cloud, c * 0.9f);
    float elev = e * 0.5f * kPi;
    // Built with the same formula as toSun, so their dot product is the cosine of the angle to the
    // sun and peaks at the texel where sunU and the elevation agree.
    vec3 dir(std::cos(elev) * std::cos(2.f * kPi * u), std::sin(elev),
             std::cos(elev) * std::sin(2.f * kPi * u));
    // Both powers below are even, so without this bound the sky opposite the sun would glow as
    // well.
    float d = std::max(glm::dot(dir, toSun), 0.f);
    // A soft halo and a bright core a few texels wide: a sharp disc would show the texels.
    float glow = 0.28f * std::pow(d, 48.f) + 0.6f * (1.f - 0.7f * c) * std::pow(d, 400.f);
    // The sum may pass 1 near the sun; Paint clamps it.
    return sky + glow * vec3(1.f, 0.95f, 0.86f);
  });
}

Bitmap Grass() {
  constexpr int size = 128;
  Field turf(size / 2, 0.f, [](float u, float v) { return Fbm(u, v, 4, 4, 4, 701); });
  Bitmap b = Paint(size, size, [&](int x, int y, float, float) {
    return Rgb(66, 116, 44) * (0.78f + 0.42f * turf.At(float(x) * 0.5f, float(y) * 0.5f));
  });
  // Short blades, wrapped around the edges so the tile stays seamless.
  noise::Rng rng(702);
  // The blades share one generator, so adding, removing or reordering a draw changes the blades
  // that follow.
  for (int i = 0; i < 1100; ++i) {
    float x0 = rng.Unit() * size, y0 = rng.Unit() * size;
    // Unit stays below 1, so the cast yields 0 to 6 and a blade is 4 to 10 pixels long.
    int len = 4 + int(rng.Unit() * 7);
    float lean = rng.Signed() * 0.5f;
    vec3 c = glm::mix(Rgb(44, 84, 30), Rgb(120, 176, 64), rng.Unit());
    // Walks from the root to the tip. Coverage starts at 0.85 and falls as k grows, reaching 0.4
    // at the last pixel of a blade of length 10.
    for (int k = 0; k < len; ++k) {
      int x = noise::Wrap(int(x0 + lean * float(k)), size);
      int y = noise::Wrap(int(y0) - k, size);
      b.Over(x, y, vec4(c, 1.f), 0.85f - 0.5f * float(k) / float(len));
    }
  }
  return b;
}

Bitmap Sand() {
  Field dunes(64, 0.f, [](float u, float v) { return Fbm(u, v, 4, 4, 4, 801); });
  Field bend(64, 0.f, [](float u, float v) { return Fbm(u, v, 2, 2, 3, 802); });
  return Paint(128, 128, [&](int x, int y, float, float v) {
    float gx = float(x) * 0.5f, gy = float(y) * 0.5f;
    float f = dunes.At(gx, gy);
    float ripple = std::sin(2.f * kPi * (6.f * v + 1.8f * (bend.At(gx, gy) - 0.5f)));
    // A pale, greyish sand: the maps tint it warm, and a yellow texture under a warm tint
    // turned the ground orange.
    vec3 c = Rgb(208, 198, 176) * (0.86f + 0.14f * f + 0.07f * ripple);
    return c * (0.95f + 0.1f * Hash01(x, y, 0, 803));
  });
}

// A late-afternoon sky with clouds drifting across it; the cloud field repeats both ways.
Bitmap MenuScroll1() {
  Field clouds(64, 0.f, [](float u, float v) { return Fbm(u, v, 3, 2, 5, 901); });
  Field wisps(64, 0.f, [](float u, float v) { return Fbm(u, v, 8, 3, 3, 902); });
  return Paint(128, 128, [&](int x, int y, float, float) {
    float gx = float(x) * 0.5f, gy = float(y) * 0.5f;
    float c = Smooth(0.48f, 0.7f, clouds.At(gx, gy));
    float w = 0.35f * Smooth(0.55f, 0.75f, wisps.At(gx, gy));
    vec3 sky = Rgb(112, 150, 196);
    vec3 cloud = glm::mix(Rgb(214, 206, 200), Rgb(250, 240, 226), Smooth(0.6f, 0.85f, c));
    return glm::mix(sky, cloud, std::min(1.f, c + w));
  });
}

// The yard's track: packed earth between grass-free verges, two ruts worn by wheels and
// gravel pressed into it. Every line runs along v, so the pattern repeats down the road.
Bitmap MenuScroll2() {
  Field earth(64, 0.f, [](float u, float v) { return Fbm(u, v, 4, 8, 4, 1001); });
  return Paint(128, 128, [&](int x, int y, float u, float) {
    float f = earth.At(float(x) * 0.5f, float(y) * 0.5f);
    vec3 c = Rgb(150, 128, 100) * (0.86f + 0.22f * f);
    for (float rut : {0.3f, 0.7f}) {
      float d = std::abs(u - rut) / 0.07f;
      c *= 1.f - 0.22f * std::max(0.f, 1.f - d * d);
    }
    float verge = Smooth(0.06f, 0.0f, std::min(u, 1.f - u));
    c = glm::mix(c, Rgb(118, 104, 86), verge);
    float h = Hash01(x, y, 0, 1002);
    if (h > 0.93f) c *= 0.7f + 0.6f * Hash01(x, y, 1, 1003);
    return c;
  });
}

// ---- UI shapes, white where they are meant to be tinted ----

Bitmap Panel() {
  Bitmap b(128, 128, vec4(1.f, 1.f, 1.f, 0.f));
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      vec2 p(float(x) + 0.5f, float(y) + 0.5f);
      // Two pixels stay clear on each side, leaving room for the soft edge. The coverage formula
      // is that of Shape, written out because the shade changes from pixel to pixel.
      float d = SdRoundBox(p, vec2(64.f), vec2(62.f), 22.f);
      float cov = std::clamp(0.5f - d, 0.f, 1.f);
      float shade = 1.f - 0.1f * float(y) / 128.f;
      if (d > -3.f) shade *= 0.85f;  // soft rim
      b.Over(x, y, vec4(vec3(shade), 1.f), cov);
    }
  return b;
}

Bitmap ButtonShape() {
  Bitmap b(128, 64, vec4(1.f, 1.f, 1.f, 0.f));
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      vec2 p(float(x) + 0.5f, float(y) + 0.5f);
      float d = SdRoundBox(p, vec2(64.f, 32.f), vec2(62.f, 30.f), 18.f);
      float cov = std::clamp(0.5f - d, 0.f, 1.f);
      // Fades from 1 at height 20 to 0.82 at 44. The lip multiplies that further, to about 0.64.
      float shade = 1.f - 0.18f * Smooth(20.f, 44.f, p.y);
      if (d > -3.f && p.y > 44.f) shade *= 0.78f;  // the lower lip
      if (d > -2.f && p.y < 20.f) shade = 1.f;
      b.Over(x, y, vec4(vec3(shade), 1.f), cov);
    }
  return b;
}

Bitmap IconCash() {
  Bitmap b(64, 64, vec4(Rgb(70, 170, 90), 0.f));
  // The rear note is painted first so that the front one overlaps it.
  b.Shape([](vec2 p) { return SdRoundBox(p, vec2(36, 26), vec2(24, 14), 3); },
          vec4(Rgb(40, 116, 58), 1.f));
  vec2 c(29, 37);
  b.Shape([&](vec2 p) { return SdRoundBox(p, c, vec2(24, 14), 3); }, vec4(Rgb(70, 170, 90), 1.f));
  // Taking abs of the distance turns the filled box into an outline, 1.6 pixels thick.
  b.Shape([&](vec2 p) { return std::abs(SdRoundBox(p, c, vec2(20, 10), 2)) - 0.8f; },
          vec4(Rgb(160, 224, 168), 1.f));
  b.Shape([&](vec2 p) { return SdCircle(p, c, 7); }, vec4(Rgb(130, 204, 140), 1.f));
  // A blocky dollar sign: an S of five strokes crossed by a bar.
  const vec2 dollar[][2] = {{{3, -4}, {-2, -4}}, {{-3, -3}, {-3, -1}}, {{-2, 0}, {2, 0}},
                            {{3, 1}, {3, 3}},    {{2, 4}, {-3, 4}},    {{0, -6.5f}, {0, 6.5f}}};
  b.Shape(
      [&](vec2 p) {
        // Starts far away and keeps the nearest stroke. Joining the strokes in one shape also
        // avoids blending twice where their soft edges overlap.
        float d = 1e9f;
        for (const auto& st : dollar) d = std::min(d, SdSegment(p, c + st[0], c + st[1], 1.1f));
        return d;
      },
      vec4(Rgb(30, 96, 46), 1.f));
  return b;
}

Bitmap IconGold() {
  Bitmap b(64, 64, vec4(Rgb(250, 200, 60), 0.f));
  vec2 c(32, 32);
  b.Shape([&](vec2 p) { return SdCircle(p, c, 27); }, vec4(Rgb(176, 116, 20), 1.f));
  b.Shape([&](vec2 p) { return SdCircle(p, c, 23); }, vec4(Rgb(250, 200, 60), 1.f));
  b.Shape([&](vec2 p) { return SdRing(p, c, 18, 1.2f); }, vec4(Rgb(204, 144, 32), 1.f));
  vec2 star[10];
  // Ten points 36 degrees apart, alternating between the outer radius 11 and the inner 4.5. The
  // first is at -90 degrees, which points up because y grows downward.
  for (int i = 0; i < 10; ++i) {
    float a = -kPi / 2 + float(i) * kPi / 5;
    float r = i % 2 ? 4.5f : 11.f;
    star[i] = c + r * vec2(std::cos(a), std::sin(a));
  }
  b.Shape([&](vec2 p) { return SdPolygon(p, star); }, vec4(Rgb(255, 236, 140), 1.f));
  // A highlight on the upper left of the face.
  b.Shape([&](vec2 p) { return std::max(SdCircle(p, c, 23), -SdCircle(p, c + vec2(4, 4), 22)); },
          vec4(1.f, 1.f, 1.f, 0.45f));
  return b;
}

Bitmap IconEnergy() {
  Bitmap b(64, 64, vec4(Rgb(255, 214, 40), 0.f));
  const vec2 bolt[] = {{38, 3}, {13, 36}, {29, 36}, {23, 61}, {51, 25}, {35, 25}, {44, 3}};
  b.Shape([&](vec2 p) { return SdPolygon(p, bolt); }, vec4(Rgb(206, 120, 0), 1.f));
  // Adding 2.5 to the distance shrinks the bolt, so a dark rim of that width is left around it.
  b.Shape([&](vec2 p) { return SdPolygon(p, bolt) + 2.5f; }, vec4(Rgb(255, 214, 40), 1.f));
  return b;
}

Bitmap IconGrenade() {
  Bitmap b(64, 64, vec4(Rgb(82, 104, 52), 0.f));
  vec2 c(32, 39);
  // An ellipse measured in units of its own radii and scaled back to pixels by the narrower one.
  // This is exact sideways and slightly short vertically, close enough for a soft edge.
  auto body = [&](vec2 p) {
    vec2 q = (p - c) / vec2(16.f, 19.f);
    return (glm::length(q) - 1.f) * 16.f;
  };
  b.Shape(body, vec4(Rgb(82, 104, 52), 1.f));
  // Segment grooves on the body.
  b.Shape(
      [&](vec2 p) {
        float gx = std::abs(std::fmod(p.x - c.x + 40.f, 8.f) - 4.f);
        float gy = std::abs(std::fmod(p.y - c.y + 40.f, 9.f) - 4.5f);
        // min joins the two sets of lines, and max keeps them inside the body, 2 pixels in from
        // its edge.
        return std::max(body(p) + 2.f, std::min(gx, gy) - 0.6f);
      },
      vec4(Rgb(48, 62, 30), 1.f));
  b.Shape([&](vec2 p) { return SdCircle(p, c + vec2(-6, -7), 4); }, vec4(1.f, 1.f, 1.f, 0.3f));
  b.Shape([](vec2 p) { return SdRoundBox(p, vec2(32, 18), vec2(7, 5), 1.5f); },
          vec4(Rgb(124, 126, 128), 1.f));
  b.Shape([](vec2 p) { return SdSegment(p, vec2(37, 15), vec2(47, 40), 2.4f); },
          vec4(Rgb(160, 162, 166), 1.f));
  b.Shape([](vec2 p) { return SdRing(p, vec2(23, 11), 6, 1.5f); }, vec4(Rgb(190, 192, 196), 1.f));
  return b;
}

Bitmap IconLock() {
  Bitmap b(64, 64, vec4(Rgb(232, 182, 52), 0.f));
  // max with the half-plane keeps the part of the ring above y = 31. The body painted next starts
  // at y = 29 and hides the cut ends.
  b.Shape([](vec2 p) { return std::max(SdRing(p, vec2(32, 28), 12, 3.5f), p.y - 31.f); },
          vec4(Rgb(172, 178, 188), 1.f));
  b.Shape([](vec2 p) { return SdRoundBox(p, vec2(32, 44), vec2(19, 15), 4); },
          vec4(Rgb(176, 126, 26), 1.f));
  b.Shape([](vec2 p) { return SdRoundBox(p, vec2(32, 44), vec2(17, 13), 3); },
          vec4(Rgb(232, 182, 52), 1.f));
  b.Shape(
      [](vec2 p) {
        return std::min(SdCircle(p, vec2(32, 41), 4),
                        SdRoundBox(p, vec2(32, 48), vec2(1.8f, 5), 1));
      },
      vec4(Rgb(70, 46, 12), 1.f));
  return b;
}

Bitmap IconCheck() {
  Bitmap b(64, 64, vec4(Rgb(70, 200, 90), 0.f));
  // Both strokes share the point (27, 46), so the corner is round. Drawing the tick at 7 and again
  // at 4.8 leaves a dark outline of 2.2 pixels.
  auto tick = [](vec2 p, float r) {
    return std::min(SdSegment(p, vec2(14, 33), vec2(27, 46), r),
                    SdSegment(p, vec2(27, 46), vec2(51, 18), r));
  };
  b.Shape([&](vec2 p) { return tick(p, 7.f); }, vec4(Rgb(28, 112, 46), 1.f));
  b.Shape([&](vec2 p) { return tick(p, 4.8f); }, vec4(Rgb(70, 200, 90), 1.f));
  return b;
}

Bitmap White() {
  return Bitmap(4, 4, vec4(1.f));
}

Bitmap Circle() {
  Bitmap b(64, 64, vec4(1.f, 1.f, 1.f, 0.f));
  b.Shape([](vec2 p) { return SdCircle(p, vec2(32), 31); }, vec4(1.f));
  return b;
}

// ---- effects: bright centres fading to transparent edges ----

Bitmap Muzzle() {
  Bitmap b(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Distance from the centre in units of 31 pixels, so r = 1 lies just inside the bitmap's
      // edge.
      vec2 d = (vec2(float(x), float(y)) + 0.5f - 32.f) / 31.f;
      float r = glm::length(d), a = std::atan2(d.y, d.x);
      // Besides leaving the corners clear, this keeps 1 - r positive: a negative base with the
      // power 1.2 below would give NaN.
      if (r >= 1.f) continue;
      // The absolute cosine of 4a peaks eight times per turn, and that of 2a four times. Higher
      // powers make the rays narrower.
      float rays = std::pow(std::abs(std::cos(4.f * a)), 10.f) * std::pow(1.f - r, 1.2f);
      float longRays = std::pow(std::abs(std::cos(2.f * a + 0.4f)), 40.f) * (1.f - r);
      float core = std::exp(-r * r * 14.f);
      // One intensity drives both alpha and colour, so the flash goes from pale yellow in the
      // middle to orange as it fades.
      float i = std::clamp(core + 0.9f * rays + 0.8f * longRays, 0.f, 1.f);
      vec3 c =
          glm::mix(Rgb(255, 132, 28), Rgb(255, 244, 200), std::clamp(i * 1.4f - 0.2f, 0.f, 1.f));
      b.at(x, y) = vec4(c, i);
    }
  return b;
}

Bitmap Impact() {
  Bitmap b(64, 64, vec4(Rgb(40, 38, 36), 0.f));
  vec2 c(32);
  // Soot around the hole.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float r = glm::length(vec2(float(x), float(y)) + 0.5f - c);
      // Soot is strongest in the middle at 0.4 and has fallen to about 0.003 by r = 31, so the
      // cutoff does not show as a ring.
      if (r < 31.f) b.Over(x, y, vec4(Rgb(30, 28, 26), 1.f), 0.4f * std::exp(-(r * r) / 200.f));
    }
  // Cracks radiating out.
  for (int k = 0; k < 6; ++k) {
    // Each crack stays within the first 0.6 of its own sixth of the turn, so the directions are
    // uneven but do not bunch together.
    float a = 2.f * kPi * (float(k) + 0.6f * Hash01(k, 0, 0, 1101)) / 6.f;
    float len = 14.f + 12.f * Hash01(k, 1, 0, 1101);
    vec2 tip = c + len * vec2(std::cos(a), std::sin(a));
    b.Shape([&](vec2 p) { return SdSegment(p, c, tip, 0.7f); }, vec4(Rgb(20, 18, 16), 0.75f));
  }
  // Ragged crater, then the hole itself.
  b.Shape(
      [&](vec2 p) {
        vec2 d = p - c;
        float t = (std::atan2(d.y, d.x) + kPi) / (2.f * kPi);
        // Twelve cells around the circle with a period of 12, so the outline joins where the angle
        // jumps from pi to -pi. The radius varies from 9 to 13.
        float ragged = 9.f + 4.f * noise::Value(t * 12.f, 0.f, 12, 1, 1102);
        return glm::length(d) - ragged;
      },
      vec4(Rgb(52, 50, 46), 0.92f));
  b.Shape([&](vec2 p) { return SdCircle(p, c, 4.5f); }, vec4(Rgb(8, 8, 8), 1.f));
  return b;
}

Bitmap Spark() {
  Bitmap b(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      vec2 d = (vec2(float(x), float(y)) + 0.5f - 32.f) / 31.f;
      float r = glm::length(d);
      if (r >= 1.f) continue;
      float core = std::exp(-r * r * 40.f), glow = 0.5f * std::exp(-r * r * 6.f);
      // Each term is a thin line along one axis, and the last factor shortens the arms.
      float cross = (std::exp(-std::abs(d.x) * 40.f) + std::exp(-std::abs(d.y) * 40.f)) *
                    std::exp(-r * 3.f) * 0.6f;
      // The factor 1 - r brings the arms to zero at the rim; their own falloff alone would leave a
      // visible cut there.
      float i = std::clamp(core + glow + cross, 0.f, 1.f) * (1.f - r);
      b.at(x, y) =
          vec4(glm::mix(Rgb(255, 200, 90), vec3(1.f), core), std::clamp(i * 1.3f, 0.f, 1.f));
    }
  return b;
}

// Soft shade for the foot of walls and the floor beside them: black, darkest along the first
// row and clear by the last, so a strip laid from a corner outward reads as occlusion.
Bitmap Shade() {
  constexpr int size = 64;
  Bitmap b(size, size);
  for (int y = 0; y < size; ++y) {
    // Dividing by size - 1 makes the last row exactly 1, so its alpha is exactly 0. Halfway down,
    // alpha has already dropped to about 0.26.
    float t = float(y) / float(size - 1);
    float a = 0.78f * std::pow(1.f - t, 1.6f);
    for (int x = 0; x < size; ++x) b.at(x, y) = vec4(0.f, 0.f, 0.f, a);
  }
  return b;
}

// ---- the table of every generated texture ----

struct TextureEntry {
  const char* name;
  // A plain function pointer, so a lambda in the table must not capture anything.
  Bitmap (*make)();
  // Set this only for a maker whose opposite edges match, because it becomes the texture's repeat
  // flag.
  bool tileable;
};

const TextureEntry kTextures[] = {
    {"tietu/yifu_02", [] { return Outfit(kOutfits[0]); }, true},
    {"tietu/yifu_03", [] { return Outfit(kOutfits[1]); }, true},
    {"tietu/yifu_04", [] { return Outfit(kOutfits[2]); }, true},
    {"tietu/yifu_05", [] { return Outfit(kOutfits[3]); }, true},
    {"tietu/yifu_06", [] { return Outfit(kOutfits[4]); }, true},
    {"tietu/yifu_07", [] { return Outfit(kOutfits[5]); }, true},
    {"tietu/yifu_08", [] { return Outfit(kOutfits[6]); }, true},
    {"wall", Wall, true},
    {"floor", Floor, true},
    {"crate", Crate, true},
    {"concrete", Concrete, true},
    {"metal", Metal, true},
    {"gun/wood", GunWood, true},
    {"gun/metal", GunMetal, true},
    {"gun/grip", GunGrip, true},
    {"sky", Sky, true},
    {"grass", Grass, true},
    {"sand", Sand, true},
    {"menu/scroll_1", MenuScroll1, true},
    {"menu/scroll_2", MenuScroll2, true},
    {"ui/panel", Panel, false},
    {"ui/button", ButtonShape, false},
    {"ui/icon_cash", IconCash, false},
    {"ui/icon_gold", IconGold, false},
    {"ui/icon_energy", IconEnergy, false},
    {"ui/icon_grenade", IconGrenade, false},
    {"ui/lock", IconLock, false},
    {"ui/check", IconCheck, false},
    {"ui/white", White, false},
    {"ui/circle", Circle, false},
    {"fx/muzzle", Muzzle, false},
    {"fx/impact", Impact, false},
    {"fx/spark", Spark, false},
    {"fx/shade", Shade, false},
};

// Exact, case-sensitive match. The result points into the constant table, so it stays valid for
// the whole run; an unknown name gives null.
const TextureEntry* FindTexture(std::string_view name) {
  for (const auto& e : kTextures)
    if (name == e.name) return &e;
  return nullptr;
}

}  // namespace

std::vector<std::string> GeneratedTextureNames() {
  std::vector<std::string> out;
  for (const auto& e : kTextures) out.emplace_back(e.name);
  return out;
}

bool IsTileable(std::string_view textureName) {
  const TextureEntry* e = FindTexture(textureName);
  // An unknown name answers false rather than failing.
  return e && e->tileable;
}

// Paints the texture anew on each call, with no cache here. An unknown name returns a
// default-constructed texture, which the caller has to check for.
engine::Texture MakeTexture(std::string_view name) {
  const TextureEntry* e = FindTexture(name);
  if (!e) return {};
  // Tiles repeat on level geometry; shapes and effects clamp so their edges stay clean.
  engine::Texture t = e->make().ToTexture(e->tileable);
  t.name = e->name;
  return t;
}

engine::Texture MakeSkyDome(const SkyLook& look) {
  // The dome depends on the look passed in, so it has no table entry, and asking MakeTexture for
  // its name finds nothing.
  engine::Texture t = SkyDome(look).ToTexture(false);
  t.name = "sky/dome";
  t.releaseAfterUpload = true;
  return t;
}

engine::Texture MakeOutfitTexture(int n) {
  // Keeps n within the outfits the table holds, so 0 gives outfit 2 and 12 gives outfit 8. It also
  // keeps n to one digit, which the character arithmetic below relies on.
  n = std::clamp(n, 2, 8);
  return MakeTexture(std::string("tietu/yifu_0") + char('0' + n));
}

}  // namespace content
