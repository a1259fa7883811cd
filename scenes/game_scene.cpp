// The "Game" scene (one mission) and "Mode-1" (the surroundings loaded with every mission).
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/device_hint.h"
#include "core/save_keys.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/primitives.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "kit/ai/wave_spawner.h"
#include "kit/enemy.h"
#include "kit/physics.h"
#include "kit/player.h"
#include "kit/touch/touch_controls.h"
#include "kit/weapon.h"
#include "kit/weapon_list.h"
#include "menus/menu_settings.h"
#include "mission/ammo_notice.h"
#include "mission/controls_card.h"
#include "mission/enemy_mix.h"
#include "mission/game_manager.h"
#include "mission/kit_rules.h"
#include "mission/level_loading_manager.h"
#include "mission/mission_tables.h"
#include "scenes/level_builder.h"
#include "scenes/menu_kit.h"
#include "scenes/portrait_guard.h"
#include "scenes/scenes.h"
#include "scenes/surroundings.h"
#include "scenes/touch_layout_editor.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using mission::GameManager;
namespace prim = engine::primitives;
namespace colors = ui::colors;

constexpr int kLevelCount = kShippedLevelCount;  // one level object per position in a mode

// Keyboard and gamepad shortcuts for the mission's own buttons: "Pause" pauses, resumes or
// leaves the shield shop; "Suspend" (the window left) pauses; "Shield" presses the shield
// button during play; "Dismiss" hides the reload notice.
class MissionKeys : public engine::Component {
 public:
  GameManager* gm = nullptr;
  TouchLayoutEditor* editor = nullptr;

 protected:
  void Update() override {
    if (!gm) return;
    if (editor && editor->open()) {
      if (engine::Input::GetButtonDown("Pause")) editor->Done();
      return;
    }
    auto shown = [](GameObject* o) { return o && o->activeSelf(); };
    if (engine::Input::GetButtonDown("Pause")) {
      if (shown(gm->pausePanel))
        gm->_ResumeButton();
      else if (shown(gm->shopPanel))
        gm->_BackButton();
      else if (shown(gm->uiCanvas))
        gm->_PauseButton();
    }
    // Leaving the window (another tab, app or window) stops play as the pause button does, so
    // the player comes back to the pause panel rather than into the fight.
    if (engine::Input::GetButtonDown("Suspend") && shown(gm->uiCanvas) && !shown(gm->pausePanel) &&
        !shown(gm->shopPanel))
      gm->_PauseButton();
    if (engine::Input::GetButtonDown("Shield") && shown(gm->uiCanvas)) gm->_ShieldButton();
    if (engine::Input::GetButtonDown("Dismiss") && shown(gm->changeView)) gm->_ResumeButton2();
  }
};

// The chosen mission's kinds and pressure (and, on the first mission, its gentler first
// contact) on every wave of the level shown: mission setup has shown it (and so built its
// spawner) before the first frame, whose Start steps run before the spawner's first wave.
class OpeningPressure : public engine::Component {
 public:
  GameObject* levels = nullptr;

 protected:
  void Start() override {
    const int chosen = engine::Prefs::GetInt(core::keys::kSelectedLevelIndex);
    auto pressure = mission::PressureFor(chosen);
    if (!pressure || !levels) return;
    auto contact = mission::FirstContactFor(chosen);
    std::vector<kit::ai::WaveSpawner*> spawners;
    levels->GetComponentsInChildren(spawners);
    for (kit::ai::WaveSpawner* s : spawners) {
      s->kinds = mission::EnemyMixFor(chosen);
      s->difficulty.firstShotDelay = pressure->firstShotDelay;
      s->difficulty.accuracy *= pressure->accuracyScale;
      s->difficulty.damage *= pressure->damageScale;
      s->difficulty.reactionTime *= pressure->reactionScale;
      s->difficulty.hitPoints *= pressure->hitPointsScale;
      s->nextWaveAt += pressure->extraAlive;
      if (!contact) continue;
      s->difficulty.reactionTime *= contact->reactionScale;
      s->difficulty.openingAccuracy = contact->openingAccuracy;
      s->difficulty.accuracyRampSeconds = contact->accuracyRampSeconds;
    }
  }
};

