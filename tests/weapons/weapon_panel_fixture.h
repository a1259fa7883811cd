// The weapon panel as the menu scene holds it, for the weapon tests: the real panel builder,
// a main menu controller with its currency shop, and the sound effects with recognisable
// clips. Built fresh for every test on an in-memory store after the first-run set-up.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/save_keys.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/main_menu_manager.h"
#include "menus/music_controller.h"
#include "scenes/menu_panels.h"
#include "scenes/ui_kit.h"
#include "tests/support/reset.h"
#include "weapons/weapon_shop_manager.h"
#include "weapons/weapon_upgrade_manager.h"

namespace weapons_test {

using engine::GameObject;
using engine::Prefs;

inline constexpr const char* kClickClip = "test/click";
inline constexpr const char* kPowerUpClip = "test/powerup";

inline std::shared_ptr<engine::AudioClip> Clip(const char* name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->samples.assign(64, 0.1f);
  return c;
}

inline void BuildScene(engine::Scene&) {
  auto* music = GameObject::Create("MusicController");
  music->AddComponent<engine::AudioSource>();
  auto* mc = music->AddComponent<menus::MusicController>();
  mc->buttonAudioClip = Clip(kClickClip);
  mc->powerUpAudioClip = Clip(kPowerUpClip);
  mc->bonusAudioClip = Clip("test/bonus");
  mc->headShotClip = Clip("test/headshot");

  auto* canvas = scenes::ui::MakeCanvas("MenuCanvas");
  auto panel = [&](const char* name) {
    auto* p = scenes::ui::MakePanel(canvas, name, scenes::ui::Fill());
    p->SetActive(false);
    return p;
  };
  auto* level = panel("levelSelectionPanel");
  auto* weapon = panel("weaponSelectionPanel");
  auto* shop = panel("shopPanel");
  auto* loading = panel("loadingPanel");
  scenes::BuildWeaponPanel(weapon, level, loading);

  auto* menu = GameObject::Create("MainMenuManager")->AddComponent<menus::MainMenuManager>();
  menu->levelSelectionPanel = level;
  menu->weaponSelectionPanel = weapon;
  menu->shopPanel = shop;
  auto label = [&](const char* name) {
    return GameObject::Create(name, canvas)->AddComponent<engine::Text>();
  };
  menu->cashText = label("cashText");
  menu->goldText = label("goldText");
  menu->energyText = label("energyText");
}

// Fresh world and store, first run done, the weapon panel shown as level selection's Next
// shows it, and the play log emptied.
class WeaponPanelTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    auto store = std::make_unique<engine::MemoryPrefs>();
    prefs = store.get();
    Prefs::Install(std::move(store));
    core::RunFirstRunIfNeeded();
    engine::SceneManager::Register("WeaponPanelTest", BuildScene);
    engine::SceneManager::LoadImmediately("WeaponPanelTest");
    Frame();
    Object("weaponSelectionPanel")->SetActive(true);
    Frame();
    engine::Audio::Mixer().TakePlayLog();
  }
  void TearDown() override { FreshProcessTest::TearDown(); }

  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine::RunFrame(1.0 / 60.0);
  }
  static void Seconds(double s) { Frame(int(s * 60.0 + 0.5)); }

  // Any object of the scene, shown or not, by name or a/b path.
  static GameObject* Object(const std::string& nameOrPath) {
    GameObject* found = nullptr;
    bool isPath = nameOrPath.find('/') != std::string::npos;
    auto visit = [&](auto& self, GameObject* g) -> void {
      if (found) return;
      if (isPath ? EndsWithPath(g, nameOrPath) : g->name() == nameOrPath) {
        found = g;
        return;
      }
      for (GameObject* ch : g->children()) self(self, ch);
    };
    for (GameObject* r : engine::SceneManager::RootObjects()) visit(visit, r);
    return found;
  }
  static bool EndsWithPath(const GameObject* g, const std::string& path) {
    const std::string p = g->path();
    return p == path || (p.size() > path.size() && p.ends_with("/" + path));
  }
  static bool Shown(const std::string& name) {
    auto* o = Object(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeInHierarchy();
  }
  static std::string TextOf(const std::string& name) {
    auto* o = Object(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    EXPECT_NE(t, nullptr) << name;
    return t ? t->text : "";
  }
  static engine::Toggle* ToggleOf(const std::string& name) {
    auto* o = Object(name);
    return o ? o->GetComponent<engine::Toggle>() : nullptr;
  }

  // Presses the first shown, interactable widget bound to exactly `binding`; fails if none.
  static void Click(const std::string& binding) {
    std::vector<engine::Selectable*> all;
    for (GameObject* r : engine::SceneManager::RootObjects())
      r->GetComponentsInChildren<engine::Selectable>(all);
    for (auto* s : all) {
      if (!s->interactable) continue;
      for (const auto& b : s->Bindings())
        if (b == binding) {
          s->Press();
          return;
        }
    }
    ADD_FAILURE() << "no shown widget bound to " << binding;
  }

  // Clip names played since the last call.
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (auto& r : engine::Audio::Mixer().TakePlayLog()) out.push_back(r.clip);
    return out;
  }

  static weapons::WeaponShopManager* Shop() {
    return Object("weaponSelectionPanel")->GetComponent<weapons::WeaponShopManager>();
  }
  static weapons::WeaponUpgradeManager* Upgrades() {
    return weapons::WeaponUpgradeManager::Instance.get();
  }

  engine::MemoryPrefs* prefs = nullptr;
};

}  // namespace weapons_test
