// The game's rules at the kit's hooks, through the kit's real paths: hits on the player
// character, shots through the physics world, the weapon list's set-up and reloads.
#include "mission/kit_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "kit/character.h"
#include "kit/enemy.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "mission/edge_climb_trigger_activate.h"
#include "mission/game_manager.h"
#include "tests/support/reset.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using mission::GameManager;

// Runs the mission rules in a small hand-built world: physics, a floor, an optional controller
// with just the bars, panels and label these tests touch, and the kit's own player. SetUp installs
// the rules and Build assembles the world, so saved loadouts and upgrade levels must be written
// between the two. Tests then act through the kit's own calls for damage, firing and reloading,
// step frames at a fixed rate, and compare the kit's state with the controller's counters, bars
// and panels.
class KitRulesTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::SceneManager::Register("Mode-1", [](engine::Scene&) {});
    mission::InstallKitRules();
  }

  // A floor, the mission controller (unless withController is false) and the kit's player.
  void Build(bool withController = true, std::vector<int> presetSlots = {}) {
    GameObject::Create("Physics")->AddComponent<kit::PhysicsWorld>();
    auto* floor = GameObject::Create("Floor");
    // The box is 1 high and centred half a unit down, which puts its top at y = 0, where the
    // player and the enemies are placed.
    floor->transform().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<kit::Collider>()->SetBox({300.f, 1.f, 300.f});
    if (withController) {
      gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
      auto* ui = GameObject::Create("UI");
      gm->healthFillImage = GameObject::Create("health", ui)->AddComponent<engine::Image>();
      gm->shieldHalthFillImage = GameObject::Create("shield", ui)->AddComponent<engine::Image>();
      gm->levelFailPanel = GameObject::Create("levelFailPanel", ui);
      gm->levelFailPanel->SetActive(false);
      gm->changeView = GameObject::Create("changeView", ui);
      gm->changeView->SetActive(false);
      gm->enemyKilledText = GameObject::Create("kills", ui)->AddComponent<engine::Text>();
      // A target far above the one or two kills of a test keeps the mission from completing in the
      // middle of it.
      gm->totalEnemies = 100;
    }
    player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
    list = player->weapons();
    // Preset slots are marked before the first frame, so the loadout rules find them already
    // carried when they run.
    for (int s : presetSlots) list->carried[s] = true;
    if (gm) {
      gm->fpsPlayer = player->gameObject();
      // Slots may be empty. Each weapon gets its own controller reference, which the reload
      // overlay depends on.
      for (kit::Weapon* w : list->slots)
        if (w) w->missionController = gm;
    }
    Frames(2);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0);
  }
  // Adding 0.5 rounds to the nearest frame; plain truncation would lose one whenever the product
  // falls just short of a whole number.
  static void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
  static void Equip(std::vector<int> numbers, int selected) {
    // Call this before Build, which is when the flags and the selection are read. Weapon 3, for
    // example, uses the key "3Equipped".
    for (int n : numbers) Prefs::SetInt(std::to_string(n) + "Equipped", 1);
    Prefs::SetInt("SELECTEDWEAPON", selected);
  }
  kit::Enemy* Spawn(glm::vec3 at) {
    auto* e = kit::CreateEnemy(nullptr, at);
    // Lets the new enemy finish its set-up before a test hits it.
    Frames(2);
    return e;
  }
  // Aims the weapon in hand at a point and fires one round through the physics world.
  void ShootAt(glm::vec3 point) {
    // Removing spread and recoil makes the shot go exactly where the player looks, and at least
    // one round is loaded so that an empty magazine cannot refuse it. Aiming comes after the wait,
    // so nothing that happens meanwhile can shift it. A failed assertion leaves only this helper,
    // not the calling test.
    kit::Weapon* w = list->current();
    ASSERT_NE(w, nullptr);
    w->spread = 0.f;
    w->recoil = 0.f;
    w->roundsLoaded = std::max(w->roundsLoaded, 1);
    Seconds(1.6);  // ready again, slow motion included
    player->LookAt(point);
    ASSERT_TRUE(w->Fire());
  }

  GameManager* gm = nullptr;
  kit::PlayerCharacter* player = nullptr;
  kit::WeaponList* list = nullptr;
};