// The ambience bed of a map: wind over sand, birds over grass, the outpost's hum elsewhere.
const char* AmbienceFor(const LevelMap& map) {
  if (map.floorTexture == "sand") return "ambience/desert";
  if (map.floorTexture == "grass") return "ambience/field";
  return "ambience/yard";
}

// The mission's ambience (a sound, muted by "SOUND") and its quiet combat music (muted unless
// "MUSIC" is on), both looping from the scene's first frame.
void BuildMissionSound(const LevelMap* map) {
  // The player's music and effects volumes come in through the mixer's buses.
  auto* bed = GameObject::Create("MissionAmbience")->AddComponent<engine::AudioSource>();
  bed->clip = engine::Resources::LoadClip(map ? AmbienceFor(*map) : "ambience/yard");
  bed->loop = bed->playOnAwake = true;
  bed->SetVolume(0.45f);
  bed->SetMute(engine::Prefs::GetInt(core::keys::kSound) == 0);
  auto* music = GameObject::Create("MissionMusic")->AddComponent<engine::AudioSource>();
  music->clip = engine::Resources::LoadClip("music/combat");
  music->loop = music->playOnAwake = true;
  music->SetVolume(0.3f);
  music->SetBus(engine::AudioBus::Music);
  music->SetMute(engine::Prefs::GetInt(core::keys::kMusic) != 1);
}

engine::Renderer* AddModel(GameObject* obj, std::shared_ptr<engine::Mesh> mesh, glm::vec4 color) {
  auto* r = obj->AddComponent<engine::Renderer>();
  r->mesh = std::move(mesh);
  r->material().color = color;
  return r;
}

// The ten shipped maps, read once per run: every load of "Game" builds from the same maps.
const std::vector<LevelMap>& ShippedLevels() {
  static const std::vector<LevelMap> maps = LoadShippedLevels();
  return maps;
}

