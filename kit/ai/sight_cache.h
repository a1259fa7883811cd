// Sight lines shared between enemies. Enemy behaviour asks the cache rather than the physics
// world: enemies whose eyes are in one cell, looking at one target in one cell, get one answer,
// found once, while it is fresh. It holds answers only; the looking is the caller's. Used on
// the main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/object.h"

namespace kit::ai {

class SightCache {
 public:
  // How long an answer is handed out again, in frames: one sight-check period of an enemy.
  static constexpr int64_t kFreshFrames = 6;

  // One question: from eyes in `eyeCell` to `target` with its eyes in `targetCell`.
  struct Key {
    const engine::Component* target = nullptr;
    glm::ivec3 eyeCell{0}, targetCell{0};
    bool operator==(const Key&) const = default;
  };
  // The cell of a world point: `cellSize` across on the ground and one unit high, counted from
  // `origin` (a walk grid's cells when given its size and origin).
  static glm::ivec3 CellOf(glm::vec3 world, float cellSize, glm::vec3 origin = glm::vec3(0.f));

  // look() for `key`, or the answer look() gave for the same key less than kFreshFrames before
  // `frame`. A frame earlier than the answer's (a new mission), or a target made anew at the
  // same address, finds anew.
  template <class Look>
  bool Find(const Key& key, int64_t frame, Look&& look) {
    const engine::LifeToken* life = key.target ? key.target->lifeToken().get() : nullptr;
    Entry& e = Slot(key, life, frame);
    if (!(e.used && e.key == key && e.life.get() == life && Fresh(e, frame))) {
      e.used = true;
      e.key = key;
      e.life = key.target ? key.target->lifeToken() : nullptr;
      e.madeAt = frame;
      e.clear = bool(look());
      ++looked_;
    }
    return e.clear;
  }
  // Looks made (answers not handed out again) since the cache was made or cleared.
  int looked() const { return looked_; }
  // Forgets every answer.
  void Clear();
  // The cache enemy behaviour shares.
  static SightCache& Shared();

 private:
  struct Entry {
    bool used = false;
    Key key;
    // Held, so that no later target's token can share its address.
    std::shared_ptr<engine::LifeToken> life;
    int64_t madeAt = 0;
    bool clear = false;
  };
  static bool Fresh(const Entry& e, int64_t frame) {
    return frame >= e.madeAt && frame - e.madeAt < kFreshFrames && (!e.life || e.life->alive);
  }
  // The key's own slot, else a free or stale one near it, else the oldest near it.
  Entry& Slot(const Key& key, const engine::LifeToken* life, int64_t frame);
  static constexpr size_t kSlots = 512, kProbe = 8;
  std::array<Entry, kSlots> entries_{};
  int looked_ = 0;
};

}  // namespace kit::ai
