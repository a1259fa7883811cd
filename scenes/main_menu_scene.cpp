// The "MainMenu" scene: a 3D outpost behind the menu canvas, every menu panel wired to its
// controller, the sound-effect controller and the background music.
#include <array>
#include <string>

#include "core/save_keys.h"
#include "core/scene_loading.h"
#include "engine/audio.h"
#include "engine/primitives.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "kit/touch/touch_controls.h"
#include "menus/level_selection_manager.h"
#include "menus/main_menu_manager.h"
#include "menus/menu_texture_rotation.h"
#include "menus/mode_selection_manager.h"
#include "menus/music_controller.h"
#include "menus/player_profile.h"
#include "menus/settings_panel_manager.h"
#include "menus/text_typer.h"
#include "scenes/content/content.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_panels.h"
#include "scenes/menu_shapes.h"
#include "scenes/portrait_guard.h"
#include "scenes/scenes.h"
#include "scenes/touch_layout_editor.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace prim = engine::primitives;
namespace colors = ui::colors;
using menu::Hidden;

// ---- 3D background ----

GameObject* MakeModel(const std::string& name, std::shared_ptr<engine::Mesh> mesh, vec3 pos,
                      vec4 color, vec3 euler = vec3(0.f), const std::string& texture = "") {
  auto* obj = GameObject::Create(name);
  obj->transform().localPosition = pos;
  obj->transform().SetLocalEulerAngles(euler);
  auto* r = obj->AddComponent<engine::Renderer>();
  r->mesh = std::move(mesh);
  r->material().color = color;
  if (!texture.empty()) r->material().mainTexture = engine::Resources::LoadTexture(texture);
  return obj;
}

// A soldier on watch by the bunker, made of the same plain shapes as the outpost: he stands at
// ease with his rifle across his chest. Only looks: no collider, no behaviour.
void BuildSentry(vec3 feet, float yaw) {
  auto* root = GameObject::Create("Sentry");
  root->transform().localPosition = feet;
  root->transform().SetLocalEulerAngles(vec3(0.f, yaw, 0.f));
  const vec4 cloth(0.3f, 0.34f, 0.4f, 1.f), gear(0.2f, 0.2f, 0.18f, 1.f),
      skin(0.8f, 0.64f, 0.52f, 1.f), metal(0.12f, 0.12f, 0.13f, 1.f);
  struct Piece {
    std::shared_ptr<engine::Mesh> mesh;
    vec3 at, euler;
    vec4 colour;
  };
  const Piece pieces[] = {
      {prim::Capsule(0.09f, 0.86f, 10), {-0.12f, 0.45f, 0.f}, {}, cloth},
      {prim::Capsule(0.09f, 0.86f, 10), {0.12f, 0.45f, 0.f}, {}, cloth},
      {prim::Box({0.14f, 0.1f, 0.28f}), {-0.12f, 0.05f, -0.05f}, {}, gear},
      {prim::Box({0.14f, 0.1f, 0.28f}), {0.12f, 0.05f, -0.05f}, {}, gear},
      {prim::Box({0.46f, 0.6f, 0.27f}), {0.f, 1.2f, 0.f}, {}, cloth},
      {prim::Box({0.48f, 0.36f, 0.31f}), {0.f, 1.26f, 0.f}, {}, gear},
      {prim::Capsule(0.065f, 0.6f, 10), {-0.3f, 1.2f, -0.06f}, {-25.f, 0.f, 10.f}, cloth},
      {prim::Capsule(0.065f, 0.6f, 10), {0.3f, 1.2f, -0.06f}, {-25.f, 0.f, -10.f}, cloth},
      {prim::Sphere(0.13f, 14, 10), {0.f, 1.68f, 0.f}, {}, skin},
      {prim::Sphere(0.15f, 14, 8), {0.f, 1.74f, 0.f}, {}, gear},
      {prim::Box({0.06f, 0.09f, 0.8f}), {0.f, 1.16f, -0.22f}, {-10.f, 55.f, 0.f}, metal},
  };
  for (const Piece& p : pieces) {
    auto* part = GameObject::Create("SentryPart", root);
    part->transform().localPosition = p.at;
    part->transform().SetLocalEulerAngles(p.euler);
    auto* r = part->AddComponent<engine::Renderer>();
    r->mesh = p.mesh;
    r->material().color = p.colour;
    r->material().rim = 0.35f;
  }
}