TEST_F(KitRulesTest, ShieldAbsorbsTwicePerPointAndTurnsOffAtTheNextHit) {
  Build();
  gm->isShieldOn = true;
  player->shieldPoints = 100.f;
  struct Step {
    float shield, hp, shieldBar, healthBar;
    bool on;
  };
  // A hit of 20 takes 40 shield points, so 100 goes to 60, 20 and -20. The third hit is not split:
  // hit points stay whole and the bar stops at 0 although the points are negative. Only the fourth
  // hit finds the shield used up, switches it off and takes hit points from 100 to 80.
  const Step steps[] = {
      {60.f, 100.f, 0.6f, 1.f, true},
      {20.f, 100.f, 0.2f, 1.f, true},
      {-20.f, 100.f, 0.f, 1.f, true},   // absorbed in full, left negative
      {-20.f, 80.f, 0.f, 0.8f, false},  // the shield is off: the hit points pay
  };
  for (const Step& s : steps) {
    kit::DealDamageToPlayer(player, 20.f, {0.f, 0.f, -10.f});
    EXPECT_FLOAT_EQ(player->shieldPoints, s.shield);
    EXPECT_FLOAT_EQ(player->hitPoints, s.hp);
    EXPECT_EQ(gm->isShieldOn, s.on);
    EXPECT_FLOAT_EQ(gm->shieldHalthFillImage->fillAmount(), s.shieldBar);
    EXPECT_FLOAT_EQ(gm->healthFillImage->fillAmount(), s.healthBar);
  }
}

TEST_F(KitRulesTest, InvulnerableStillDrainsTheShieldAndAZeroHitRefreshesBothBars) {
  Build();
  gm->isShieldOn = true;
  player->invulnerable = true;
  kit::DealDamageToPlayer(player, 15.f, {});
  // Twice 15 is taken from the 100 points the shield starts with.
  EXPECT_FLOAT_EQ(player->shieldPoints, 70.f);
  EXPECT_FLOAT_EQ(player->hitPoints, 100.f);
  // Both bars are set to wrong values so that a refresh is visible: a hit of zero changes no
  // points but redraws them as 70/100 and 100/100.
  gm->healthFillImage->SetFillAmount(0.5f);
  gm->shieldHalthFillImage->SetFillAmount(0.5f);
  kit::DealDamageToPlayer(player, 0.f, {});
  EXPECT_FLOAT_EQ(player->shieldPoints, 70.f);
  EXPECT_FLOAT_EQ(gm->shieldHalthFillImage->fillAmount(), 0.7f);
  EXPECT_FLOAT_EQ(gm->healthFillImage->fillAmount(), 1.f);
  // Invulnerable without a shield: nothing is lost.
  gm->isShieldOn = false;
  kit::DealDamageToPlayer(player, 40.f, {});
  EXPECT_FLOAT_EQ(player->hitPoints, 100.f);
}

TEST_F(KitRulesTest, DeathRunsOneFailureAndLaterHitsChangeNothing) {
  Build();
  // Half a hit point is left, yet the player counts as dead, so death does not wait for exactly
  // zero.
  kit::DealDamageToPlayer(player, 99.5f, {});
  EXPECT_TRUE(player->dead());
  // A marker value no hit would produce: if a later hit still redrew the bar, it would be
  // overwritten.
  gm->healthFillImage->SetFillAmount(0.42f);
  for (int i = 0; i < 3; ++i) kit::DealDamageToPlayer(player, 30.f, {});
  EXPECT_FLOAT_EQ(player->hitPoints, 0.5f);
  EXPECT_FLOAT_EQ(gm->healthFillImage->fillAmount(), 0.42f);
  // The two waits bracket the delay: the panel is still hidden after 0.4 seconds and shown by 0.6.
  Seconds(0.4);
  EXPECT_FALSE(gm->levelFailPanel->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(gm->levelFailPanel->activeSelf());
  EXPECT_EQ(Prefs::GetInt("PLAYERDEATH"), 1);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale, 0.0);
  // The failure stopped time. It has to run again here, or a second failure sequence could not
  // advance far enough to be noticed.
  engine::Time::timeScale = 1;
  kit::DealDamageToPlayer(player, 30.f, {});
  Seconds(1.0);
  EXPECT_EQ(Prefs::GetInt("PLAYERDEATH"), 1);
}