// A mission button named after the handler it is bound to: the object's name, its recorded
// binding and the call are made from the one name, so renaming a handler fails the build.
#define MISSION_BUTTON(parent, target, handler, ...)                                 \
  [&] {                                                                              \
    engine::Button* missionButton = ui::MakeButton((parent), #handler, __VA_ARGS__); \
    MENU_BIND(missionButton, (target), handler);                                     \
    return missionButton;                                                            \
  }()

// The pause panel's TOUCH LAYOUT button opens the editor through this handler, on the button.
class EditTouchLayoutButton : public engine::Component {
 public:
  TouchLayoutEditor* editor = nullptr;
  void _EditTouchLayout() {
    if (editor) editor->Open();
  }
};

// A bar: a dark back and a filled image on top of it.
engine::Image* MakeBar(GameObject* parent, const std::string& name, const ui::Box& box,
                       glm::vec4 color, float fill) {
  auto* back = ui::MakeImage(parent, name + "Back", box, {0.f, 0.f, 0.f, 0.5f});
  back->raycastTarget = false;
  auto* bar = ui::MakeImage(back->gameObject(), name, ui::Fill(3, 3, 3, 3), color);
  bar->raycastTarget = false;
  bar->filled = true;
  bar->SetFillAmount(fill);
  return bar;
}

GameObject* MakeCentredPanel(GameObject* canvas, const std::string& name, glm::vec2 size,
                             const std::string& title) {
  auto* shade = ui::MakePanel(canvas, name, ui::Fill(), colors::kShade);
  auto* box = ui::MakePanel(shade, "Box", ui::Centre({0, 0}, size), colors::kPanel);
  ui::MakeImage(box, "Rule", ui::Box{{0.5f, 0.f}, {0.5f, 0.f}, {0, 0}, {size.x, 6}}, colors::kGold)
      ->raycastTarget = false;
  ui::MakeText(box, "Title", ui::Box{{0.5f, 0.f}, {0.5f, 0.f}, {0, 24}, {size.x - 40, 60}}, title,
               44.f, engine::TextAlign::Center, colors::kGold);
  shade->SetActive(false);
  return box;
}

// The HUD: kills, headshots, bars, shields and pause.
void BuildHud(GameManager* gm, GameObject* hud) {
  auto* kills =
      ui::MakePanel(hud, "KillsBox", ui::Box{{0.5f, 0.f}, {0.5f, 0.f}, {0, 12}, {300, 70}},
                    colors::kPanel, "ui/button");
  ui::MakeText(kills, "KillsLabel", ui::TopLeft({14, 4}, {130, 28}), "KILLS", ui::kFinePrint,
               engine::TextAlign::Left, colors::kTextDim);
  gm->enemyKilledText = ui::MakeText(kills, "enemyKilledText", ui::TopLeft({14, 30}, {140, 38}),
                                     "0/0", 34.f, engine::TextAlign::Left);
  ui::MakeText(kills, "HeadshotLabel", ui::TopLeft({150, 4}, {140, 28}), "HEADSHOTS",
               ui::kFinePrint, engine::TextAlign::Left, colors::kTextDim);
  gm->headShotText = ui::MakeText(kills, "headShotText", ui::TopLeft({150, 30}, {140, 38}), "0",
                                  34.f, engine::TextAlign::Left, colors::kGold);

  ui::MakeText(hud, "HealthLabel", ui::TopLeft({20, 14}, {90, 28}), "HP", 24.f,
               engine::TextAlign::Left);
  gm->healthFillImage = MakeBar(hud, "healthFillImage", ui::TopLeft({70, 16}, {300, 26}),
                                {0.3f, 0.85f, 0.35f, 1.f}, 1.f);
  ui::MakeText(hud, "ShieldLabel", ui::TopLeft({20, 50}, {90, 28}), "SH", 24.f,
               engine::TextAlign::Left);
  gm->shieldHalthFillImage = MakeBar(hud, "shieldHalthFillImage", ui::TopLeft({70, 52}, {300, 20}),
                                     {0.3f, 0.65f, 1.f, 1.f}, 0.f);

  // Top right, two rows above the touch controls' buttons, which start 224 units down.
  MISSION_BUTTON(hud, gm, _PauseButton, ui::Corner({1.f, 0.f}, {-16, 12}, {ui::kTouch, ui::kTouch}),
                 "II", colors::kButtonGrey, 40.f);

  const float shieldTop = 12.f + ui::kTouch + ui::kGap;
  auto* shield = MISSION_BUTTON(hud, gm, _ShieldButton,
                                ui::Corner({1.f, 0.f}, {-16, shieldTop}, {190, ui::kTouch}), "",
                                colors::kButtonBlue);
  ui::MakeText(shield->gameObject(), "Text", ui::Fill(12, 0, 52, 0), "SHIELD", 30.f,
               engine::TextAlign::Left);
  // The stock sits on the shield button, where the player looks before pressing it.
  gm->shieldCountText = ui::MakeText(shield->gameObject(), "shieldCountText",
                                     ui::Corner({1.f, 0.5f}, {-10, 0}, {44, 44}), "0", 32.f,
                                     engine::TextAlign::Right, colors::kGold);
  MISSION_BUTTON(
      hud, gm, _PlusButton,
      ui::Corner({1.f, 0.f}, {-16 - 190 - ui::kGap, shieldTop}, {ui::kTouch, ui::kTouch}), "+",
      colors::kButtonGreen, 48.f);
}

void BuildPausePanel(GameManager* gm, GameObject* canvas, TouchLayoutEditor* editor) {
  auto* box = MakeCentredPanel(canvas, "pausePanel", {520, 560}, "PAUSED");
  gm->pausePanel = box->parent();
  constexpr float kStep = ui::kTouch + ui::kGap;
  const glm::vec2 size{380, ui::kTouch};
  MISSION_BUTTON(box, gm, _ResumeButton, ui::Centre({0, -130}, size), "RESUME",
                 colors::kButtonGreen, 34.f);
  MISSION_BUTTON(box, gm, _RestartButton, ui::Centre({0, -130 + kStep}, size), "RESTART",
                 colors::kButton, 34.f);
  MISSION_BUTTON(box, gm, _MainMenuButton, ui::Centre({0, -130 + 2 * kStep}, size), "MAIN MENU",
                 colors::kButtonGrey, 34.f);
  auto* layout = ui::MakeButton(box, "TouchLayoutButton", ui::Centre({0, -130 + 3 * kStep}, size),
                                "TOUCH LAYOUT", colors::kPanelLight);
  auto* opener = layout->gameObject()->AddComponent<EditTouchLayoutButton>();
  opener->editor = editor;
  MENU_BIND(layout, opener, _EditTouchLayout);
}

void BuildShopPanel(GameManager* gm, GameObject* canvas) {
  auto* box = MakeCentredPanel(canvas, "shopPanel", {760, 520}, "SHIELDS");
  gm->shopPanel = box->parent();
  MISSION_BUTTON(box, gm, _TenShields, ui::Centre({-180, -60}, {320, 110}), "+5 SHIELDS",
                 colors::kButtonBlue, 30.f);
  MISSION_BUTTON(box, gm, _WatchVideoButton, ui::Centre({180, -60}, {320, 110}), "WATCH VIDEO",
                 colors::kButtonGreen, 30.f);
  MISSION_BUTTON(box, gm, _MegaBundle, ui::Centre({0, 62}, {660, ui::kTouch}), "MEGA BUNDLE",
                 colors::kButton);
  MISSION_BUTTON(box, gm, _BackButton, ui::Corner({0.f, 1.f}, {24, -24}, {200, ui::kTouch}), "BACK",
                 colors::kButtonGrey, 30.f);
}

void BuildCompletePanel(GameManager* gm, GameObject* canvas) {
  auto* box = MakeCentredPanel(canvas, "levelCompletePanel", {760, 520}, "MISSION COMPLETE");
  gm->levelCompletePanel = box->parent();
  // A tap on the reward lines runs _DoubleRewardButton, which only sets a flag; paying has a
  // button of its own, so that such a tap never pays.
  MISSION_BUTTON(box, gm, _DoubleRewardButton, ui::Centre({0, -90}, {560, 130}), "",
                 {0.f, 0.f, 0.f, 0.f});
  ui::MakeText(box, "CashLabel", ui::Centre({-150, -120}, {220, 44}), "CASH", 30.f,
               engine::TextAlign::Right, colors::kTextDim);
  gm->cashRewardText = ui::MakeText(box, "cashRewardText", ui::Centre({80, -120}, {220, 50}), "0",
                                    40.f, engine::TextAlign::Left);
  ui::MakeText(box, "GoldLabel", ui::Centre({-150, -60}, {220, 44}), "GOLD", 30.f,
               engine::TextAlign::Right, colors::kTextDim);
  gm->goldRewardText = ui::MakeText(box, "goldRewardText", ui::Centre({80, -60}, {220, 50}), "0",
                                    40.f, engine::TextAlign::Left, colors::kGold);
  auto* dbl = ui::MakeButton(box, "doubleRewardButton", ui::Centre({0, 40}, {420, ui::kTouch}),
                             "DOUBLE REWARD", colors::kButtonGreen);
  MENU_BIND(dbl, gm, GiveDoubleReward);
  gm->doubleRewardButton = dbl;
  const glm::vec2 size{210, ui::kTouch};
  MISSION_BUTTON(box, gm, _NextButton, ui::Centre({236, 170}, size), "NEXT", colors::kButton);
  MISSION_BUTTON(box, gm, _RestartButton, ui::Centre({0, 170}, size), "RESTART",
                 colors::kButtonBlue);
  MISSION_BUTTON(box, gm, _MainMenuButton, ui::Centre({-236, 170}, size), "MENU",
                 colors::kButtonGrey);
}

void BuildFailPanel(GameManager* gm, GameObject* canvas) {
  auto* box = MakeCentredPanel(canvas, "levelFailPanel", {600, 360}, "MISSION FAILED");
  gm->levelFailPanel = box->parent();
  MISSION_BUTTON(box, gm, _RestartButton, ui::Centre({0, 0}, {380, ui::kTouch}), "RESTART",
                 colors::kButton);
  MISSION_BUTTON(box, gm, _MainMenuButton,
                 ui::Centre({0, ui::kTouch + ui::kGap}, {380, ui::kTouch}), "MAIN MENU",
                 colors::kButtonGrey);
}

// The reload notice: a small control under the bars, clear of the view and of the touch
// controls, on the HUD layer so a panel hides it. It reads "RELOADING" over the reload's
// progress and goes once the reload is over; a tap or a click on it, or Tab, hides it sooner
// (_ResumeButton2).
void BuildChangeView(GameManager* gm, GameObject* hud, mission::AmmoNotice* notice) {
  auto* view = ui::MakePanel(hud, "changeView", ui::TopLeft({20, 96}, {320, ui::kTouch}),
                             {0.f, 0.f, 0.f, 0.f});
  view->GetComponent<engine::Image>()->raycastTarget = false;
  auto* b = MISSION_BUTTON(view, gm, _ResumeButton2, ui::Fill(), "", colors::kPanel, 20.f);
  notice->caption =
      ui::MakeText(b->gameObject(), "Caption", ui::TopLeft({14, 0}, {160, ui::kTouch}), "RELOAD",
                   ui::kLabel, engine::TextAlign::Left, colors::kGold);
  notice->progress = ui::MakeImage(b->gameObject(), "ReloadProgress",
                                   ui::Fill(14, ui::kTouch - 8, 14, 4), colors::kGold);
  notice->progress->raycastTarget = false;
  notice->progress->filled = true;
  notice->progress->SetFillAmount(0.f);
  auto* hint = b->gameObject()->AddComponent<core::DeviceHint>();
  hint->label =
      ui::MakeText(b->gameObject(), "Hint", ui::Corner({1.f, 0.5f}, {-12, 0}, {150, ui::kTouch}),
                   "tap  x", ui::kLabel, engine::TextAlign::Right, colors::kTextDim);
  hint->key = "Tab";
  hint->padButton = "back";
  hint->suffix = "  x";
  hint->touch = "tap  x";
  hint->mouse = "click  x";
  view->SetActive(false);
  gm->changeView = view;
}

// Over the ammo counter while the magazine runs low: the reload control of the input in use.
void BuildLowAmmoHint(GameObject* hud, mission::AmmoNotice* notice) {
  auto* text = ui::MakeText(hud, "lowAmmoHint", ui::Corner({1.f, 1.f}, {-40, -58}, {320, 30}), "",
                            22.f, engine::TextAlign::Right, notice->lowColor);
  auto* hint = text->gameObject()->AddComponent<core::DeviceHint>();
  hint->label = text;
  hint->key = "R";
  hint->padButton = "x";
  hint->prefix = "LOW AMMO  ·  RELOAD  ";
  hint->touch = "LOW AMMO  ·  tap RELOAD";
  text->gameObject()->SetActive(false);
  notice->lowAmmoHint = text->gameObject();
}

// The first mission's card of the controls, over the view; it takes no taps, and the first
// press, step, click or tap puts it away (mission::ControlsCard).
void BuildControlsCard(GameManager* gm, GameObject* hud) {
  auto* controls = gm->gameObject()->AddComponent<mission::ControlsCard>();
  controls->gm = gm;
  controls->wanted = mission::ControlsCardWanted(
      engine::Prefs::GetInt(core::keys::kSelectedLevelIndex), menus::CurrentSettings().missionWon);
  controls->remember = [] {
    menus::Settings settings = menus::CurrentSettings();
    if (settings.missionWon) return;
    settings.missionWon = true;
    menus::ApplySettings(settings);
  };
  auto* card = ui::MakeGroup(hud, "controlsCard", ui::Fill());
  const float rowHeight = 38.f;
  const float height = 120.f + rowHeight * float(mission::kControlRows.size());
  auto* box = ui::MakePanel(card, "Box", ui::Centre({0, -30}, {600, height}), colors::kPanel);
  box->GetComponent<engine::Image>()->raycastTarget = false;
  ui::MakeText(box, "Title", ui::Box{{0.5f, 0.f}, {0.5f, 0.f}, {0, 14}, {560, 44}}, "CONTROLS",
               32.f, engine::TextAlign::Center, colors::kGold);
  for (size_t i = 0; i < mission::kControlRows.size(); ++i) {
    const float y = 66.f + rowHeight * float(i);
    ui::MakeText(box, std::string("Action") + std::to_string(i), ui::TopLeft({30, y}, {170, 34}),
                 mission::kControlRows[i].action, 24.f, engine::TextAlign::Left, colors::kTextDim);
    controls->controlTexts.push_back(ui::MakeText(box, "controlTexts" + std::to_string(i),
                                                  ui::TopLeft({200, y}, {370, 34}), "", 24.f,
                                                  engine::TextAlign::Left));
  }
  controls->footer =
      ui::MakeText(box, "footer", ui::Box{{0.5f, 1.f}, {0.5f, 1.f}, {0, -14}, {560, 34}}, "", 20.f,
                   engine::TextAlign::Center, colors::kGold);
  controls->card = card;
}

void BuildLoadingPanel(GameManager* gm, GameObject* canvas) {
  auto* panel = ui::MakePanel(canvas, "loadingPanel", ui::Fill(), {0.04f, 0.05f, 0.07f, 1.f});
  ui::MakeText(panel, "Caption", ui::Centre({0, 0}, {800, 80}), "LOADING...", 48.f,
               engine::TextAlign::Center, colors::kTextDim);
  panel->SetActive(false);
  gm->loadingPanel = panel;
}

TouchLayoutEditor* BuildInterface(GameManager* gm) {
  // gamePlayPanel stays under pause and the shop; the HUD layer (uiCanvas) is hidden by them.
  auto* playCanvas = ui::MakeCanvas("GameCanvas", 0);
  gm->gamePlayPanel = ui::MakeGroup(playCanvas, "gamePlayPanel", ui::Fill());

  gm->uiCanvas = ui::MakeCanvas("uiCanvas", 1);
  // Touch controls first, so the HUD's buttons draw over them.
  auto* touch = ui::MakeGroup(gm->uiCanvas, "TouchControls", ui::Fill());
  auto* controls = touch->AddComponent<kit::TouchControls>();
  controls->visibility = TouchVisibility(menus::CurrentSettings().touchControls);
  BuildHud(gm, gm->uiCanvas);
  auto* notice = gm->gameObject()->AddComponent<mission::AmmoNotice>();
  notice->gm = gm;
  BuildChangeView(gm, gm->uiCanvas, notice);
  BuildLowAmmoHint(gm->uiCanvas, notice);
  BuildControlsCard(gm, gm->uiCanvas);

  auto* panels = ui::MakeCanvas("PanelCanvas", 2);
  TouchLayoutEditor* editor = BuildTouchLayoutEditor(gm->gameObject(), controls, panels);
  // While editing, the HUD steps aside (the controls stay) and the pause panel waits.
  auto hidden = std::make_shared<std::vector<GameObject*>>();
  editor->stepAside = [gm, controls, hidden] {
    gm->pausePanel->SetActive(false);
    gm->uiCanvas->SetActive(true);
    hidden->clear();
    for (GameObject* child : gm->uiCanvas->children())
      if (child != controls->gameObject() && child->activeSelf()) {
        child->SetActive(false);
        hidden->push_back(child);
      }
  };
  editor->comeBack = [gm, hidden] {
    for (GameObject* child : *hidden) child->SetActive(true);
    hidden->clear();
    gm->uiCanvas->SetActive(false);
    gm->pausePanel->SetActive(true);
  };
  BuildPausePanel(gm, panels, editor);
  BuildShopPanel(gm, panels);
  BuildCompletePanel(gm, panels);
  BuildFailPanel(gm, panels);
  BuildLoadingPanel(gm, panels);
  return editor;
}

// The kit's player character, named after the controller's field; its weapons report to
// the controller (the reload overlay).
GameObject* BuildPlayer(GameManager* gm) {
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  GameObject* obj = player->gameObject();
  obj->SetName("fpsPlayer");
  const menus::Settings& settings = menus::CurrentSettings();
  player->sensitivity = settings.lookSensitivity;
  player->sensitivityVertical = settings.lookSensitivityVertical;
  player->aimSensitivity = settings.aimSensitivity;
  player->invertLook = settings.invertLook;
  if (auto* list = obj->GetComponentInChildren<kit::WeaponList>(/*includeInactive=*/true))
    for (kit::Weapon* weapon : list->slots)
      if (weapon) weapon->missionController = engine::Weak<engine::Component>(gm);
  return obj;
}

}  // namespace

