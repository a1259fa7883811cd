// Deterministic noise for the content generators: textures and sounds call these, nothing
// else does. Everything is a pure function of its arguments, so content is identical every run.
#pragma once
#include <cstdint>

namespace content::noise {

// Well-mixed 32-bit hash of up to three integers and a seed.
inline uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ uint32_t(x) * 0x85EBCA6Bu;
  h ^= uint32_t(y) * 0xC2B2AE35u;
  h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
  h ^= uint32_t(z) * 0x27D4EB2Fu;
  h = (h ^ (h >> 12)) * 0x297A2D39u;
  return h ^ (h >> 15);
}

// Hash mapped to [0, 1).
inline float Hash01(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  return float(Hash(x, y, z, seed) >> 8) * (1.f / 16777216.f);
}

// `v` brought into 0..period-1, wrapping both ways (period > 0).
inline int Wrap(int v, int period) {
  // Lattice coordinates are almost always within one period of the range: skip the division.
  if (v >= 0 && v < period) return v;
  if (v >= period && v < 2 * period) return v - period;
  if (v < 0 && v >= -period) return v + period;
  int m = v % period;
  return m < 0 ? m + period : m;
}

// Smooth value noise in [0, 1) on a lattice that repeats every periodX by periodY cells;
// x and y are in lattice cells.
inline float Value(float x, float y, int periodX, int periodY, uint32_t seed) {
  int ix = int(x), iy = int(y);  // floor without a library call
  ix -= float(ix) > x;
  iy -= float(iy) > y;
  float tx = x - float(ix), ty = y - float(iy);
  tx = tx * tx * (3.f - 2.f * tx);
  ty = ty * ty * (3.f - 2.f * ty);
  int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
  int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
  float a = Hash01(x0, y0, 0, seed), b = Hash01(x1, y0, 0, seed);
  float c = Hash01(x0, y1, 0, seed), d = Hash01(x1, y1, 0, seed);
  float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

// Fractal noise in [0, 1] over texture coordinates u, v in [0, 1): it repeats seamlessly at
// the texture's edges because every octave's period is a whole number of cells.
inline float Fbm(float u, float v, int periodX, int periodY, int octaves, uint32_t seed) {
  float sum = 0.f, amp = 1.f, total = 0.f;
  for (int o = 0; o < octaves; ++o) {
    int px = periodX << o, py = periodY << o;
    sum += amp * Value(u * float(px), v * float(py), px, py, seed + uint32_t(o) * 7919u);
    total += amp;
    amp *= 0.5f;
  }
  return sum / total;
}

// Small fast generator for sample noise (xorshift), seeded per clip.
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed ? seed : 0x1234567u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Uniform in [-1, 1).
  float Signed() { return float(Next() >> 8) * (2.f / 16777216.f) - 1.f; }
  // Uniform in [0, 1).
  float Unit() { return float(Next() >> 8) * (1.f / 16777216.f); }
};

}  // namespace content::noise
