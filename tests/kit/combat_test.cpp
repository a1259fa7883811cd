// The player character, its weapons and the enemies' bodies, through the kit's real paths:
// input, rays through the physics world, hooks.
#include <algorithm>

#include "engine/audio.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

int Played(const std::vector<engine::AudioMixer::PlayRecord>& log, const std::string& clip) {
  return int(std::count_if(log.begin(), log.end(), [&](auto& r) { return r.clip == clip; }));
}

class CombatTest : public KitTest {
 protected:
  // A floor, the player at the origin facing -Z with `carried` slots, one frame run.
  kit::PlayerCharacter* MakePlayer(std::vector<int> carried = {1}) {
    if (!world) {
      MakeWorld();
      Floor();
    }
    player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
    list = player->weapons();
    for (int s : carried) list->carried[s] = true;
    Frames(2);
    engine::Audio::Mixer().TakePlayLog();
    return player;
  }
  kit::Weapon* InHand() { return list->current(); }
  kit::PlayerCharacter* player = nullptr;
  kit::WeaponList* list = nullptr;
};

TEST_F(CombatTest, DamageIntakeRunsTheHookThenFeedbackAndDeathOnce) {
  MakePlayer();
  player->TakeDamage(30.f);
  EXPECT_FLOAT_EQ(player->hitPoints, 70.f);
  player->invulnerable = true;
  player->TakeDamage(30.f);
  EXPECT_FLOAT_EQ(player->hitPoints, 70.f);
  player->invulnerable = false;
  player->TakeDamage(69.5f);  // 0.5 left: below 1 is dead
  EXPECT_TRUE(player->dead());
  EXPECT_FALSE(player->movementEnabled);
  EXPECT_FALSE(player->sprinting());
  EXPECT_EQ(hooks.count("damage"), 3);
  EXPECT_EQ(hooks.count("playerDeath"), 1);
  auto log = engine::Audio::Mixer().TakePlayLog();
  EXPECT_EQ(Played(log, "sfx/hit"), 3);
  EXPECT_EQ(Played(log, "sfx/death"), 1);
  // After death nothing reaches the hook, nothing changes, no second death.
  kit::DealDamageToPlayer(player, 50.f, {0.f, 0.f, -5.f});
  EXPECT_FLOAT_EQ(player->hitPoints, 0.5f);
  EXPECT_EQ(hooks.count("damage"), 3);
  EXPECT_EQ(hooks.count("playerDeath"), 1);
  // A dead player does not walk.
  glm::vec3 at = player->transform().position();
  Frames(30, {}, {{"Vertical", 1.f}});
  EXPECT_NEAR(glm::distance(player->transform().position(), at), 0.f, 0.01f);
}

TEST_F(CombatTest, SlowMotionEndsByItselfAndNeverOverridesAStoppedGame) {
  MakePlayer();
  player->StartSlowMotion();
  EXPECT_NEAR(engine::Time::timeScale, 0.3, 1e-6);
  Seconds(1.4);
  EXPECT_NEAR(engine::Time::timeScale, 0.3, 1e-6);
  Seconds(0.2);  // 1.5 s of real time have passed
  EXPECT_DOUBLE_EQ(engine::Time::timeScale, 1.0);

  // A panel stops play during the slow motion: its end leaves the 0 alone.
  player->StartSlowMotion();
  engine::Time::timeScale = 0;
  Seconds(2.0);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale, 0.0);
  EXPECT_FALSE(player->slowMotionActive());
  // Nor does a new slow motion start over it.
  player->StartSlowMotion();
  EXPECT_DOUBLE_EQ(engine::Time::timeScale, 0.0);

  // Death ends it at once.
  engine::Time::timeScale = 1;
  player->StartSlowMotion();
  player->TakeDamage(500.f);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale, 1.0);
}

