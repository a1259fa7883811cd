// A small physics scene for the kit's tests: a world, a floor, and helpers to build walls,
// run frames with input held, and count hook calls.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/world.h"
#include "kit/character.h"
#include "kit/enemy.h"
#include "kit/hooks.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "tests/support/reset.h"

namespace kit_test {

using engine::GameObject;

// Counts the hook calls and keeps the kit's default behaviour.
struct CountingHooks : kit::KitHooks {
  std::vector<std::string> calls;
  int count(const std::string& name) const {
    int n = 0;
    for (auto& c : calls) n += c == name;
    return n;
  }
  void OnPlayerDamageIntake(kit::PlayerCharacter& p, float d) override {
    calls.push_back("damage");
    KitHooks::OnPlayerDamageIntake(p, d);
  }
  void OnPlayerDeath(kit::PlayerCharacter& p) override {
    calls.push_back("playerDeath");
    KitHooks::OnPlayerDeath(p);
  }
  void OnEnemyDeath(kit::Enemy& e) override {
    calls.push_back("enemyDeath");
    KitHooks::OnEnemyDeath(e);
  }
  bool OnHeadshotKill(const kit::PartHit& h) override {
    calls.push_back("headshot");
    lastHit = h;
    return KitHooks::OnHeadshotKill(h);
  }
  void OnWeaponListSetUp(kit::WeaponList& l) override {
    calls.push_back("list");
    if (onList) onList(l);
  }
  void OnWeaponSetUp(kit::Weapon& w, const std::string& name) override {
    calls.push_back("weapon:" + name);
    (void)w;
  }
  void OnEnemyCreation(kit::Enemy& e) override {
    calls.push_back("enemy");
    const auto& kids = e.gameObject()->children();
    auto* r = kids.empty() ? nullptr : kids[0]->GetComponent<engine::Renderer>();
    firstChildMaterials = r ? int(r->materials.size()) : -1;
    partsAtCreation = int(e.parts.size());
  }
  void OnWeaponReload(kit::Weapon&) override { calls.push_back("reload"); }
  kit::PartHit lastHit;
  std::function<void(kit::WeaponList&)> onList;
  int firstChildMaterials = -2;
  int partsAtCreation = -1;
};

class KitTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    kit::InstallHooks(&hooks);
  }
  void TearDown() override { FreshProcessTest::TearDown(); }

  kit::PhysicsWorld* MakeWorld() {
    world = GameObject::Create("Physics")->AddComponent<kit::PhysicsWorld>();
    return world;
  }
  // A static box with its centre at `pos`.
  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size,
                  glm::vec3 euler = glm::vec3(0.f)) {
    auto* o = GameObject::Create(name);
    o->transform().SetPosition(pos);
    o->transform().SetLocalEulerAngles(euler);
    o->AddComponent<kit::Collider>()->SetBox(size);
    return o;
  }
  // A floor whose top is at y = 0.
  GameObject* Floor() { return Box("Floor", {0.f, -0.5f, 0.f}, {200.f, 1.f, 200.f}); }

  // Runs frames of 1/60 s; `held` buttons are held and `axes` fed in every one of them.
  void Frames(int n, std::vector<std::string> held = {},
              std::vector<std::pair<std::string, float>> axes = {}) {
    engine::FrameCallbacks cb;
    cb.pollEvents = [&] {
      engine::Input::BeginFrame();
      for (auto& b : held) engine::Input::FeedButton(b);
      for (auto& [a, v] : axes) engine::Input::FeedAxis(a, v);
    };
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60, cb);
  }
  // One frame with a button pressed, then one with it released.
  void Press(const std::string& button) {
    Frames(1, {button});
    Frames(1);
  }
  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }

  CountingHooks hooks;
  kit::PhysicsWorld* world = nullptr;
};

// A player on a floor holding the weapon of `slot`, drawn and ready.
class HeldWeaponTest : public KitTest {
 protected:
  void Hold(int slot) {
    MakeWorld();
    Floor();
    player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
    player->weapons()->carried[slot] = true;
    Frames(5);
    player->weapons()->Draw(slot);
    Seconds(1.0);
    w = player->weapons()->current();
    ASSERT_TRUE(w && w->ready());
  }
  kit::PlayerCharacter* player = nullptr;
  kit::Weapon* w = nullptr;
};

}  // namespace kit_test
