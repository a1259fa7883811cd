/*
 * Saves RGBA pixels as an RGB PNG, dropping alpha and using no compression library. WritePng
 * checks the buffer size, has EncodePng build the whole file in memory, then writes it out in one
 * go. EncodePng wraps the scanlines in uncompressed zlib blocks closed by an Adler-32 sum, and
 * splits that stream into chunks that each carry their own CRC-32.
 */
#include "platform/sdl/screenshot.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::sdl {
namespace {

const std::array<uint32_t, 256>& CrcTable() {
  // Built once, on first use. Each entry is the effect of one byte on the CRC, worked out bit by
  // bit from the low end.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  PutBe32(out, uint32_t(size));
  // The length counts the data alone but the CRC also covers the type, so its start is noted after
  // the length: IHDR has length 13 and a CRC over 17 bytes. An index is kept because inserting can
  // move the buffer.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  PutBe32(out, Crc32(out.data() + start, size + 4));
}

}  // namespace

// The inversions at both ends cancel between calls, so passing one part's result as `crc`
// continues the sum over the next part.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& t = CrcTable();
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size > 0) {
    size_t n = size < 5552 ? size : 5552;  // largest run without overflowing 32 bits
    size -= n;
    while (n--) {
      a += *data++;
      b += a;
    }
    // Reducing once per run instead of per byte gives the same sum.
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

// Expects positive sizes and width * height * 4 bytes at `rgba`; WritePng checks this before
// calling.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba) {
  // Raw scanlines: filter byte 0, then RGB.
  size_t rowBytes = size_t(width) * 3 + 1;
  std::vector<uint8_t> raw(rowBytes * height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = raw.data() + rowBytes * y;
    row[0] = 0;
    const uint8_t* src = rgba + size_t(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      row[1 + x * 3] = src[x * 4];
      row[2 + x * 3] = src[x * 4 + 1];
      row[3 + x * 3] = src[x * 4 + 2];
    }
  }

  // zlib stream of stored blocks, at most 65535 bytes each.
  std::vector<uint8_t> z;
  // Five header bytes per full block; the 16 covers the last block's header, the two stream bytes
  // and the four-byte sum.
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  z.push_back(0x78);
  z.push_back(0x01);
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    // 100000 bytes make a block of 65535 with flag 0 and one of 34465 with flag 1.
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length and its complement go low byte first: 300 is written as 2C 01 D3 FE.
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // The sum covers the raw scanlines, not the block headers, and goes high byte first.
  PutBe32(z, Adler32(raw.data(), raw.size()));

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, uint32_t(width));
  PutBe32(ihdr, uint32_t(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  PutChunk(png, "IHDR", ihdr.data(), ihdr.size());
  // Split the data into chunks of 1 MiB: readers handle any size, but small chunks are kinder.
  for (size_t off = 0; off < z.size(); off += 1 << 20)
    PutChunk(png, "IDAT", z.data() + off, std::min<size_t>(1 << 20, z.size() - off));
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
    error = "no pixels to write";
    return false;
  }
  std::vector<uint8_t> png = EncodePng(width, height, rgba.data());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose comes first in the condition so that it runs even after a failed write. Buffered bytes
  // may only reach the disk here, so its result counts too.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace platform::sdl