TEST_F(CombatTest, WalkingSprintingFootstepsAndWalls) {
  MakePlayer();
  Frames(60, {}, {{"Vertical", 1.f}});
  float walked = -player->transform().position().z;
  EXPECT_NEAR(walked, 4.f, 0.3f);
  EXPECT_GE(Played(engine::Audio::Mixer().TakePlayLog(), "sfx/footstep"), 1);
  Frames(60, {"Sprint"}, {{"Vertical", 1.f}});
  EXPECT_NEAR(-player->transform().position().z - walked, 7.f, 0.4f);
  // Turning with the look axis, then walking into a wall never passes it.
  Box("Wall", {0.f, 1.5f, -20.f}, {10.f, 3.f, 0.5f});
  engine::WakeNewObjects();
  Frames(300, {"Sprint"}, {{"Vertical", 1.f}});
  EXPECT_GT(player->transform().position().z, -20.f + 0.25f);
  Frames(1, {}, {{"Mouse X", 45.f}});  // 2 degrees per unit: a right turn of 90
  EXPECT_NEAR(player->aimDirection().x, 1.f, 1e-3f);
}

TEST_F(CombatTest, ClimbZonesLiftThePlayerOnlyWhileEnabled) {
  MakeWorld();
  Floor();
  Box("Cliff", {0.f, 3.f, -3.f}, {6.f, 6.f, 2.f});
  auto* zoneObj = GameObject::Create("ClimbZone");
  zoneObj->transform().SetPosition({0.f, 3.f, -1.6f});
  auto* zone = zoneObj->AddComponent<kit::ClimbZone>();
  zone->SetBox({2.f, 6.2f, 1.2f});
  zone->SetEnabled(false);
  MakePlayer();
  Frames(90, {}, {{"Vertical", 1.f}});
  EXPECT_LT(player->transform().position().y, 0.1f);
  zone->SetEnabled(true);
  Frames(120, {}, {{"Vertical", 1.f}});
  EXPECT_GT(player->transform().position().y, 2.f);
}

TEST_F(CombatTest, ListSetUpRunsItsHookBeforeWeaponsAndDrawsTheFirstCarried) {
  MakePlayer({4, 9});
  ASSERT_FALSE(hooks.calls.empty());
  EXPECT_EQ(hooks.calls.front(), "list");
  EXPECT_EQ(hooks.count("weapon:M1911"), 1);
  EXPECT_EQ(hooks.count("weapon:MSR"), 1);
  EXPECT_EQ(hooks.count("weapon:Hands"), 1);
  EXPECT_EQ(list->selectedSlot(), 4);
  EXPECT_EQ(InHand()->gameObject()->name(), "Shotgun");
  EXPECT_TRUE(InHand()->ready());
  // Only carried slots can be drawn: 3 is not carried, 9 is.
  Press("Weapon3");
  EXPECT_EQ(list->selectedSlot(), 4);
  Press("Weapon9");
  EXPECT_EQ(list->selectedSlot(), 9);
  Seconds(1.0);
  EXPECT_TRUE(list->slots[9]->ready());
  EXPECT_FALSE(list->slots[4]->gameObject()->activeSelf());
  // The wheel goes round the carried slots and bare hands: 9 -> 0 -> 4.
  Press("NextWeapon");
  EXPECT_EQ(list->selectedSlot(), 0);
  Press("NextWeapon");
  EXPECT_EQ(list->selectedSlot(), 4);
  Press("PrevWeapon");
  EXPECT_EQ(list->selectedSlot(), 0);
}

TEST_F(CombatTest, AHookThatDrawsASlotDecidesTheWeaponInHand) {
  hooks.onList = [](kit::WeaponList& l) {
    l.carried[7] = true;
    l.Draw(7);
  };
  MakePlayer({1});
  EXPECT_EQ(list->selectedSlot(), 7);
  EXPECT_TRUE(list->carried[1]);
}

