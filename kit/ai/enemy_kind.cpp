#include "kit/ai/enemy_kind.h"

#include <algorithm>

namespace kit::ai {

namespace {
constexpr bool RowsInOrder() {
  for (int i = 0; i < kEnemyKindCount; ++i)
    if (int(kEnemyKinds[size_t(i)].kind) != i) return false;
  return true;
}
}  // namespace
static_assert(RowsInOrder(), "one row per kind, in the order of EnemyKind");

const EnemyKindRow& KindRow(EnemyKind kind) {
  return kEnemyKinds[size_t(std::clamp(int(kind), 0, kEnemyKindCount - 1))];
}

Difficulty ForKind(const Difficulty& level, EnemyKind kind) {
  const EnemyKindRow& k = KindRow(kind);
  Difficulty d = level;
  d.hitPoints *= k.hitPoints;
  d.moveSpeed *= k.moveSpeed;
  d.accuracy = std::min(d.accuracy * k.accuracy, 0.95f);
  d.damage *= k.damage;
  d.sightRange *= k.sightRange;
  if (k.burstRounds > 0) d.burstRounds = k.burstRounds;
  d.burstPause *= k.burstPause;
  return d;
}

}  // namespace kit::ai