TEST_F(KitRulesTest, HeadshotsCountForKillingShotsFromCloserThan15Units) {
  struct Case {
    float distance;  // from the player's eyes to the enemy's head, along the floor
    int headShots;
  };
  // The limit itself is excluded: 14.9 counts and 15 does not.
  const Case cases[] = {{10.f, 1}, {14.9f, 1}, {15.f, 0}, {20.f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Rebuilds the whole fixture for each case. The calls stay paired, because gtest ran SetUp
    // before the body and runs TearDown after it.
    TearDown();
    SetUp();
    Equip({1}, 1);
    Build();
    kit::Enemy* e = Spawn({0.f, 0.f, -c.distance});
    ShootAt(e->head()->transform().position());
    EXPECT_TRUE(e->dead());
    EXPECT_EQ(gm->headShots, c.headShots);
    EXPECT_EQ(e->head()->headshotCounted, c.headShots == 1);
    // A second hit on the same head counts nothing more.
    ShootAt(e->head()->transform().position());
    EXPECT_EQ(gm->headShots, c.headShots);
    Seconds(1.0);
    // Two shots hit this enemy, but only the first killed it, so one kill is reported.
    EXPECT_EQ(gm->enemyKilled, 1);
  }
}

TEST_F(KitRulesTest, ExplosionsBodyShotsAndOthersHitsCountNoHeadshot) {
  Equip({1}, 1);
  Build();
  // Each of the three enemies fails a different condition. All stand well within 15 units, the
  // farthest about 5.8 along the floor, so distance cannot be what rules the headshot out.
  kit::Enemy* a = Spawn({0.f, 0.f, -5.f});
  kit::HitInfo blast;
  blast.explosion = true;
  blast.attackerPosition = player->eyePosition();
  a->TakeHit(a->head(), 500.f, blast);
  kit::Enemy* b = Spawn({3.f, 0.f, -5.f});
  kit::HitInfo other;
  other.byPlayer = false;
  other.attackerPosition = player->eyePosition();
  b->TakeHit(b->head(), 500.f, other);
  kit::Enemy* c = Spawn({-3.f, 0.f, -5.f});
  // Lowered so that a single body shot kills.
  c->hitPoints = 10.f;
  ShootAt(c->gameObject()->FindChild("Body")->transform().position());
  EXPECT_TRUE(a->dead() && b->dead() && c->dead());
  EXPECT_EQ(gm->headShots, 0);
  // The head of a body already dead counts nothing: only the killing hit can be a headshot.
  kit::HitInfo late;
  late.byPlayer = true;
  late.attackerPosition = player->eyePosition();
  c->TakeHit(c->head(), 500.f, late);
  EXPECT_EQ(gm->headShots, 0);
  EXPECT_FALSE(c->head()->headshotCounted);
}

TEST_F(KitRulesTest, KillReportsComeHalfASecondLaterOncePerEnemyAndWaitForPlay) {
  Build();
  kit::Enemy* a = Spawn({0.f, 0.f, -6.f});
  kit::Enemy* b = Spawn({2.f, 0.f, -6.f});
  a->TakeHit(nullptr, 500.f, {});
  b->TakeHit(nullptr, 500.f, {});
  EXPECT_FALSE(a->reportKill);
  Seconds(0.3);
  engine::Time::timeScale = 0;  // paused in between: the reports wait
  Seconds(2.0);
  EXPECT_EQ(gm->enemyKilled, 0);
  engine::Time::timeScale = 1;
  // 0.3 seconds before the pause and 0.25 after it make 0.55 of game time, just past the half
  // second. The two paused seconds add nothing.
  Seconds(0.25);
  EXPECT_EQ(gm->enemyKilled, 2);
  EXPECT_EQ(Prefs::GetInt("KILLS"), 2);
  // Hidden and shown again, the body never reports again.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  Seconds(1.0);
  EXPECT_EQ(gm->enemyKilled, 2);
  // An enemy hidden within the half second loses its report.
  kit::Enemy* c = Spawn({-2.f, 0.f, -6.f});
  c->TakeHit(nullptr, 500.f, {});
  Seconds(0.2);
  c->gameObject()->SetActive(false);
  Seconds(1.0);
  EXPECT_EQ(gm->enemyKilled, 2);
}

TEST_F(KitRulesTest, LoadoutCarriesTheEquippedWeaponsAndDrawsTheSelectedOne) {
  struct Case {
    const char* what;
    std::vector<int> equipped;
    int selected;
    std::vector<int> preset;
    int drawn;
    std::vector<int> carried;
  };
  // The selected weapon is drawn if it is carried, otherwise slot 1 if that is carried, otherwise
  // slot 0. With only 2 equipped and 5 selected, both 5 and 1 fail and the result is 0. Presets
  // add to the equipped weapons rather than replacing them.
  const Case cases[] = {
      {"3 and 7 equipped, 7 selected", {3, 7}, 7, {}, 7, {3, 7}},
      {"5 selected but not equipped", {1}, 5, {}, 1, {1}},
      {"5 selected, 1 not carried", {2}, 5, {}, 0, {2}},
      {"selection outside 1..12", {1, 4}, 42, {}, 1, {1, 4}},
      {"preset slot stays carried", {3}, 3, {9}, 3, {3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Equip(c.equipped, c.selected);
    Build(true, c.preset);
    EXPECT_EQ(list->selectedSlot(), c.drawn);
    for (int s = 1; s <= 12; ++s) {
      bool want = std::find(c.carried.begin(), c.carried.end(), s) != c.carried.end();
      EXPECT_EQ(list->carried[s], want) << "slot " << s;
    }
  }
  // An equip flag other than 1 does not carry the weapon.
  TearDown();
  SetUp();
  Prefs::SetInt("5Equipped", 2);
  Prefs::SetInt("SELECTEDWEAPON", 5);
  Build();
  EXPECT_FALSE(list->carried[5]);
  // Nothing is carried, so both the selection and slot 1 fail.
  EXPECT_EQ(list->selectedSlot(), 0);
}

TEST_F(KitRulesTest, UpgradeLevelsSetDamageMagazineAndRange) {
  auto levels = [](const char* w, int d, int b, int r, int burst = 0) {
    Prefs::SetInt(std::string(w) + "DAMAGELEVEL", d);
    Prefs::SetInt(std::string(w) + "BULLETSLEVEL", b);
    Prefs::SetInt(std::string(w) + "RANGELEVEL", r);
    Prefs::SetInt(std::string(w) + "BURSTLEVEL", burst);
  };
  levels("M4", 3, 2, 5);
  levels("MSR", 1, 1, 1, 1);
  levels("M1911", 2, 3, 4);
  levels("Shotgun", 5, 1, 2, 1);
  // Each upgrade is judged separately: damage 0 and range 6 are out of range and leave the stock
  // values, while bullets level 2 still gives a magazine of 25.
  levels("AK47", 0, 2, 6);  // only the bullets level is valid
  // Only slot 5 is equipped, yet the table below also covers slots 1, 3, 4 and 12: upgrades reach
  // weapons that are not carried.
  Equip({5}, 5);
  Build();
  struct Expect {
    int slot, damage, magazine;
    float range;
    bool burst;
  };
  const auto* ak = kit::FindStockWeapon("AK47");
  const Expect expects[] = {
      {5, 180, 25, 110.f, false},
      {12, 200, 1, 450.f, true},
      {1, 40, 10, 55.f, false},
      {4, 35, 6, 28.f, true},
      {3, ak->damage, 25, ak->range, false},
  };
  for (const Expect& e : expects) {
    kit::Weapon* w = list->slots[e.slot];
    SCOPED_TRACE(w->gameObject()->name());
    EXPECT_EQ(w->damage, e.damage);
    EXPECT_EQ(w->magazineSize, e.magazine);
    // The magazine starts full at its upgraded size, and one reload refills all of it.
    EXPECT_EQ(w->roundsLoaded, e.magazine);
    EXPECT_EQ(w->roundsPerReload, e.magazine);
    EXPECT_FLOAT_EQ(w->range, e.range);
    EXPECT_EQ(w->burstAvailable, e.burst);
  }
  // A name that differs in case is not a catalogue name: configured values stay.
  kit::Weapon* odd = kit::CreateWeapon(list->gameObject(), kit::FindStockWeapon("M4"));
  // The rename must precede SetUp, which looks the levels up by object name. A match with M4 would
  // have given damage 180 and range 110.
  odd->gameObject()->SetName("m4");
  odd->SetUp();
  EXPECT_EQ(odd->damage, kit::FindStockWeapon("M4")->damage);
  EXPECT_FLOAT_EQ(odd->range, kit::FindStockWeapon("M4")->range);
}

TEST_F(KitRulesTest, EnemiesWearOneOfSevenOutfitsEachTheirOwn) {
  // The textures are registered before the enemies exist, because an outfit is looked up when an
  // enemy is created.
  for (int n = 2; n <= 8; ++n) {
    auto t = std::make_shared<engine::Texture>();
    t->name = "tietu/yifu_0" + std::to_string(n);
    engine::Resources::AddTexture(t->name, t);
  }
  // A fixed seed makes the draws repeatable. The test reads the drawn numbers from the log instead
  // of predicting them.
  engine::Random::Seed(7);
  Build();
  std::vector<kit::Enemy*> enemies;
  for (int i = 0; i < 6; ++i) enemies.push_back(kit::CreateEnemy(nullptr, {i * 2.f, 0.f, -8.f}));
  Frames(1);
  std::vector<std::string> draws;
  for (const auto& line : engine::Log::Lines())
    if (line.rfind("Rand:", 0) == 0) draws.push_back(line.substr(5));
  ASSERT_EQ(draws.size(), enemies.size());
  // Checked only after all six exist: with shared materials, a later enemy's outfit would have
  // replaced the earlier ones. Materials 1 and 2 and the toukui wear the drawn texture, and
  // material 0 stays bare.
  for (size_t i = 0; i < enemies.size(); ++i) {
    std::string name = "tietu/yifu_0" + draws[i];
    auto* body = enemies[i]->gameObject()->children()[0]->GetComponent<engine::Renderer>();
    ASSERT_NE(body->materials[1].mainTexture, nullptr);
    EXPECT_EQ(body->materials[0].mainTexture, nullptr);
    EXPECT_EQ(body->materials[1].mainTexture->name, name);
    EXPECT_EQ(body->materials[2].mainTexture->name, name);
    EXPECT_EQ(enemies[i]->toukui->material().mainTexture->name, name);
  }
  // The draw covers 2..8 and nothing else.
  std::set<int> seen;
  mission::KitRules rules;
  for (int i = 0; i < 300; ++i) {
    // Clearing first makes the last log line the one from this draw. In 300 draws, missing one of
    // seven numbers is practically impossible.
    engine::Log::Clear();
    rules.OnEnemyCreation(*enemies[0]);
    seen.insert(std::stoi(engine::Log::Lines().back().substr(5)));
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(KitRulesTest, ReloadShowsTheOverlayOnlyWhenTheKitGoesOn) {
  Equip({1}, 1);
  Build();
  kit::Weapon* w = list->current();
  // A magazine with rounds missing gives the reload something to do.
  w->roundsLoaded = 1;
  ASSERT_TRUE(w->Reload());
  EXPECT_EQ(engine::Log::Count("Reload"), 1);
  EXPECT_TRUE(gm->changeView->activeSelf());
  // Long enough for the first reload to end, so the next call starts a new one.
  Seconds(3.0);
  w->roundsLoaded = 1;
  ASSERT_TRUE(w->Reload());
  EXPECT_EQ(engine::Log::Count("Reload"), 2);
  EXPECT_TRUE(gm->changeView->activeSelf());
  gm->_ResumeButton2();
  EXPECT_FALSE(gm->changeView->activeSelf());
  Seconds(3.0);
  // During a melee swing the kit does not reload: nothing is shown.
  w->roundsLoaded = 1;
  ASSERT_TRUE(w->Melee());
  EXPECT_FALSE(w->Reload());
  EXPECT_FALSE(gm->changeView->activeSelf());
  Seconds(1.0);
  // A weapon without a controller reference reloads with no overlay.
  w->missionController = nullptr;
  EXPECT_TRUE(w->Reload());
  // The count is still 2, so neither the refused reload nor the one without a controller wrote the
  // line.
  EXPECT_EQ(engine::Log::Count("Reload"), 2);
  EXPECT_FALSE(gm->changeView->activeSelf());
}

TEST_F(KitRulesTest, EnteringTheActivatorEnablesTheClimbZoneForGood) {
  Build();
  auto* zoneObj = GameObject::Create("ClimbZone");
  // Ten units to the side, out of the player's path, so only the activator can enable it.
  zoneObj->transform().SetPosition({10.f, 2.f, 0.f});
  auto* zone = zoneObj->AddComponent<kit::ClimbZone>();
  zone->SetBox({1.f, 4.f, 1.f});
  zone->SetEnabled(false);
  auto* act = GameObject::Create("EdgeClimbTrigger");
  act->transform().SetPosition({0.f, 1.f, -4.f});
  auto* volume = act->AddComponent<kit::Collider>();
  volume->isTrigger = true;
  // Two units deep around z = -4, the volume spans -3 to -5, and the walk from 0 ends at its
  // centre.
  volume->SetBox({3.f, 2.f, 2.f});
  act->AddComponent<mission::EdgeClimbTriggerActivate>()->triggerToActivate = zone;
  Frames(5);
  EXPECT_FALSE(zone->enabled());
  player->SetScriptedMove({0.f, 1.f}, 1.0);  // walks 4 units forward, into the volume
  Seconds(1.2);
  EXPECT_TRUE(zone->enabled());
  player->SetScriptedMove({0.f, -1.f}, 2.0);  // and out again
  Seconds(2.2);
  // Leaving the volume does not switch the zone off again.
  EXPECT_TRUE(zone->enabled());
}

TEST_F(KitRulesTest, WithoutAControllerTheKitGoesOnByItself) {
  Equip({1}, 1);
  // gm stays null and no weapon gets a controller reference, so each rule has to cope without one.
  Build(false);
  kit::DealDamageToPlayer(player, 30.f, {});
  EXPECT_FLOAT_EQ(player->hitPoints, 70.f);
  kit::Enemy* e = Spawn({0.f, 0.f, -8.f});
  ShootAt(e->head()->transform().position());
  EXPECT_TRUE(e->dead());
  Seconds(1.0);
  EXPECT_FALSE(e->reportKill);
  EXPECT_TRUE(list->current()->Reload());
  EXPECT_EQ(engine::Log::Count("Reload"), 0);
  kit::DealDamageToPlayer(player, 100.f, {});
  EXPECT_TRUE(player->dead());
  // Runs past the usual failure delay to show that a death without a controller causes no trouble
  // later.
  Seconds(1.0);
}

}  // namespace