TEST_F(CombatTest, FiringEmptiesTheMagazineAndReloadRefillsItInTime) {
  MakePlayer({1});
  kit::Weapon* w = InHand();
  w->roundsLoaded = 2;
  EXPECT_TRUE(w->Fire());
  Seconds(0.3);
  EXPECT_TRUE(w->Fire());
  EXPECT_EQ(w->roundsLoaded, 0);
  EXPECT_FALSE(w->reloading()) << "not while the last shot's recoil is on";
  int reserve = w->reserveAmmo;
  // The emptied magazine starts its reload by itself, without another pull of the trigger.
  Seconds(0.3);
  EXPECT_TRUE(w->reloading());
  EXPECT_EQ(hooks.count("reload"), 1);
  Seconds(w->reloadTime - 0.2);  // it began a shot's cooldown (0.25 s) after the last round
  EXPECT_EQ(w->roundsLoaded, 0);
  Seconds(0.2);
  EXPECT_EQ(w->roundsLoaded, w->magazineSize);
  EXPECT_EQ(w->reserveAmmo, reserve - w->magazineSize);
  auto log = engine::Audio::Mixer().TakePlayLog();
  EXPECT_EQ(Played(log, "sfx/shot_pistol"), 2);
  EXPECT_EQ(Played(log, "sfx/reload"), 1);
  // Without it, an empty magazine clicks at a pull and starts the reload then.
  w->autoReload = false;
  w->roundsLoaded = 0;
  Seconds(1.0);
  EXPECT_FALSE(w->reloading());
  EXPECT_FALSE(w->Fire());
  EXPECT_TRUE(w->reloading());
  Seconds(2.0);
  log = engine::Audio::Mixer().TakePlayLog();
  EXPECT_EQ(Played(log, "sfx/empty"), 1);
  EXPECT_EQ(Played(log, "sfx/reload"), 1);
  EXPECT_EQ(hooks.count("reload"), 2);
  w->autoReload = true;
  // A full magazine, a melee swing or a weapon put away: no reload, no hook.
  EXPECT_FALSE(w->Reload());
  w->roundsLoaded = 3;
  ASSERT_TRUE(w->Melee());
  EXPECT_FALSE(w->Reload());
  Seconds(1.0);
  w->roundsPerReload = 2;  // one reload puts in at most roundsPerReload
  EXPECT_TRUE(w->Reload());
  Seconds(2.0);
  EXPECT_EQ(w->roundsLoaded, 5);
  list->Draw(0);
  Frames(2);
  EXPECT_FALSE(w->Reload());
  EXPECT_EQ(hooks.count("reload"), 3);
}

TEST_F(CombatTest, BurstModeFiresThreeRoundsPerPullOnlyWhenAvailable) {
  MakePlayer({5});
  kit::Weapon* w = InHand();
  ASSERT_EQ(w->gameObject()->name(), "M4");
  Press("BurstMode");
  EXPECT_FALSE(w->burstMode);  // not bought
  w->burstAvailable = true;
  Press("BurstMode");
  EXPECT_TRUE(w->burstMode);
  int before = w->roundsLoaded;
  Press("Fire1");
  Seconds(0.5);
  EXPECT_EQ(before - w->roundsLoaded, 3);
  EXPECT_EQ(w->shotsFired(), 3);
}

TEST_F(CombatTest, WhilePausedTheTriggerWheelAndLookDoNothing) {
  MakePlayer({1, 5});
  kit::Weapon* w = InHand();
  int rounds = w->roundsLoaded;
  float yaw = player->yaw();
  engine::Time::timeScale = 0;  // a panel stopped play
  Frames(3, {"Fire1", "NextWeapon"}, {{"Mouse X", 10.f}, {"Vertical", 1.f}});
  EXPECT_EQ(w->roundsLoaded, rounds);
  EXPECT_EQ(list->selectedSlot(), 1);
  EXPECT_FLOAT_EQ(player->yaw(), yaw);
  EXPECT_NEAR(player->transform().position().z, 0.f, 1e-4f);
  engine::Time::timeScale = 1;
  Frames(1);  // released
  Press("Fire1");
  EXPECT_EQ(w->roundsLoaded, rounds - 1);
}

