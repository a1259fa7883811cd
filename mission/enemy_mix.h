// Which kinds of enemy a mission sends, by its place in its mode: the first two missions of a
// mode teach with riflemen, the kinds come in one by one, and the last two are a finale. Mission
// setup hands the row to the level's spawners; nothing writes it.
#pragma once
#include <array>
#include <vector>

#include "core/save_keys.h"
#include "kit/ai/enemy_kind.h"

namespace mission {

// The kinds of a mission position in the order they spawn, repeating; entry position - 1.
extern const std::array<std::vector<kit::ai::EnemyKind>, core::kMissionsPerMode> kEnemyMix;

// The mix of mission 1..30 (every mode uses its positions' rows); riflemen alone outside.
std::vector<kit::ai::EnemyKind> EnemyMixFor(int mission);

}  // namespace mission