void BuildGameScene(engine::Scene&) {
  // The controller is made first: it must register before mission setup wakes.
  auto* gmObject = GameObject::Create("GameManager");
  auto* gm = gmObject->AddComponent<GameManager>();
  GameObject::Create("PhysicsWorld")->AddComponent<kit::PhysicsWorld>();

  // Level objects come after their manager, so that setup hides them before any of their
  // content wakes; only the level shown wakes.
  auto* setupObject = GameObject::Create("LevelLoadingManager");
  auto* setup = setupObject->AddComponent<mission::LevelLoadingManager>();
  // Enemies are as strong as the chosen mode asks; the ten maps serve every mode.
  const int mode = engine::Prefs::GetInt(core::keys::kSelectedModeIndex);
  const std::vector<LevelMap>& maps = ShippedLevels();
  for (int i = 0; i < kLevelCount; ++i) {
    auto* level = GameObject::Create("levels" + std::to_string(i), setupObject);
    if (size_t(i) < maps.size()) BuildLevel(level, maps[size_t(i)], mode);
    // Soldiers dress for the mode: caps, helmets or heavy armour.
    level->AddComponent<kit::SoldierGearSetting>()->gear = kit::SoldierGear(mode);
    setup->levels.push_back(level);
  }

  gm->fpsPlayer = BuildPlayer(gm);
  // Setup moves the player but keeps its rotation: lay it out facing into the chosen level
  // (its middle is the level object's origin) rather than into the wall behind the start.
  if (auto index = mission::ChosenLevelIndex(setup->levels.size()))
    if (GameObject* start = setup->levels[*index]->FindChild("StartingPoint")) {
      glm::vec3 p = start->transform().localPosition;
      if (p.x != 0.f || p.z != 0.f)
        gm->fpsPlayer->transform().SetLocalEulerAngles(
            {0.f, glm::degrees(std::atan2(p.x, p.z)), 0.f});
    }
  UseSavedTouchLayout();
  TouchLayoutEditor* editor = BuildInterface(gm);
  std::optional<size_t> chosen = mission::ChosenLevelIndex(setup->levels.size());
  BuildMissionSound(chosen && *chosen < maps.size() ? &maps[*chosen] : nullptr);
  auto* keys = gmObject->AddComponent<MissionKeys>();
  keys->gm = gm;
  keys->editor = editor;
  gmObject->AddComponent<OpeningPressure>()->levels = setupObject;
  mission::InstallKitRules();
  BuildPortraitGuard();
}