TEST_F(CombatTest, EveryStockWeaponHasItsOwnModelAndSoundClass) {
  MakePlayer();
  std::vector<size_t> sizes;
  for (int s = 1; s <= 12; ++s) {
    kit::Weapon* w = list->slots[s];
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gameObject()->name(), kit::StockWeapons()[s - 1].name);
    auto* r = w->model()->GetComponent<engine::Renderer>();
    ASSERT_NE(r, nullptr);
    sizes.push_back(r->mesh->vertices.size() * 1000 + size_t(r->mesh->boundsMax.z * 100) +
                    size_t(-r->mesh->boundsMin.z * 1000));
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(std::unique(sizes.begin(), sizes.end()), sizes.end());
  EXPECT_GT(list->slots[4]->pellets, 1);     // the shotgun
  EXPECT_GT(list->slots[12]->zoomFov, 0.f);  // a sniper rifle zooms
  EXPECT_EQ(list->slots[12]->shotClip->name, "sfx/shot_sniper");
}

class EnemyTest : public CombatTest {
 protected:
  kit::Enemy* Spawn(glm::vec3 at) {
    kit::Enemy* e = kit::CreateEnemy(nullptr, at);
    Frames(2);
    return e;
  }
  void ShootAt(glm::vec3 point) {
    player->LookAt(point);
    kit::Weapon* w = InHand();
    w->spread = 0.f;
    w->recoil = 0.f;
    w->roundsLoaded = w->magazineSize;
    Seconds(1.0);  // ready to fire again
    ASSERT_TRUE(w->Fire());
  }
};

TEST_F(EnemyTest, CreationHookSeesTheBodyBeforeTheKitsOwnSetUp) {
  MakePlayer();
  kit::Enemy* e = Spawn({0.f, 0.f, -10.f});
  EXPECT_EQ(hooks.count("enemy"), 1);
  EXPECT_GE(hooks.firstChildMaterials, 3);
  EXPECT_NE(e->toukui, nullptr);
  ASSERT_NE(e->head(), nullptr);
  EXPECT_EQ(e->parts.size(), 6u);
  EXPECT_TRUE(e->reportKill);
  EXPECT_TRUE(e->alive());
}

TEST_F(EnemyTest, AShotToTheHeadKillsRagdollsAndKeepsTheBody) {
  MakePlayer({1});
  InHand()->damage = 30;  // × 4 on the head
  kit::Enemy* e = Spawn({0.f, 0.f, -10.f});
  ShootAt(e->head()->transform().position());
  EXPECT_TRUE(e->dead());
  EXPECT_TRUE(e->ragdolled());
  EXPECT_FLOAT_EQ(e->hitPoints, -20.f);
  EXPECT_EQ(hooks.count("headshot"), 1);
  EXPECT_TRUE(hooks.lastHit.byPlayer);
  EXPECT_FALSE(hooks.lastHit.explosion);
  EXPECT_FLOAT_EQ(hooks.lastHit.hitPointsBefore, 100.f);
  EXPECT_NEAR(glm::distance(hooks.lastHit.attackerPosition, player->eyePosition()), 0.f, 1e-4f);
  EXPECT_EQ(hooks.count("enemyDeath"), 1);
  EXPECT_TRUE(e->head()->headshotCounted);
  EXPECT_EQ(Played(engine::Audio::Mixer().TakePlayLog(), "sfx/headshot"), 1);
  EXPECT_TRUE(player->slowMotionActive());
  // The body falls to the floor and stays in the scene.
  float torsoBefore = e->gameObject()->FindChild("Body")->transform().position().y;
  Seconds(3.0);
  EXPECT_LT(e->gameObject()->FindChild("Body")->transform().position().y, torsoBefore - 0.4f);
  EXPECT_FALSE(e->gameObject()->destroyed());
  // A second hit on the corpse's head: the hook hears it but it is no killing hit.
  ShootAt(e->head()->transform().position());
  EXPECT_EQ(hooks.count("headshot"), 2);
  EXPECT_EQ(hooks.count("enemyDeath"), 1);
  EXPECT_EQ(Played(engine::Audio::Mixer().TakePlayLog(), "sfx/headshot"), 0);
}

