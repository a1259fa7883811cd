#include "mission/kit_rules.h"

#include <glm/glm.hpp>

#include "core/save_keys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "kit/enemy.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "mission/game_manager.h"

namespace mission {

using engine::Prefs;

// "M1911" and "Shotgun" follow tables of their own in the same shape as the ten others; the
// shotgun's damage is per pellet.
const std::array<WeaponUpgradeTable, 12> kWeaponUpgrades = {{
    {"M1911", {35, 40, 50, 60, 75}, {8, 9, 10, 12, 14}, {40, 45, 50, 55, 60}},
    {"MP5", {30, 40, 80, 100, 120}, {20, 25, 30, 35, 40}, {50, 60, 65, 70, 80}},
    {"AK47", {50, 80, 100, 150, 180}, {20, 25, 30, 35, 40}, {60, 70, 80, 90, 100}},
    {"Shotgun", {18, 22, 26, 30, 35}, {6, 7, 8, 9, 10}, {25, 28, 32, 36, 40}},
    {"M4", {120, 150, 180, 200, 220}, {20, 25, 30, 35, 40}, {65, 75, 90, 100, 110}},
    {"C46", {150, 180, 200, 230, 250}, {20, 25, 30, 35, 40}, {75, 85, 95, 110, 120}},
    {"MK16", {200, 210, 240, 260, 300}, {20, 25, 30, 35, 40}, {100, 110, 130, 140, 150}},
    {"AS50", {80, 100, 120, 130, 150}, {1, 2, 3, 4, 5}, {200, 250, 300, 320, 350}},
    {"S32A", {100, 120, 150, 180, 200}, {1, 2, 3, 4, 5}, {200, 250, 300, 350, 400}},
    {"KSR29", {130, 150, 200, 250, 300}, {1, 2, 3, 4, 5}, {200, 250, 300, 400, 500}},
    {"DragonOv", {250, 300, 350, 400, 450}, {1, 2, 3, 4, 5}, {350, 400, 450, 500, 600}},
    {"MSR", {200, 300, 400, 500, 600}, {1, 2, 3, 4, 5}, {450, 500, 600, 750, 800}},
}};

const WeaponUpgradeTable* FindUpgradeTable(std::string_view weaponName) {
  for (const auto& t : kWeaponUpgrades)
    if (t.weapon == weaponName) return &t;
  return nullptr;
}

namespace {

// A stat level the upgrade panel can sell; anything else keeps the configured value.
bool ValidLevel(int level) {
  return level >= 1 && level <= 5;
}

KitRules& Rules() {
  static KitRules rules;
  return rules;
}

}  // namespace

void InstallKitRules() {
  kit::InstallHooks(&Rules());
}

void KitRules::OnPlayerDamageIntake(kit::PlayerCharacter& player, float damage) {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) {
    KitHooks::OnPlayerDamageIntake(player, damage);
    return;
  }
  if (player.shieldPoints <= 0.f) gm->isShieldOn = false;
  if (!player.invulnerable && !gm->isShieldOn) player.hitPoints -= damage;
  if (gm->isShieldOn) {
    player.shieldPoints -= 2.f * damage;
    gm->UpdateShieldHealth(player.shieldPoints);
  }
  gm->UpdatePlayerHealth(player.hitPoints);
}

void KitRules::OnPlayerDeath(kit::PlayerCharacter& player) {
  if (GameManager* gm = GameManager::Instance.get()) player.StartSequence(gm->ShowLevelFail());
}

engine::Sequence KillReport(kit::Enemy* enemy) {
  if (!enemy->reportKill) {
    co_await engine::NextFrame();
    co_return;
  }
  enemy->reportKill = false;
  co_await engine::Wait(0.5);
  if (GameManager* gm = GameManager::Instance.get()) gm->OnEnemyKilled();
}

void KitRules::OnEnemyDeath(kit::Enemy& enemy) {
  enemy.StartSequence(KillReport(&enemy));
}

bool KitRules::OnHeadshotKill(const kit::PartHit& hit) {
  kit::BodyPart* part = hit.part;
  if (!part || !hit.byPlayer || !part->isHead() || part->headshotCounted) return false;
  // Only the hit that takes the enemy from alive to dead: a corpse's head pays nothing.
  if (!(hit.hitPointsBefore > 0.f && hit.hitPointsAfter <= 0.f)) return false;
  if (!(glm::distance(part->transform().position(), hit.attackerPosition) < kHeadshotRange))
    return false;
  if (hit.explosion) return false;
  part->headshotCounted = true;
  if (GameManager* gm = GameManager::Instance.get())
    gm->headShots = engine::SaturatingAdd(gm->headShots, 1);
  return true;
}

void KitRules::OnWeaponListSetUp(kit::WeaponList& list) {
  int s = Prefs::GetInt(core::keys::kSelectedWeapon);
  int first = Prefs::GetInt(core::EquippedByNumberKey(s)) == 0 ? 1 : s;
  for (int n = 1; n <= 12; ++n)
    if (Prefs::GetInt(core::EquippedByNumberKey(n)) == 1) list.carried[n] = true;
  bool carried = first >= 1 && first <= 12 && list.carried[first];
  if (!carried || !list.Draw(first)) list.Draw(0);
}

void KitRules::OnWeaponSetUp(kit::Weapon& weapon, const std::string& objectName) {
  const WeaponUpgradeTable* t = FindUpgradeTable(objectName);
  if (!t) return;
  int level = Prefs::GetInt(core::StatKey(objectName, core::Stat::Damage));
  if (ValidLevel(level)) weapon.damage = t->damage[level - 1];
  level = Prefs::GetInt(core::StatKey(objectName, core::Stat::Bullets));
  if (ValidLevel(level)) {
    int m = t->magazine[level - 1];
    weapon.magazineSize = weapon.roundsLoaded = weapon.roundsPerReload = m;
  }
  level = Prefs::GetInt(core::StatKey(objectName, core::Stat::Range));
  if (ValidLevel(level)) weapon.range = t->range[level - 1];
  // The bought burst level gives a three-round burst the player can switch to.
  if (Prefs::GetInt(core::StatKey(objectName, core::Stat::Burst)) == 1) {
    weapon.burstAvailable = true;
    weapon.burstCount = 3;
  }
}

void KitRules::OnEnemyCreation(kit::Enemy& enemy) {
  int n = engine::Random::Range(2, 8);
  engine::Log::Write("Rand:" + std::to_string(n));
  auto texture = engine::Resources::LoadTexture("tietu/yifu_0" + std::to_string(n));
  if (!texture) return;  // content missing: the enemy keeps its colours
  const auto& kids = enemy.gameObject()->children();
  if (!kids.empty())
    if (auto* r = kids.front()->GetComponent<engine::Renderer>())
      for (size_t i = 1; i <= 2 && i < r->materials.size(); ++i)
        r->materials[i].mainTexture = texture;
  if (enemy.toukui) enemy.toukui->material().mainTexture = texture;
}

void KitRules::OnWeaponReload(kit::Weapon& weapon) {
  auto* gm = dynamic_cast<GameManager*>(weapon.missionController.get());
  if (!gm) return;
  engine::Log::Write("Reload");
  if (gm->changeView && !gm->changeView->activeSelf()) gm->changeView->SetActive(true);
}

}  // namespace mission
