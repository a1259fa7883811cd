// Screenshots as PNG files. The renderer reads back its last frame and calls WritePng; the
// encoder needs no library: it writes uncompressed ("stored") deflate blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// Encodes RGBA pixels (rows top to bottom) as an 8-bit RGB PNG; alpha is dropped because a
// screenshot is opaque.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba);

// Writes the pixels as a PNG file; false with `error` set when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

// Checksums PNG and zlib use; `crc` continues an earlier value.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

}  // namespace platform::sdl