void BuildBackground() {
  // Late afternoon in the yard: a low warm sun, dust in the air, a lamp already lit.
  engine::RenderSettings::ambient = vec3(0.4f, 0.41f, 0.44f);
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = vec3(0.8f, 0.74f, 0.66f);
  engine::RenderSettings::fogStart = 18.f;
  engine::RenderSettings::fogEnd = 60.f;

  auto* cam = GameObject::Create("MenuCamera");
  cam->transform().localPosition = vec3(0.f, 2.2f, 9.f);
  cam->transform().SetLocalEulerAngles(vec3(-6.f, 0.f, 0.f));
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->clearColor = vec4(0.8f, 0.74f, 0.66f, 1.f);
  camera->fieldOfView = 55.f;

  auto* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEulerAngles(vec3(-34.f, 40.f, 0.f));
  auto* light = sun->AddComponent<engine::Light>();
  light->intensity = 1.05f;
  light->color = vec3(1.f, 0.88f, 0.72f);

  MakeModel("Ground", prim::Plane({80.f, 80.f}, {20.f, 20.f}), vec3(0.f),
            vec4(0.78f, 0.72f, 0.62f, 1.f), vec3(0.f), "sand");

  // Scrolling surfaces: clouds drifting past over the wall ("1") and the yard's track running
  // towards the camera ("2").
  auto* sky = MakeModel("ScrollSky1", prim::Plane({70.f, 22.f}, {3.f, 1.f}), vec3(0.f, 9.f, -26.f),
                        vec4(1.f), vec3(90.f, 0.f, 0.f), "menu/scroll_1");
  sky->GetComponent<engine::Renderer>()->material().unlit = true;
  sky->GetComponent<engine::Renderer>()->castShadows = false;
  sky->AddComponent<menus::MenuTextureRotation>()->scrollSpeed = 0.05f;
  auto* road =
      MakeModel("ScrollRoad2", prim::Plane({4.f, 40.f}, {1.f, 8.f}), vec3(0.f, 0.02f, -8.f),
                vec4(0.95f, 0.93f, 0.9f, 1.f), vec3(0.f), "menu/scroll_2");
  road->GetComponent<engine::Renderer>()->castShadows = false;
  road->AddComponent<menus::MenuTextureRotation>()->scrollSpeed = 0.25f;

  // The outpost: walls with a cap, two watchtowers, crates, barrels, sandbags and the bunker.
  const vec4 concrete(0.8f, 0.78f, 0.74f, 1.f), wood(0.7f, 0.55f, 0.4f, 1.f),
      olive(0.5f, 0.55f, 0.42f, 1.f), rust(0.62f, 0.36f, 0.24f, 1.f),
      sandbag(0.74f, 0.68f, 0.54f, 1.f);
  for (float side : {-1.f, 1.f}) {
    const std::string name = side < 0 ? "Left" : "Right";
    const vec3 turn(0.f, -20.f * side, 0.f);
    MakeModel("Wall" + name, prim::Box({10.f, 2.5f, 0.6f}, 0.5f), vec3(9.f * side, 1.25f, -12.f),
              concrete, turn, "concrete");
    MakeModel("WallCap" + name, prim::Box({10.2f, 0.14f, 0.75f}, 0.5f),
              vec3(9.f * side, 2.57f, -12.f), concrete * 0.8f, turn, "metal");
  }
  for (float x : {-5.5f, 5.5f}) {
    std::string side = x < 0 ? "Left" : "Right";
    for (float dx : {-1.f, 1.f})
      for (float dz : {-1.f, 1.f})
        MakeModel("TowerLeg" + side, prim::Cylinder(0.12f, 6.f, 12), vec3(x + dx, 3.f, -14.f + dz),
                  wood, vec3(0.f), "crate");
    MakeModel("TowerDeck" + side, prim::Box({2.8f, 0.25f, 2.8f}, 0.5f), vec3(x, 6.f, -14.f), wood,
              vec3(0.f), "crate");
    MakeModel("TowerRoof" + side, prim::Box({3.2f, 0.2f, 3.2f}, 0.5f), vec3(x, 7.6f, -14.f), olive,
              vec3(0.f), "metal");
  }
  struct Prop {
    const char* name;
    vec3 pos;
    float yaw;
    bool barrel;
  };
  const Prop props[] = {
      {"CrateA", {-3.2f, 0.5f, -3.f}, 15.f, false},  {"CrateB", {-3.9f, 0.5f, -4.3f}, -10.f, false},
      {"CrateC", {-3.5f, 1.5f, -3.6f}, 40.f, false}, {"CrateD", {4.f, 0.5f, -5.f}, 5.f, false},
      {"BarrelA", {3.1f, 0.6f, -3.2f}, 0.f, true},   {"BarrelB", {3.7f, 0.6f, -2.4f}, 0.f, true},
      {"BarrelC", {-6.f, 0.6f, -7.f}, 0.f, true},
  };
  const auto drum = prim::Cylinder(0.45f, 1.2f, 20), hoop = prim::Cylinder(0.47f, 0.05f, 20);
  const auto box = prim::Box({1.f, 1.f, 1.f});
  for (const Prop& p : props) {
    if (p.barrel) {
      // A drum with rolled hoops round it, so it reads round, not as a plain can.
      MakeModel(p.name, drum, p.pos, rust, vec3(0.f), "metal");
      for (float h : {-0.3f, 0.3f})
        MakeModel(std::string(p.name) + "Hoop", hoop, p.pos + vec3(0.f, h, 0.f), rust * 0.8f,
                  vec3(0.f), "metal");
    } else {
      MakeModel(p.name, box, p.pos, wood, vec3(0.f, p.yaw, 0.f), "crate");
    }
  }
  // A low wall of sandbags before the bunker, one shared shape.
  const auto bag = prim::Capsule(0.16f, 0.62f, 10);
  for (int i = 0; i < 6; ++i)
    for (int row = 0; row < 2; ++row)
      MakeModel(
          "Sandbag", bag,
          vec3(-1.75f + 0.6f * float(i) + 0.3f * float(row), 0.16f + 0.27f * float(row), -16.f),
          sandbag, vec3(0.f, 0.f, 90.f), "sand");
  MakeModel("Bunker", prim::Box({5.f, 2.f, 4.f}, 0.5f), vec3(0.f, 1.f, -20.f), olive, vec3(0.f),
            "concrete");
  MakeModel("BunkerSlit", prim::Box({3.f, 0.3f, 0.1f}), vec3(0.f, 1.4f, -17.95f),
            vec4(0.05f, 0.05f, 0.05f, 1.f));
  // The lamp over the bunker's door, lit by itself.
  MakeModel("LampArm", prim::Box({0.08f, 0.08f, 0.4f}), vec3(1.9f, 1.9f, -17.8f),
            vec4(0.2f, 0.2f, 0.22f, 1.f));
  auto* lamp = MakeModel("Lamp", prim::Box({0.34f, 0.12f, 0.22f}), vec3(1.9f, 1.82f, -17.6f),
                         vec4(1.f, 0.9f, 0.66f, 1.f));
  lamp->GetComponent<engine::Renderer>()->material().unlit = true;
  BuildSentry(vec3(2.4f, 0.f, -6.8f), 200.f);
}

}  // namespace

