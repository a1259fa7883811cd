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
#include "menus/level_selection_manager.h"
#include "menus/main_menu_manager.h"
#include "menus/menu_texture_rotation.h"
#include "menus/mode_selection_manager.h"
#include "menus/music_controller.h"
#include "menus/player_profile.h"
#include "menus/text_typer.h"
#include "scenes/content/content.h"
#include "scenes/menu_panels.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace prim = engine::primitives;
namespace colors = ui::colors;

// Height of the currency bar across the top of the screen; panels keep clear of it.
constexpr float kBarHeight = 80.f;

// Lines of the main menu's hint, one chosen at random on each load.
const std::array<const char*, 5> kSaveTexts = {
    "Your progress is saved automatically.",
    "Headshots pay a bonus at the end of every mission.",
    "Short of cash? Watch a video in the shop.",
    "Come back every day: the daily reward grows.",
    "A shield soaks up damage until its points run out.",
};

// Mode cards: caption and subtitle.
struct ModeCard {
  const char* title;
  const char* subtitle;
};
const std::array<ModeCard, 3> kModeCards = {{
    {"MODE 1", "Outskirts\nmissions 1-10"},
    {"MODE 2", "Supply depot\nmissions 11-20"},
    {"MODE 3", "Fortress\nmissions 21-30"},
}};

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