TEST_F(EnemyTest, BodyPartsScaleThePlayersDamage) {
  MakePlayer({1});
  InHand()->damage = 20;
  kit::Enemy* e = Spawn({0.f, 0.f, -8.f});
  ShootAt(e->gameObject()->FindChild("Body")->transform().position());
  EXPECT_FLOAT_EQ(e->hitPoints, 80.f);
  ShootAt(e->gameObject()->FindChild("LeftLeg")->transform().position() -
          glm::vec3(0.f, 0.3f, 0.f));
  EXPECT_FLOAT_EQ(e->hitPoints, 68.f);
  EXPECT_EQ(hooks.count("headshot"), 2);  // after every part hit
  EXPECT_EQ(hooks.count("enemyDeath"), 0);
  // A hit not by the player takes no multiplier.
  kit::HitInfo byOther;
  byOther.byPlayer = false;
  e->TakeHit(e->head(), 10.f, byOther);
  EXPECT_FLOAT_EQ(e->hitPoints, 58.f);
}

TEST_F(EnemyTest, EnemiesWalkTurnAndShootThePlayerUnlessAWallIsInTheWay) {
  MakePlayer();
  kit::Enemy* e = Spawn({0.f, 0.f, -12.f});
  for (int i = 0; i < 240 && !e->MoveToward({0.f, 0.f, -6.f}); ++i) Frames(1);
  EXPECT_NEAR(e->position().z, -6.f, 0.35f);
  EXPECT_NEAR(e->position().y, 0.f, 0.05f);
  for (int i = 0; i < 60; ++i) {
    e->FaceToward(player->transform().position());
    Frames(1);
  }
  EXPECT_GT(glm::dot(e->transform().forward(), glm::vec3(0.f, 0.f, 1.f)), 0.99f);
  e->SetPose(kit::EnemyPose::Aim);
  Frames(1);
  EXPECT_TRUE(e->CanSee(player->eyePosition()));
  EXPECT_TRUE(e->FireAt(player->eyePosition() - glm::vec3(0.f, 0.4f, 0.f), 12.f));
  EXPECT_FLOAT_EQ(player->hitPoints, 88.f);
  Box("Wall", {0.f, 1.5f, -3.f}, {6.f, 3.f, 0.3f});
  engine::WakeNewObjects();
  EXPECT_FALSE(e->CanSee(player->eyePosition()));
  EXPECT_FALSE(e->FireAt(player->eyePosition(), 12.f));
  EXPECT_FLOAT_EQ(player->hitPoints, 88.f);
  // A dead enemy does nothing any more.
  e->TakeHit(nullptr, 500.f, {});
  EXPECT_FALSE(e->MoveToward({0.f, 0.f, 0.f}));
  EXPECT_FALSE(e->FireAt(player->eyePosition(), 12.f));
}

}  // namespace
}  // namespace kit_test

namespace kit_test {
namespace {

TEST_F(CombatTest, LookTurnsBySideAndUpSensitivityInvertedOnAskAndSlowerInASight) {
  MakePlayer();
  player->sensitivity = 3.f;
  player->sensitivityVertical = 1.f;
  player->aimSensitivity = 0.5f;
  struct Case {
    bool invert;
    float zoomFov;
    float wantYaw, wantPitch;  // change after one frame of Mouse X = 1, Mouse Y = 2
  } cases[] = {
      {false, 0.f, -3.f, 2.f},
      {true, 0.f, -3.f, -2.f},
      // A sight at 30 of 60 degrees turns half as far again, and aiming keeps half of that.
      {false, 30.f, -0.75f, 0.5f},
  };
  for (const Case& c : cases) {
    player->invertLook = c.invert;
    player->SetZoom(c.zoomFov);
    player->SetLook(90.f, 0.f);
    Frames(1, {}, {{"Mouse X", 1.f}, {"Mouse Y", 2.f}});
    EXPECT_NEAR(player->yaw() - 90.f, c.wantYaw, 1e-3) << c.invert << " " << c.zoomFov;
    EXPECT_NEAR(player->pitch(), c.wantPitch, 1e-3) << c.invert << " " << c.zoomFov;
  }
}

}  // namespace
}  // namespace kit_test