namespace {

using Manager = menus::MainMenuManager;

// One panel of the menu and its builder, in drawing order (later entries draw on top).
struct PanelBuilder {
  GameObject* Manager::*field;
  GameObject* (*build)(MenuBuild&);
};
constexpr PanelBuilder kPanelBuilders[] = {
    {&Manager::mainMenuPanel, BuildMainMenuPanel},
    {&Manager::modeSelectionPanel, BuildModeSelectionPanel},
    {&Manager::levelSelectionPanel, BuildLevelSelectionPanel},
    {&Manager::profilePanel, BuildProfilePanel},
    {&Manager::settingPanel, BuildSettingPanel},
    {&Manager::quitPanel, BuildQuitPanel},
    {&Manager::dailyRewardPanel, BuildDailyRewardPanel},
    {&Manager::spinWheelPanel, BuildSpinWheelPanel},
    {&Manager::megaBundlePanel, BuildMegaBundlePanel},
    // Drawn above the level panel; not one ShowPanel hides.
    {&Manager::weaponSelectionPanel, BuildWeaponPanelFrame},
    {&Manager::firstTimePanel, BuildFirstTimePanel},
    {&Manager::shopPanel, BuildShopPanel},
};

// The builders make exactly the panels ShowPanel hides, plus the weapon panel, each once.
constexpr bool BuildersMatchMenuPanels() {
  auto count = [](GameObject* Manager::*field) {
    int n = 0;
    for (const PanelBuilder& b : kPanelBuilders) n += b.field == field;
    return n;
  };
  for (auto field : menus::kMenuPanels)
    if (count(field) != 1) return false;
  return count(&Manager::weaponSelectionPanel) == 1 &&
         std::size(kPanelBuilders) == menus::kMenuPanels.size() + 1;
}
static_assert(BuildersMatchMenuPanels(),
              "every panel the main menu hides needs exactly one builder, and no other panel");

// The balances across the top of the screen, always shown, with the shop's "+".
void BuildCurrencyBar(MenuBuild& build) {
  Manager* mm = build.menu;
  // As tall as the shop's "+" needs; it leaves the top left of the screen to panel titles.
  auto* bar = ui::MakePanel(build.canvas, "currencyBar",
                            ui::Corner({1, 0}, {-16, 12}, {792, ui::kTouch + 8}),
                            vec4(0.f, 0.f, 0.f, 0.45f), "ui/panel");
  const std::array<const char*, 3> icons = {"ui/icon_cash", "ui/icon_gold", "ui/icon_energy"};
  const std::array<const char*, 3> labelNames = {"cashText", "goldText", "energyText"};
  std::array<engine::Text*, 3> balance{};
  for (int i = 0; i < 3; ++i) {
    float x = 12.f + float(i) * 232.f;
    ui::MakeImage(bar, std::string(labelNames[i]) + "Icon", ui::TopLeft({x, 24}, {48, 48}),
                  vec4(1.f), icons[i])
        ->raycastTarget = false;
    balance[i] = ui::MakeText(bar, labelNames[i], ui::TopLeft({x + 56, 18}, {168, 60}), "0", 34.f,
                              engine::TextAlign::Left, colors::kText);
  }
  MENU_BIND(
      ui::MakeButton(bar, "ShopButton", ui::Corner({1, 0.5f}, {-4, 0}, {ui::kTouch, ui::kTouch}),
                     "+", colors::kButtonGreen, 48.f),
      mm, _ShopButton);
  mm->cashText = balance[0];
  mm->goldText = balance[1];
  mm->energyText = balance[2];
}

// The loading panel, on its own canvas above everything of the menu.
GameObject* BuildLoadingPanel() {
  auto* loadingCanvas = ui::MakeCanvas("LoadingCanvas", 100);
  auto* loading =
      ui::MakePanel(loadingCanvas, "loadingPanel", ui::Fill(), vec4(0.04f, 0.05f, 0.07f, 1.f));
  ui::MakeText(loading, "LoadingText", ui::Centre({0, 0}, {800, 80}), "LOADING...", 56.f,
               engine::TextAlign::Center, colors::kGold);
  Hidden(loading);
  loading->AddComponent<core::LoadingManager>();
  return loading;
}

}  // namespace

