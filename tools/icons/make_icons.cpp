// Draws the game's icon at the sizes asked for and writes each as an RGBA PNG.
// Usage: outpost_icons [--maskable] OUTDIR SIZE... (writes OUTDIR/outpost-SIZE.png, or
// outpost-maskable-SIZE.png). Install and the web build call it; no art is downloaded, so the
// icon is drawn here from shapes.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

// Coverage of a shape at a pixel, from its signed distance (negative inside), one pixel soft.
float Cover(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void Blend(Rgba& dst, Rgba src, float cover) {
  float a = src.a * cover;
  dst.r = src.r * a + dst.r * (1 - a);
  dst.g = src.g * a + dst.g * (1 - a);
  dst.b = src.b * a + dst.b * (1 - a);
  dst.a = a + dst.a * (1 - a);
}

// One pixel of the icon in a 0..1 square: an olive tile, a sand horizon, a watchtower and a
// crosshair, all soft-edged so small sizes stay readable. A maskable icon (the web's) fills the
// whole square and keeps the art inside the middle 80%, which the launcher may crop to.
Rgba IconPixel(float u, float v, float px, bool maskable) {
  Rgba c{0, 0, 0, 0};
  if (maskable) {
    u = 0.5f + (u - 0.5f) / 0.8f;
    v = 0.5f + (v - 0.5f) / 0.8f;
    px /= 0.8f;
  }
  float tile = maskable ? -1e9f : RoundedBox(u, v, 0.5f, 0.5f, 0.46f, 0.46f, 0.1f) / px;
  Rgba olive{0.20f + 0.10f * (1 - v), 0.26f + 0.08f * (1 - v), 0.16f, 1};
  Blend(c, olive, Cover(tile));
  float ground = (v - 0.72f) / px;
  Blend(c, {0.78f, 0.64f, 0.38f, 1}, Cover(-ground) * Cover(tile));
  // The tower: legs, a cabin and a roof.
  float legs = std::min(RoundedBox(u, v, 0.40f, 0.60f, 0.025f, 0.14f, 0.0f),
                        RoundedBox(u, v, 0.60f, 0.60f, 0.025f, 0.14f, 0.0f));
  float cabin = RoundedBox(u, v, 0.5f, 0.40f, 0.15f, 0.08f, 0.01f);
  float roof =
      std::max(std::max(v - 0.32f, 0.20f - v), (std::fabs(u - 0.5f) - (v - 0.20f) * 1.7f) * 0.5f);
  float tower = std::min(std::min(legs, cabin), roof);
  Blend(c, {0.12f, 0.12f, 0.10f, 1}, Cover(tower / px));
  // The crosshair ring and ticks, in signal orange.
  float du = u - 0.5f, dv = v - 0.5f, d = std::sqrt(du * du + dv * dv);
  float ring = std::fabs(d - 0.30f) - 0.022f;
  float ticks = std::min(RoundedBox(u, v, 0.5f, 0.5f, 0.012f, 0.40f, 0.0f),
                         RoundedBox(u, v, 0.5f, 0.5f, 0.40f, 0.012f, 0.0f));
  ticks = std::max(ticks, 0.12f - d);
  Blend(c, {0.98f, 0.52f, 0.12f, 1}, Cover(std::min(ring, ticks) / px) * Cover(tile));
  return c;
}

std::vector<uint8_t> DrawIcon(int size, bool maskable) {
  std::vector<uint8_t> rgba(size_t(size) * size * 4);
  float px = 1.0f / float(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba c = IconPixel((x + 0.5f) * px, (y + 0.5f) * px, px, maskable);
      uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
      // Stored straight (not premultiplied), as PNG expects.
      float a = std::max(c.a, 1e-6f);
      p[0] = uint8_t(std::lround(std::clamp(c.r / a, 0.0f, 1.0f) * 255));
      p[1] = uint8_t(std::lround(std::clamp(c.g / a, 0.0f, 1.0f) * 255));
      p[2] = uint8_t(std::lround(std::clamp(c.b / a, 0.0f, 1.0f) * 255));
      p[3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
  return rgba;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

bool WriteIconPng(const std::string& path, int size, bool maskable) {
  std::vector<uint8_t> rgba = DrawIcon(size, maskable), raw;
  raw.reserve(rgba.size() + size_t(size));
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // no filter
    auto row = rgba.begin() + ptrdiff_t(y) * size * 4;
    raw.insert(raw.end(), row, row + size * 4);
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
  packed.resize(packedSize);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, header;
  PutBe32(header, uint32_t(size));
  PutBe32(header, uint32_t(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
  if (maskable) ++first;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: outpost_icons [--maskable] OUTDIR SIZE...\n");
    return 2;
  }
  std::string dir = argv[first];
  for (int i = first + 1; i < argc; ++i) {
    char* end = nullptr;
    long size = std::strtol(argv[i], &end, 10);
    if (*end || size < 16 || size > 1024) {
      std::fprintf(stderr, "outpost_icons: size \"%s\" must be 16..1024\n", argv[i]);
      return 2;
    }
    std::string path =
        dir + (maskable ? "/outpost-maskable-" : "/outpost-") + std::to_string(size) + ".png";
    if (!WriteIconPng(path, int(size), maskable)) {
      std::fprintf(stderr, "outpost_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
