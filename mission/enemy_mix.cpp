#include "mission/enemy_mix.h"

namespace mission {

namespace {
constexpr auto R = kit::ai::EnemyKind::Rifleman;
constexpr auto U = kit::ai::EnemyKind::Rusher;
constexpr auto H = kit::ai::EnemyKind::Heavy;
constexpr auto M = kit::ai::EnemyKind::Marksman;
}  // namespace

const std::array<std::vector<kit::ai::EnemyKind>, core::kMissionsPerMode> kEnemyMix = {{
    {R},                       // 1: riflemen, to learn the fight
    {R},                       // 2
    {R, R, U},                 // 3: rushers come in
    {R, U, R, R},              // 4
    {R, H, R, U},              // 5: a heavy
    {R, U, M, R},              // 6: a marksman
    {R, H, U, M, R},           // 7
    {U, R, M, H, R},           // 8
    {H, R, M, U, R, H},        // 9: the finale, heavier
    {H, M, U, R, H, M, U, R},  // 10
}};

std::vector<kit::ai::EnemyKind> EnemyMixFor(int mission) {
  if (mission < 1 || mission > core::kMissionCount) return {R};
  return kEnemyMix[size_t(core::PositionInMode(mission) - 1)];
}

}  // namespace mission