namespace {

// The settings panel's touch layout editor: over the menu's background, the touch controls in
// edit mode and the editor's bar; the whole menu canvas steps aside while it is open.
void BuildMenuTouchLayoutEditor(GameObject* menuCanvas) {
  UseSavedTouchLayout();
  auto* canvas = ui::MakeCanvas("TouchLayoutCanvas", 5);
  auto* touch = ui::MakeGroup(canvas, "TouchControls", ui::Fill());
  auto* controls = touch->AddComponent<kit::TouchControls>();
  controls->visibility = kit::TouchControls::Visibility::Never;  // only while editing
  TouchLayoutEditor* editor = BuildTouchLayoutEditor(canvas, controls, canvas);
  editor->stepAside = [menuCanvas] { menuCanvas->SetActive(false); };
  editor->comeBack = [menuCanvas] { menuCanvas->SetActive(true); };
  menus::SettingsPanelManager::openTouchLayoutEditor =
      [weak = engine::Weak<TouchLayoutEditor>(editor)] {
        if (TouchLayoutEditor* e = weak.get()) e->Open();
      };
}

}  // namespace

void BuildMainMenuScene(engine::Scene&) {
  // The menu's clips and textures must exist before the fields are filled; a no-op once
  // the content is registered.
  content::RegisterGeneratedContent();
  BuildBackground();

  // Sound effects need their own source: it is muted by "SOUND", the music by "MUSIC".
  auto* sfx = GameObject::Create("MusicController");
  sfx->AddComponent<engine::AudioSource>();
  auto* mc = sfx->AddComponent<menus::MusicController>();
  mc->buttonAudioClip = engine::Resources::LoadClip("sfx/button");
  mc->bonusAudioClip = engine::Resources::LoadClip("sfx/bonus");
  mc->powerUpAudioClip = engine::Resources::LoadClip("sfx/powerup");
  mc->headShotClip = engine::Resources::LoadClip("sfx/headshot");

  auto* managerObj = GameObject::Create("MainMenuManager");
  auto* mm = managerObj->AddComponent<menus::MainMenuManager>();
  // After the controller, so its first frame mutes the music (by "MUSIC") before it starts.
  auto* music = GameObject::Create("BackgroundMusic");
  auto* musicSource = music->AddComponent<engine::AudioSource>();
  musicSource->clip = engine::Resources::LoadClip("music/menu");
  musicSource->SetBus(engine::AudioBus::Music);
  musicSource->loop = true;
  musicSource->playOnAwake = true;

  MenuBuild build;
  build.canvas = ui::MakeCanvas("MenuCanvas");
  build.menu = mm;
  for (const PanelBuilder& b : kPanelBuilders) mm->*b.field = b.build(build);
  BuildCurrencyBar(build);
  GameObject* loading = BuildLoadingPanel();

  BuildWeaponPanel(mm->weaponSelectionPanel, mm->levelSelectionPanel, loading);
  Hidden(mm->weaponSelectionPanel);
  menu::SharpenRoundedCorners(build.canvas);
  // Links to panels built after the one that holds them.
  build.modeManager->levelSelectionPanel = mm->levelSelectionPanel;
  build.levelManager->weaponSelectionPanel = mm->weaponSelectionPanel;
  BuildMenuTouchLayoutEditor(build.canvas);
  BuildPortraitGuard();
}

}  // namespace scenes