void BuildMode1Scene(engine::Scene&) {
  engine::RenderSettings::ambient = {0.42f, 0.44f, 0.48f};
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = {0.62f, 0.7f, 0.78f};
  engine::RenderSettings::fogStart = 60.f;
  engine::RenderSettings::fogEnd = 320.f;

  auto* sun = GameObject::Create("Directional Light");
  auto* light = sun->AddComponent<engine::Light>();
  light->intensity = 1.05f;
  sun->transform().SetLocalEulerAngles({-50.f, 30.f, 0.f});

  auto* surroundings = GameObject::Create("Surroundings");
  auto* parts = surroundings->AddComponent<Surroundings>();
  parts->sun = light;
  // Sky dome: seen from inside, so it is drawn unlit in the fog colour band.
  auto* sky = GameObject::Create("Sky", surroundings);
  auto* skyModel = AddModel(sky, prim::Sphere(450.f, 24, 12), {0.55f, 0.68f, 0.85f, 1.f});
  skyModel->material().unlit = true;
  skyModel->castShadows = false;
  sky->transform().localScale = {-1.f, 1.f, 1.f};  // turned inside out
  parts->sky = skyModel;

  auto* terrain = GameObject::Create("FarTerrain", surroundings);
  auto* ground =
      AddModel(terrain, prim::Plane({900.f, 900.f}, {60.f, 60.f}), {0.36f, 0.42f, 0.3f, 1.f});
  ground->castShadows = false;
  parts->farGround = ground;
  terrain->transform().localPosition = {0.f, -0.3f, 0.f};
  // A ring of low hills closing the horizon.
  for (int i = 0; i < 14; ++i) {
    float a = glm::radians(360.f / 14.f * float(i));
    float radius = 200.f + 30.f * float(i % 3);
    auto* hill = GameObject::Create("Hill" + std::to_string(i), surroundings);
    auto* model = AddModel(hill, prim::Sphere(1.f, 16, 8), {0.33f, 0.38f, 0.3f, 1.f});
    model->castShadows = false;
    parts->hills.push_back(model);
    hill->transform().localPosition = {radius * std::sin(a), -4.f, radius * std::cos(a)};
    hill->transform().localScale = {50.f + 10.f * float(i % 4), 22.f + 6.f * float(i % 5),
                                    40.f + 8.f * float(i % 3)};
  }
}

}  // namespace scenes