void BuildBackground() {
  engine::RenderSettings::ambient = vec3(0.42f, 0.4f, 0.38f);
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = vec3(0.78f, 0.7f, 0.58f);
  engine::RenderSettings::fogStart = 18.f;
  engine::RenderSettings::fogEnd = 60.f;

  auto* cam = GameObject::Create("MenuCamera");
  cam->transform().localPosition = vec3(0.f, 2.2f, 9.f);
  cam->transform().SetLocalEulerAngles(vec3(-6.f, 0.f, 0.f));
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->clearColor = vec4(0.78f, 0.7f, 0.58f, 1.f);
  camera->fieldOfView = 55.f;

  auto* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEulerAngles(vec3(-50.f, 35.f, 0.f));
  sun->AddComponent<engine::Light>()->intensity = 1.1f;

  MakeModel("Ground", prim::Plane({80.f, 80.f}, {20.f, 20.f}), vec3(0.f),
            vec4(0.76f, 0.66f, 0.5f, 1.f));

  // Scrolling surfaces: a sky banner moving sideways ("1") and a road running towards the
  // camera ("2").
  auto* sky = MakeModel("ScrollSky1", prim::Plane({70.f, 22.f}, {3.f, 1.f}), vec3(0.f, 9.f, -26.f),
                        vec4(0.72f, 0.84f, 1.f, 1.f), vec3(90.f, 0.f, 0.f), "menu/scroll_1");
  sky->GetComponent<engine::Renderer>()->material().unlit = true;
  sky->GetComponent<engine::Renderer>()->castShadows = false;
  sky->AddComponent<menus::MenuTextureRotation>()->scrollSpeed = 0.05f;
  auto* road =
      MakeModel("ScrollRoad2", prim::Plane({4.f, 40.f}, {1.f, 8.f}), vec3(0.f, 0.02f, -8.f),
                vec4(0.9f, 0.9f, 0.9f, 1.f), vec3(0.f), "menu/scroll_2");
  road->GetComponent<engine::Renderer>()->castShadows = false;
  road->AddComponent<menus::MenuTextureRotation>()->scrollSpeed = 0.25f;

  // The outpost: walls, a watchtower, crates and barrels.
  const vec4 concrete(0.62f, 0.6f, 0.56f, 1.f), wood(0.55f, 0.4f, 0.25f, 1.f),
      olive(0.36f, 0.42f, 0.26f, 1.f), rust(0.55f, 0.28f, 0.18f, 1.f);
  MakeModel("WallLeft", prim::Box({10.f, 2.5f, 0.6f}), vec3(-9.f, 1.25f, -12.f), concrete,
            vec3(0.f, 20.f, 0.f));
  MakeModel("WallRight", prim::Box({10.f, 2.5f, 0.6f}), vec3(9.f, 1.25f, -12.f), concrete,
            vec3(0.f, -20.f, 0.f));
  for (float x : {-5.5f, 5.5f}) {
    std::string side = x < 0 ? "Left" : "Right";
    for (float dx : {-1.f, 1.f})
      for (float dz : {-1.f, 1.f})
        MakeModel("TowerLeg" + side, prim::Cylinder(0.12f, 6.f, 8), vec3(x + dx, 3.f, -14.f + dz),
                  wood);
    MakeModel("TowerDeck" + side, prim::Box({2.8f, 0.25f, 2.8f}), vec3(x, 6.f, -14.f), wood);
    MakeModel("TowerRoof" + side, prim::Box({3.2f, 0.2f, 3.2f}), vec3(x, 7.6f, -14.f), olive);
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
  for (const Prop& p : props) {
    if (p.barrel)
      MakeModel(p.name, prim::Cylinder(0.45f, 1.2f, 14), p.pos, rust);
    else
      MakeModel(p.name, prim::Box({1.f, 1.f, 1.f}), p.pos, wood, vec3(0.f, p.yaw, 0.f));
  }
  MakeModel("Bunker", prim::Box({5.f, 2.f, 4.f}), vec3(0.f, 1.f, -20.f), olive);
  MakeModel("BunkerSlit", prim::Box({3.f, 0.3f, 0.1f}), vec3(0.f, 1.4f, -17.95f),
            vec4(0.05f, 0.05f, 0.05f, 1.f));
}

// ---- widgets ----

engine::Button* BigButton(GameObject* parent, const std::string& name, const ui::Box& box,
                          const std::string& caption, vec4 color = colors::kButton) {
  return ui::MakeButton(parent, name, box, caption, color, 34.f);
}

GameObject* Hidden(GameObject* obj) {
  obj->SetActive(false);
  return obj;
}

// A lock drawn over a locked mode or mission; clicks pass through to the button.
void AddLock(GameObject* button, const ui::Box& iconBox) {
  auto* lock = ui::MakeImage(button, "LockImage", ui::Fill(), vec4(0.f, 0.f, 0.f, 0.55f));
  lock->raycastTarget = false;
  auto* icon = ui::MakeImage(lock->gameObject(), "LockIcon", iconBox, vec4(1.f), "ui/lock");
  icon->raycastTarget = false;
}

GameObject* PanelTitle(GameObject* panel, const std::string& title) {
  return ui::MakeText(panel, "Title", ui::TopLeft({40, kBarHeight + 10}, {700, 70}), title, 48.f,
                      engine::TextAlign::Left, colors::kGold)
      ->gameObject();
}

// A dialog box centred on a full-screen shade.
GameObject* Dialog(GameObject* panel, vec2 size) {
  return ui::MakePanel(panel, "Dialog", ui::Centre({0, 30}, size), colors::kPanelLight, "ui/panel");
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
  musicSource->loop = true;
  musicSource->playOnAwake = true;

  auto* canvas = ui::MakeCanvas("MenuCanvas");

  // ---- main menu ----
  auto* mainMenu = ui::MakeGroup(canvas, "mainMenuPanel", ui::Fill());
  // A darker column keeps the title and buttons readable over the bright outpost.
  ui::MakeImage(mainMenu, "MenuShade", ui::TopLeft({0, 0}, {540, 720}), vec4(0.f, 0.f, 0.f, 0.35f))
      ->raycastTarget = false;
  ui::MakeText(mainMenu, "GameTitle", ui::TopLeft({60, 110}, {700, 110}), "OUTPOST", 104.f,
               engine::TextAlign::Left, colors::kGold);
  ui::MakeText(mainMenu, "Tagline", ui::TopLeft({64, 215}, {700, 40}), "Hold the line, soldier.",
               30.f, engine::TextAlign::Left, colors::kText);
  ui::Bind(BigButton(mainMenu, "PlayButton", ui::TopLeft({60, 300}, {420, 120}), "PLAY",
                     colors::kButtonGreen),
           "_PlayButton", [mm] { mm->_PlayButton(); });
  struct MenuEntry {
    const char* name;
    const char* caption;
    const char* binding;
    void (menus::MainMenuManager::*handler)();
    vec4 color;
  };
  const MenuEntry entries[] = {
      {"DailyBonusButton", "DAILY BONUS", "_DailyBonusButton",
       &menus::MainMenuManager::_DailyBonusButton, colors::kButton},
      {"SpinWheelButton", "SPIN WHEEL", "_SpinWheelButton",
       &menus::MainMenuManager::_SpinWheelButton, colors::kButton},
      {"ProfileButton", "PROFILE", "_ProfileButton", &menus::MainMenuManager::_ProfileButton,
       colors::kButtonBlue},
      {"SettingButton", "SETTINGS", "_SettingButton", &menus::MainMenuManager::_SettingButton,
       colors::kButtonBlue},
      {"QuitButton", "QUIT", "_QuitButton", &menus::MainMenuManager::_QuitButton,
       colors::kButtonRed},
  };
  for (size_t i = 0; i < std::size(entries); ++i) {
    const MenuEntry& e = entries[i];
    float y = 120.f + float(i) * 100.f;
    auto handler = e.handler;
    ui::Bind(
        BigButton(mainMenu, e.name, ui::Corner({1, 0}, {-60, y}, {330, 84}), e.caption, e.color),
        e.binding, [mm, handler] { (mm->*handler)(); });
  }
  ui::Bind(BigButton(mainMenu, "MegaBundleButton", ui::TopLeft({60, 440}, {420, 84}), "MEGA BUNDLE",
                     colors::kButtonGrey),
           "ShowPanel(megaBundlePanel)", [mm] {
             menus::PlayButtonClick();
             mm->ShowPanel(mm->megaBundlePanel);
           });
  ui::Bind(ui::MakeButton(mainMenu, "MoreButton", ui::TopLeft({60, 540}, {200, 64}), "MORE",
                          colors::kButtonGrey, 28.f),
           "MoreButton", [mm] { mm->MoreButton(); });
  auto* saveText =
      ui::MakeText(mainMenu, "saveText", ui::Box{{0.5f, 1.f}, {0.5f, 1.f}, {0, -20}, {1100, 44}},
                   kSaveTexts[0], 26.f, engine::TextAlign::Center, colors::kTextDim);

  // ---- mode selection ----
  auto* modePanel = Hidden(ui::MakePanel(canvas, "modeSelectionPanel", ui::Fill(), colors::kShade));
  PanelTitle(modePanel, "SELECT MODE");
  auto* modeManager = modePanel->AddComponent<menus::ModeSelectionManager>();
  for (int k = 0; k < 3; ++k) {
    auto* b = ui::MakeButton(modePanel, "modes" + std::to_string(k),
                             ui::Centre({(k - 1) * 380.f, 20.f}, {350, 380}), "",
                             k == 0   ? colors::kButtonGreen
                             : k == 1 ? colors::kButtonBlue
                                      : colors::kButtonRed);
    ui::MakeText(b->gameObject(), "ModeTitle", ui::Centre({0, -60}, {330, 80}), kModeCards[k].title,
                 52.f);
    ui::MakeText(b->gameObject(), "ModeSubtitle", ui::Centre({0, 40}, {330, 90}),
                 kModeCards[k].subtitle, 26.f);
    int mode = k + 1;
    ui::Bind(b, "_ModeButton(" + std::to_string(mode) + ")",
             [modeManager, mode] { modeManager->_ModeButton(mode); });
    if (k > 0) AddLock(b->gameObject(), ui::Centre({0, 125}, {80, 80}));
    modeManager->modes.push_back(b->gameObject());
  }
  ui::Bind(BigButton(modePanel, "BackButton", ui::Corner({0, 1}, {40, -40}, {200, 84}), "BACK",
                     colors::kButtonGrey),
           "_BackToMainMenu", [mm] { mm->_BackToMainMenu(); });
  ui::Bind(BigButton(modePanel, "StoreButton", ui::Corner({1, 1}, {-40, -40}, {300, 84}), "RATE US",
                     colors::kButtonBlue),
           "_OpenURLButton", [modeManager] { modeManager->_OpenURLButton(); });

  // ---- level selection ----
  auto* levelPanel =
      Hidden(ui::MakePanel(canvas, "levelSelectionPanel", ui::Fill(), colors::kShade));
  PanelTitle(levelPanel, "SELECT MISSION");
  auto* levelManager = levelPanel->AddComponent<menus::LevelSelectionManager>();
  std::array<GameObject*, 3> groups{};
  const std::array<const char*, 3> groupNames = {"level1_10Panel", "level11_20Panel",
                                                 "level21_30Panel"};
  for (int g = 0; g < 3; ++g) {
    groups[g] = ui::MakeGroup(levelPanel, groupNames[g], ui::Centre({0, -20}, {960, 300}));
    if (g > 0) groups[g]->SetActive(false);
    for (int i = 0; i < core::kMissionsPerMode; ++i) {
      int mission = g * core::kMissionsPerMode + i + 1;
      float x = (i % 5 - 2) * 190.f, y = (i / 5) * 150.f - 75.f;
      auto* b = ui::MakeButton(groups[g], "levels" + std::to_string(mission - 1),
                               ui::Centre({x, y}, {160, 130}), std::to_string(mission),
                               colors::kButton, 48.f);
      ui::Bind(b, "_LevelButton(" + std::to_string(mission) + ")",
               [levelManager, mission] { levelManager->_LevelButton(mission); });
      if (mission > 1) AddLock(b->gameObject(), ui::Corner({1, 1}, {-8, -8}, {44, 44}));
      levelManager->levels.push_back(b->gameObject());
    }
  }
  auto* info = Hidden(ui::MakePanel(levelPanel, "missionInfoText",
                                    ui::Box{{0.5f, 1.f}, {0.5f, 1.f}, {-60, -150}, {880, 70}},
                                    colors::kPanelLight, "ui/panel"));
  auto* infoText = info->AddComponent<engine::Text>();
  infoText->fontSize = 34.f;
  infoText->color = colors::kText;
  auto* typer = info->AddComponent<menus::TextTyper>();
  // No pause on top of the frame each character costs: a briefing types in a fifth of a second.
  typer->letterPause = 0.f;
  auto* next = BigButton(levelPanel, "nextButton", ui::Corner({1, 1}, {-40, -40}, {260, 96}),
                         "NEXT", colors::kButtonGreen);
  Hidden(next->gameObject());
  ui::Bind(next, "_NextButton", [levelManager] { levelManager->_NextButton(); });
  ui::Bind(BigButton(levelPanel, "BackButton", ui::Corner({0, 1}, {40, -40}, {200, 84}), "BACK",
                     colors::kButtonGrey),
           "_BackToModeSelectionButton",
           [levelManager] { levelManager->_BackToModeSelectionButton(); });

  // ---- profile ----
  auto* profilePanel = Hidden(ui::MakePanel(canvas, "profilePanel", ui::Fill(), colors::kShade));
  PanelTitle(profilePanel, "PROFILE");
  auto* profile = profilePanel->AddComponent<menus::PlayerProfile>();
  auto* profileBox = Dialog(profilePanel, {760, 460});
  ui::MakeText(profileBox, "NameLabel", ui::TopLeft({40, 40}, {200, 60}), "Name", 32.f,
               engine::TextAlign::Left);
  profile->name =
      ui::MakeInputField(profileBox, "name", ui::TopLeft({240, 40}, {480, 64}), "Type your name");
  ui::BindEndEdit(profile->name, "_SetPlayerName",
                  [profile](const std::string& n) { profile->_SetPlayerName(n); });
  struct StatRow {
    const char* label;
    const char* name;
    engine::Text* menus::PlayerProfile::*field;
  };
  const StatRow rows[] = {
      {"Enemies killed", "kills", &menus::PlayerProfile::kills},
      {"Deaths", "playerDeath", &menus::PlayerProfile::playerDeath},
      {"Headshots", "headShots", &menus::PlayerProfile::headShots},
      {"Guns bought", "gunsBought", &menus::PlayerProfile::gunsBought},
      {"Items bought", "itemsBought", &menus::PlayerProfile::itemsBought},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    float y = 140.f + float(i) * 62.f;
    ui::MakeText(profileBox, std::string(rows[i].name) + "Label", ui::TopLeft({40, y}, {420, 56}),
                 rows[i].label, 32.f, engine::TextAlign::Left, colors::kTextDim);
    profile->*rows[i].field =
        ui::MakeText(profileBox, rows[i].name, ui::TopLeft({480, y}, {240, 56}), "0", 34.f,
                     engine::TextAlign::Right, colors::kText);
  }
  ui::Bind(BigButton(profilePanel, "BackButton", ui::Corner({0, 1}, {40, -40}, {200, 84}), "BACK",
                     colors::kButtonGrey),
           "_BackToMainMenu", [mm] { mm->_BackToMainMenu(); });

  // ---- settings ----
  auto* settingPanel = Hidden(ui::MakePanel(canvas, "settingPanel", ui::Fill(), colors::kShade));
  PanelTitle(settingPanel, "SETTINGS");
  auto* settingBox = Dialog(settingPanel, {760, 450});
  auto onOffButton = [&](const std::string& name, const std::string& caption, float x,
                         const std::string& indicatorName) {
    auto* b =
        BigButton(settingBox, name, ui::TopLeft({x, 40}, {330, 110}), caption, colors::kButtonBlue);
    auto* off = ui::MakeImage(b->gameObject(), indicatorName, ui::Fill(), colors::kButtonRed);
    off->raycastTarget = false;
    ui::MakeText(off->gameObject(), "Text", ui::Fill(), caption + ": OFF", 34.f);
    off->gameObject()->SetActive(false);
    return std::make_pair(b, off->gameObject());
  };
  auto [musicButton, musicOff] = onOffButton("musicButton", "MUSIC", 40.f, "musicOFFButton");
  auto [soundButton, soundOff] = onOffButton("soundButton", "SOUND", 390.f, "soundOFFButton");
  ui::Bind(musicButton, "_MusicButton(musicOFFButton)",
           [mm, ind = musicOff] { mm->_MusicButton(ind); });
  ui::Bind(soundButton, "_SoundButton(soundOFFButton)",
           [mm, ind = soundOff] { mm->_SoundButton(ind); });
  ui::MakeText(settingBox, "QualityLabel", ui::TopLeft({40, 185}, {400, 50}), "Graphics quality",
               32.f, engine::TextAlign::Left, colors::kTextDim);
  std::array<engine::Toggle*, 3> quality{};
  const std::array<const char*, 3> qualityNames = {"low", "medium", "high"};
  const std::array<const char*, 3> qualityCaptions = {"LOW", "MEDIUM", "HIGH"};
  for (int i = 0; i < 3; ++i)
    quality[i] =
        ui::MakeToggle(settingBox, qualityNames[i], ui::TopLeft({40.f + i * 230.f, 245}, {210, 64}),
                       qualityCaptions[i], i == 0);
  for (int i = 0; i < 3; ++i) {
    // The three act as one choice: the pressed one is chosen and applied, even when it
    // already showed as chosen (a saved level matching no toggle leaves "low" on).
    ui::BindToggle(quality[i], "_SetQualitySetting(" + std::to_string(i) + ")",
                   [mm, quality, i](bool) {
                     for (int j = 0; j < 3; ++j) quality[j]->SetIsOnWithoutNotify(j == i);
                     mm->_SetQualitySetting(i);
                   });
  }
  ui::Bind(ui::MakeButton(settingBox, "PrivacyButton", ui::TopLeft({40, 350}, {330, 70}),
                          "PRIVACY POLICY", colors::kButtonGrey, 28.f),
           "_PrivacyButton", [mm] { mm->_PrivacyButton(); });
  ui::Bind(BigButton(settingPanel, "BackButton", ui::Corner({0, 1}, {40, -40}, {200, 84}), "BACK",
                     colors::kButtonGrey),
           "_BackToMainMenu", [mm] { mm->_BackToMainMenu(); });

  // ---- quit ----
  auto* quitPanel = Hidden(ui::MakePanel(canvas, "quitPanel", ui::Fill(), colors::kShade));
  auto* quitBox = Dialog(quitPanel, {640, 340});
  ui::MakeText(quitBox, "Question", ui::TopLeft({20, 40}, {600, 120}), "Quit the game?", 46.f);
  ui::Bind(
      BigButton(quitBox, "YesButton", ui::TopLeft({50, 200}, {250, 96}), "YES", colors::kButtonRed),
      "_YesButton", [mm] { mm->_YesButton(); });
  ui::Bind(BigButton(quitBox, "NoButton", ui::TopLeft({340, 200}, {250, 96}), "NO",
                     colors::kButtonGreen),
           "_BackToMainMenu", [mm] { mm->_BackToMainMenu(); });

  // ---- daily reward and spin wheel (filled by their own builders) ----
  auto* dailyPanel = ui::MakePanel(canvas, "dailyRewardPanel", ui::Fill(), colors::kShade);
  BuildDailyRewardPanel(dailyPanel);
  Hidden(dailyPanel);
  auto* spinPanel = ui::MakePanel(canvas, "spinWheelPanel", ui::Fill(), colors::kShade);
  BuildSpinWheelPanel(spinPanel);
  Hidden(spinPanel);

  // ---- mega bundle ----
  auto* megaPanel = Hidden(ui::MakePanel(canvas, "megaBundlePanel", ui::Fill(), colors::kShade));
  auto* megaBox = Dialog(megaPanel, {720, 440});
  ui::MakeText(megaBox, "Title", ui::TopLeft({20, 30}, {680, 70}), "MEGA BUNDLE", 52.f,
               engine::TextAlign::Center, colors::kGold);
  ui::MakeText(megaBox, "Contents", ui::TopLeft({20, 110}, {680, 110}),
               "Cash, gold and energy in one pack.\nComing soon.", 30.f);
  ui::Bind(BigButton(megaBox, "MegaBundleBuy", ui::TopLeft({50, 290}, {280, 96}), "GET IT",
                     colors::kButtonGreen),
           "_MegaBundle", [mm] { mm->_MegaBundle(); });
  ui::Bind(BigButton(megaBox, "BackButton", ui::TopLeft({390, 290}, {280, 96}), "BACK",
                     colors::kButtonGrey),
           "_BackFromMegaBundleButton", [mm] { mm->_BackFromMegaBundleButton(); });

  // ---- weapon panel: drawn above the level panel ----
  auto* weaponPanel = ui::MakePanel(canvas, "weaponSelectionPanel", ui::Fill(), colors::kPanel);

  // ---- welcome ----
  auto* welcome = Hidden(ui::MakePanel(canvas, "firstTimePanel", ui::Fill(), colors::kShade));
  auto* welcomeBox = Dialog(welcome, {760, 500});
  ui::MakeText(welcomeBox, "Title", ui::TopLeft({20, 30}, {720, 70}), "WELCOME, SOLDIER!", 52.f,
               engine::TextAlign::Center, colors::kGold);
  ui::MakeText(welcomeBox, "Gift", ui::TopLeft({20, 110}, {720, 60}),
               "Your starting kit is ready:", 32.f);
  struct GiftLine {
    const char* icon;
    const char* text;
  };
  const GiftLine gifts[] = {{"ui/icon_cash", "250 cash"},
                            {"ui/icon_gold", "30 gold"},
                            {"ui/icon_energy", "50 energy"},
                            {"ui/icon_grenade", "4 grenades"},
                            {"", "6 health kits"}};
  for (size_t i = 0; i < std::size(gifts); ++i) {
    float x = 40.f + float(i % 3) * 230.f, y = 185.f + float(i / 3) * 70.f;
    if (*gifts[i].icon)
      ui::MakeImage(welcomeBox, "GiftIcon", ui::TopLeft({x, y}, {52, 52}), vec4(1.f), gifts[i].icon)
          ->raycastTarget = false;
    ui::MakeText(welcomeBox, "GiftText", ui::TopLeft({x + 62, y}, {160, 52}), gifts[i].text, 28.f,
                 engine::TextAlign::Left);
  }
  ui::Bind(BigButton(welcomeBox, "CollectButton", ui::TopLeft({220, 360}, {320, 104}), "COLLECT",
                     colors::kButtonGreen),
           "_CollectFirstTimeRewardButton", [mm] { mm->_CollectFirstTimeRewardButton(); });

  // ---- currency shop, below the balances bar ----
  auto* shop = Hidden(ui::MakePanel(canvas, "shopPanel", ui::Fill(0, kBarHeight, 0, 0),
                                    vec4(0.05f, 0.06f, 0.08f, 0.96f)));
  ui::MakeText(shop, "Title", ui::TopLeft({40, 10}, {600, 70}), "SHOP", 48.f,
               engine::TextAlign::Left, colors::kGold);
  struct FreeOffer {
    const char* name;
    const char* icon;
    const char* caption;
    const char* binding;
    void (menus::MainMenuManager::*handler)();
  };
  const FreeOffer offers[] = {
      {"FreeCashButton", "ui/icon_cash", "+1000 CASH", "_FreeCashButton",
       &menus::MainMenuManager::_FreeCashButton},
      {"FreeGoldButton", "ui/icon_gold", "+150 GOLD", "_FreeGoldButton",
       &menus::MainMenuManager::_FreeGoldButton},
      {"FreeEnergyButton", "ui/icon_energy", "+100 ENERGY", "_FreeEnergyButton",
       &menus::MainMenuManager::_FreeEnergyButton},
  };
  for (size_t i = 0; i < std::size(offers); ++i) {
    float x = (float(i) - 1.f) * 380.f;
    auto* card = ui::MakePanel(shop, std::string(offers[i].name) + "Card",
                               ui::Centre({x, -90}, {340, 260}), colors::kPanelLight, "ui/panel");
    ui::MakeImage(card, "Icon", ui::Centre({0, -70}, {90, 90}), vec4(1.f), offers[i].icon)
        ->raycastTarget = false;
    ui::MakeText(card, "Amount", ui::Centre({0, 10}, {320, 50}), offers[i].caption, 34.f);
    auto handler = offers[i].handler;
    ui::Bind(ui::MakeButton(card, offers[i].name, ui::Centre({0, 85}, {280, 76}), "FREE - WATCH",
                            colors::kButtonGreen, 28.f),
             offers[i].binding, [mm, handler] { (mm->*handler)(); });
  }
  struct Bundle {
    const char* name;
    const char* caption;
    const char* binding;
    void (menus::MainMenuManager::*handler)();
  };
  const Bundle bundles[] = {
      {"CashBundleButton", "CASH PACK", "_CashBundle", &menus::MainMenuManager::_CashBundle},
      {"GoldBundleButton", "GOLD PACK", "_GoldBundle", &menus::MainMenuManager::_GoldBundle},
      {"EnergyBundleButton", "ENERGY PACK", "_EnergyBundle",
       &menus::MainMenuManager::_EnergyBundle},
  };
  for (size_t i = 0; i < std::size(bundles); ++i) {
    float x = (float(i) - 1.f) * 380.f;
    auto handler = bundles[i].handler;
    ui::Bind(ui::MakeButton(shop, bundles[i].name, ui::Centre({x, 140}, {340, 90}),
                            std::string(bundles[i].caption) + " - SOON", colors::kButtonGrey, 28.f),
             bundles[i].binding, [mm, handler] { (mm->*handler)(); });
  }
  ui::Bind(BigButton(shop, "CloseShopButton", ui::Corner({1, 1}, {-40, -30}, {240, 84}), "CLOSE",
                     colors::kButtonRed),
           "_BackFromShopButton", [mm] { mm->_BackFromShopButton(); });

  // ---- balances, always on screen ----
  auto* bar = ui::MakePanel(canvas, "currencyBar", ui::Corner({1, 0}, {-16, 10}, {720, 60}),
                            vec4(0.f, 0.f, 0.f, 0.45f), "ui/panel");
  const std::array<const char*, 3> icons = {"ui/icon_cash", "ui/icon_gold", "ui/icon_energy"};
  const std::array<const char*, 3> labelNames = {"cashText", "goldText", "energyText"};
  std::array<engine::Text*, 3> balance{};
  for (int i = 0; i < 3; ++i) {
    float x = 10.f + float(i) * 205.f;
    ui::MakeImage(bar, std::string(labelNames[i]) + "Icon", ui::TopLeft({x, 8}, {44, 44}),
                  vec4(1.f), icons[i])
        ->raycastTarget = false;
    balance[i] = ui::MakeText(bar, labelNames[i], ui::TopLeft({x + 52, 4}, {145, 52}), "0", 32.f,
                              engine::TextAlign::Left, colors::kText);
  }
  ui::Bind(ui::MakeButton(bar, "ShopButton", ui::Corner({1, 0.5f}, {-6, 0}, {84, 50}), "+",
                          colors::kButtonGreen, 40.f),
           "_ShopButton", [mm] { mm->_ShopButton(); });

  // ---- loading, on its own canvas above everything of the menu ----
  auto* loadingCanvas = ui::MakeCanvas("LoadingCanvas", 100);
  auto* loading =
      ui::MakePanel(loadingCanvas, "loadingPanel", ui::Fill(), vec4(0.04f, 0.05f, 0.07f, 1.f));
  ui::MakeText(loading, "LoadingText", ui::Centre({0, 0}, {800, 80}), "LOADING...", 56.f,
               engine::TextAlign::Center, colors::kGold);
  Hidden(loading);
  loading->AddComponent<core::LoadingManager>();

  BuildWeaponPanel(weaponPanel, levelPanel, loading);
  Hidden(weaponPanel);

  // ---- wiring ----
  mm->firstTimePanel = welcome;
  mm->mainMenuPanel = mainMenu;
  mm->levelSelectionPanel = levelPanel;
  mm->modeSelectionPanel = modePanel;
  mm->quitPanel = quitPanel;
  mm->profilePanel = profilePanel;
  mm->settingPanel = settingPanel;
  mm->dailyRewardPanel = dailyPanel;
  mm->shopPanel = shop;
  mm->spinWheelPanel = spinPanel;
  mm->weaponSelectionPanel = weaponPanel;
  mm->megaBundlePanel = megaPanel;
  mm->musicOFFButton = musicOff;
  mm->soundOFFButton = soundOff;
  mm->cashText = balance[0];
  mm->goldText = balance[1];
  mm->energyText = balance[2];
  mm->saveText = saveText;
  mm->saveTexts.assign(kSaveTexts.begin(), kSaveTexts.end());
  mm->low = quality[0];
  mm->medium = quality[1];
  mm->high = quality[2];

  modeManager->modeSelectionPanel = modePanel;
  modeManager->levelSelectionPanel = levelPanel;

  levelManager->modeSelectionPanel = modePanel;
  levelManager->levelSelectionPanel = levelPanel;
  levelManager->weaponSelectionPanel = weaponPanel;
  levelManager->level1_10Panel = groups[0];
  levelManager->level11_20Panel = groups[1];
  levelManager->level21_30Panel = groups[2];
  levelManager->nextButton = next->gameObject();
  levelManager->missionInfoText = info;
  levelManager->textTyper = typer;
}

}  // namespace scenes
