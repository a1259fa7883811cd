/*
 * Stores sight answers in a fixed table, found by hashing the target and both cells and then
 * probing a few neighbouring slots. The target's life token is part of the match, so a reused
 * address does not bring back an old answer.
 */
#include "kit/ai/sight_cache.h"

#include <cmath>
#include <functional>

namespace kit::ai {

namespace {

int CellCoordinate(float v) {
  // Far off (or NaN) all lands in the outermost cell: such a question is still answered.
  if (!(v > -1e6f)) return -1000000;
  return v < 1e6f ? int(std::floor(v)) : 1000000;
}

}  // namespace

glm::ivec3 SightCache::CellOf(glm::vec3 p, float cellSize, glm::vec3 origin) {
  float s = cellSize > 0.f ? cellSize : 1.f;
  glm::vec3 d = p - origin;
  // Only x and z are scaled: with cells of 2, an offset of (5, 1.7, -1) gives (2, 1, -1).
  return {CellCoordinate(d.x / s), CellCoordinate(d.y), CellCoordinate(d.z / s)};
}

SightCache::Entry& SightCache::Slot(const Key& key, const engine::LifeToken* life, int64_t frame) {
  size_t h = std::hash<const void*>()(key.target);
  for (int v : {key.eyeCell.x, key.eyeCell.y, key.eyeCell.z, key.targetCell.x, key.targetCell.y,
                key.targetCell.z})
    h = h * 1000003u ^ size_t(uint32_t(v));
  Entry* spare = nullptr;
  bool spareFree = false;
  for (size_t i = 0; i < kProbe; ++i) {
    Entry& e = entries_[(h + i) % kSlots];
    if (e.used && e.key == key && e.life.get() == life) return e;
    // The first free slot is kept, but probing goes on because the match may lie farther along.
    if (spareFree) continue;
    const bool free = !e.used || !Fresh(e, frame);
    if (free || !spare || e.madeAt < spare->madeAt) spare = &e, spareFree = free;
  }
  return *spare;
}

void SightCache::Clear() {
  entries_.fill(Entry{});
  looked_ = 0;
}

SightCache& SightCache::Shared() {
  static SightCache cache;
  return cache;
}

}  // namespace kit::ai
