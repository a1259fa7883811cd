// The main menu's own panels: the menu, mode and mission selection, profile, settings, quit,
// the bundle offer, the welcome reward and the currency shop. Object names follow the
// controllers' fields.
#include "scenes/menu_panels.h"

#include <array>
#include <string>

#include "core/save_keys.h"
#include "menus/level_selection_manager.h"
#include "menus/main_menu_manager.h"
#include "menus/mode_selection_manager.h"
#include "menus/music_controller.h"
#include "menus/player_profile.h"
#include "menus/settings_panel_manager.h"
#include "menus/text_typer.h"
#include "scenes/menu_feedback.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_shapes.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec4;
using menu::BigButton;
using menu::Dialog;
using menu::Hidden;
using menu::PanelTitle;
namespace colors = ui::colors;

// Lines of the main menu's hint, one chosen at random on each load. A line that says progress
// is saved gives way to the next while it is not.
struct SaveTextLine {
  const char* text;
  bool saysSaved;
};
const std::array<SaveTextLine, 5> kSaveTexts = {{
    {"Your progress is saved automatically.", true},
    {"Headshots pay a bonus at the end of every mission.", false},
    {"Short of cash? Watch a video in the shop.", false},
    {"Come back every day: the daily reward grows.", false},
    {"A shield soaks up damage until its points run out.", false},
}};

// Mode cards: caption and place; the subtitle adds the mode's missions.
struct ModeCard {
  const char* title;
  const char* place;
};
const std::array<ModeCard, core::kModeCount> kModeCards = {{
    {"MODE 1", "Outskirts"},
    {"MODE 2", "Supply depot"},
    {"MODE 3", "Fortress"},
}};

}  // namespace

namespace {

// A first-aid box: a white case with a red cross, drawn from plain shapes.
void HealthKitIcon(GameObject* parent, const ui::Box& box) {
  auto* icon = ui::MakeImage(parent, "GiftIcon", box, vec4(0.94f, 0.94f, 0.92f, 1.f), "ui/button");
  icon->raycastTarget = false;
  const vec4 red(0.82f, 0.16f, 0.16f, 1.f);
  for (vec2 bar : {vec2(30, 10), vec2(10, 30)})
    ui::MakeImage(icon->gameObject(), "Cross", ui::Centre({0, 0}, bar), red, "ui/white")
        ->raycastTarget = false;
}

// The line a locked card's press shows, under the balances bar on the right; hidden until then.
menu::LockedHint* AddLockedHint(GameObject* panel) {
  auto* hint = panel->AddComponent<menu::LockedHint>();
  hint->lockedClip = menu::LockedClip();
  hint->hint = ui::MakeText(panel, "lockedHint", ui::Corner({1, 0}, {-40, 96}, {760, 44}), "", 28.f,
                            engine::TextAlign::Right, colors::kGold);
  hint->hint->gameObject()->SetActive(false);
  return hint;
}

}  // namespace

GameObject* BuildMainMenuPanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  auto* mainMenu = ui::MakeGroup(build.canvas, "mainMenuPanel", ui::Fill());
  // A darker column keeps the title and buttons readable over the bright outpost; it fades out
  // towards the middle instead of ending in a hard edge.
  auto* shade = ui::MakeImage(mainMenu, "MenuShade", ui::TopLeft({0, 0}, {640, 720}),
                              vec4(0.f, 0.f, 0.f, 0.4f));
  shade->texture = menu::FadeToRight({640, 720}, 0.6f);
  shade->raycastTarget = false;
  ui::MakeText(mainMenu, "GameTitle", ui::TopLeft({60, 110}, {700, 110}), "OUTPOST", 104.f,
               engine::TextAlign::Left, colors::kGold);
  ui::MakeText(mainMenu, "Tagline", ui::TopLeft({64, 215}, {700, 40}), "Hold the line, soldier.",
               30.f, engine::TextAlign::Left, colors::kText);
  MENU_BIND(BigButton(mainMenu, "PlayButton", ui::TopLeft({60, 300}, {420, 120}), "PLAY",
                      colors::kButtonGreen),
            mm, _PlayButton);
  // The column of panel buttons on the right, top to bottom.
  int row = 0;
  auto entry = [&](const char* name, const char* caption, vec4 color) {
    float y = 120.f + float(row++) * 100.f;
    return BigButton(mainMenu, name, ui::Corner({1, 0}, {-60, y}, {330, 84}), caption, color);
  };
  MENU_BIND(entry("DailyBonusButton", "DAILY BONUS", colors::kButton), mm, _DailyBonusButton);
  MENU_BIND(entry("SpinWheelButton", "SPIN WHEEL", colors::kButton), mm, _SpinWheelButton);
  MENU_BIND(entry("ProfileButton", "PROFILE", colors::kButtonBlue), mm, _ProfileButton);
  MENU_BIND(entry("SettingButton", "SETTINGS", colors::kButtonBlue), mm, _SettingButton);
  MENU_BIND(entry("QuitButton", "QUIT", colors::kButtonRed), mm, _QuitButton);
  // Scene wiring rather than a handler: the offer panel is opened by ShowPanel itself, and is
  // built after this panel, so it is looked up when pressed.
  ui::Bind(BigButton(mainMenu, "MegaBundleButton", ui::TopLeft({60, 440}, {420, 84}), "MEGA BUNDLE",
                     colors::kButtonGrey),
           "ShowPanel(megaBundlePanel)", [mm] {
             menus::PlayButtonClick();
             mm->ShowPanel(mm->megaBundlePanel);
           });
  MENU_BIND(ui::MakeButton(mainMenu, "MoreButton", ui::TopLeft({60, 540}, {200, 64}), "MORE",
                           colors::kButtonGrey, 28.f),
            mm, MoreButton);
  mm->saveText =
      ui::MakeText(mainMenu, "saveText", ui::Box{{0.5f, 1.f}, {0.5f, 1.f}, {0, -20}, {1100, 44}},
                   kSaveTexts[0].text, 26.f, engine::TextAlign::Center, colors::kTextDim);
  for (const SaveTextLine& line : kSaveTexts) {
    mm->saveTexts.push_back(line.text);
    if (line.saysSaved) mm->savingTexts.push_back(line.text);
  }
  return mainMenu;
}

GameObject* BuildModeSelectionPanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  auto* modePanel =
      Hidden(ui::MakePanel(build.canvas, "modeSelectionPanel", ui::Fill(), colors::kShade));
  PanelTitle(modePanel, "SELECT MODE");
  auto* modeHint = AddLockedHint(modePanel);
  auto* modeManager = modePanel->AddComponent<menus::ModeSelectionManager>();
  for (int k = 0; k < core::kModeCount; ++k) {
    auto* b = ui::MakeButton(modePanel, "modes" + std::to_string(k),
                             ui::Centre({(k - 1) * 380.f, 20.f}, {350, 380}), "",
                             k == 0   ? colors::kButtonGreen
                             : k == 1 ? colors::kButtonBlue
                                      : colors::kButtonRed);
    ui::MakeText(b->gameObject(), "ModeTitle", ui::Centre({0, -60}, {330, 80}), kModeCards[k].title,
                 52.f);
    ui::MakeText(b->gameObject(), "ModeSubtitle", ui::Centre({0, 40}, {330, 90}),
                 std::string(kModeCards[k].place) + "\n" + core::MissionRangeText(k + 1), 26.f);
    MENU_BIND_ARG(b, modeManager, _ModeButton, k + 1);
    if (k > 0) {
      menu::AddLock(b->gameObject(), ui::Centre({0, 125}, {80, 80}));
      // Scene wiring: a locked card says what unlocks it.
      const std::string line = "Complete a mission to unlock mode " + std::to_string(k + 1) + ".";
      ui::Bind(b, menu::BindingText("ShowLockedHint", k + 1),
               [hint = modeHint, card = b->gameObject(), line] { hint->Pressed(card, line); });
    }
    modeManager->modes.push_back(b->gameObject());
  }
  MENU_BIND(menu::BackButton(modePanel), mm, _BackToMainMenu);
  MENU_BIND(BigButton(modePanel, "StoreButton", ui::Corner({1, 1}, {-40, -40}, {300, 84}),
                      "RATE US", colors::kButtonBlue),
            modeManager, _OpenURLButton);
  modeManager->modeSelectionPanel = modePanel;
  build.modeManager = modeManager;
  return modePanel;
}

GameObject* BuildLevelSelectionPanel(MenuBuild& build) {
  auto* levelPanel =
      Hidden(ui::MakePanel(build.canvas, "levelSelectionPanel", ui::Fill(), colors::kShade));
  PanelTitle(levelPanel, "SELECT MISSION");
  auto* levelHint = AddLockedHint(levelPanel);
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
      MENU_BIND_ARG(b, levelManager, _LevelButton, mission);
      if (mission > 1) {
        menu::AddLock(b->gameObject(), ui::Corner({1, 1}, {-8, -8}, {44, 44}));
        const std::string line = "Complete mission " + std::to_string(mission - 1) +
                                 " to unlock mission " + std::to_string(mission) + ".";
        ui::Bind(b, menu::BindingText("ShowLockedHint", mission),
                 [levelHint, card = b->gameObject(), line] { levelHint->Pressed(card, line); });
      }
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
  MENU_BIND(next, levelManager, _NextButton);
  MENU_BIND(menu::BackButton(levelPanel), levelManager, _BackToModeSelectionButton);

  levelManager->modeSelectionPanel = build.menu->modeSelectionPanel;
  levelManager->levelSelectionPanel = levelPanel;
  levelManager->level1_10Panel = groups[0];
  levelManager->level11_20Panel = groups[1];
  levelManager->level21_30Panel = groups[2];
  levelManager->nextButton = next->gameObject();
  levelManager->missionInfoText = info;
  levelManager->textTyper = typer;
  build.levelManager = levelManager;
  return levelPanel;
}

GameObject* BuildProfilePanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  auto* profilePanel =
      Hidden(ui::MakePanel(build.canvas, "profilePanel", ui::Fill(), colors::kShade));
  PanelTitle(profilePanel, "PROFILE");
  auto* profile = profilePanel->AddComponent<menus::PlayerProfile>();
  auto* profileBox = Dialog(profilePanel, {760, 460});
  ui::MakeText(profileBox, "NameLabel", ui::TopLeft({40, 40}, {200, 60}), "Name", 32.f,
               engine::TextAlign::Left);
  profile->name =
      ui::MakeInputField(profileBox, "name", ui::TopLeft({240, 40}, {480, 64}), "Type your name");
  MENU_BIND_END_EDIT(profile->name, profile, _SetPlayerName);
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
  MENU_BIND(menu::BackButton(profilePanel), mm, _BackToMainMenu);
  return profilePanel;
}

GameObject* BuildSettingPanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  auto* settingPanel =
      Hidden(ui::MakePanel(build.canvas, "settingPanel", ui::Fill(), colors::kShade));
  PanelTitle(settingPanel, "SETTINGS");
  auto* panel = settingPanel->AddComponent<menus::SettingsPanelManager>();
  // Taller than the other dialogs; BACK sits beside the title instead of under the box.
  auto* settingBox = ui::MakePanel(settingPanel, "Dialog", ui::Centre({0, 70}, {1200, 540}),
                                   colors::kPanelLight, "ui/panel");
  const vec4 caption = colors::kTextDim;
  auto label = [&](const char* name, vec2 pos, const char* text) {
    ui::MakeText(settingBox, name, ui::TopLeft(pos, {250, 50}), text, 26.f, engine::TextAlign::Left,
                 caption);
  };

  // Left column: sound and pictures. The switch reads ON; its OFF indicator covers it, in the
  // button's own shape, while the setting is off.
  auto onOffButton = [&](const std::string& name, const std::string& text, float x,
                         const std::string& indicatorName) {
    auto* b = BigButton(settingBox, name, ui::TopLeft({x, 20}, {260, 84}), text + ": ON",
                        colors::kButtonBlue);
    auto* off =
        ui::MakeImage(b->gameObject(), indicatorName, ui::Fill(), colors::kButtonGrey, "ui/button");
    off->raycastTarget = false;
    ui::MakeText(off->gameObject(), "Text", ui::Fill(), text + ": OFF", 34.f,
                 engine::TextAlign::Center, colors::kTextDim);
    off->gameObject()->SetActive(false);
    return std::make_pair(b, off->gameObject());
  };
  auto [musicButton, musicOff] = onOffButton("musicButton", "MUSIC", 30.f, "musicOFFButton");
  auto [soundButton, soundOff] = onOffButton("soundButton", "SOUND", 310.f, "soundOFFButton");
  MENU_BIND_ARG(musicButton, mm, _MusicButton, musicOff);
  MENU_BIND_ARG(soundButton, mm, _SoundButton, soundOff);
  mm->musicOFFButton = musicOff;
  mm->soundOFFButton = soundOff;

  // A row "caption  [-] value [+]"; returns the value label.
  auto stepper = [&](const char* name, vec2 pos, const char* text, auto bindBoth) {
    label((std::string(name) + "Label").c_str(), pos, text);
    auto* minus =
        ui::MakeButton(settingBox, std::string(name) + "Down",
                       ui::TopLeft({pos.x + 260, pos.y}, {56, 50}), "-", colors::kButtonGrey, 34.f);
    auto* value = ui::MakeText(settingBox, name, ui::TopLeft({pos.x + 320, pos.y}, {110, 50}), "",
                               30.f, engine::TextAlign::Center, colors::kText);
    auto* plus =
        ui::MakeButton(settingBox, std::string(name) + "Up",
                       ui::TopLeft({pos.x + 434, pos.y}, {56, 50}), "+", colors::kButtonGrey, 34.f);
    bindBoth(minus, plus);
    return value;
  };
  panel->musicVolumeText =
      stepper("musicVolumeText", {30, 120}, "Music volume", [&](auto* minus, auto* plus) {
        MENU_BIND_ARG(minus, panel, _MusicVolumeButton, -1);
        MENU_BIND_ARG(plus, panel, _MusicVolumeButton, 1);
      });
  panel->effectsVolumeText =
      stepper("effectsVolumeText", {30, 176}, "Effects volume", [&](auto* minus, auto* plus) {
        MENU_BIND_ARG(minus, panel, _EffectsVolumeButton, -1);
        MENU_BIND_ARG(plus, panel, _EffectsVolumeButton, 1);
      });
  label("QualityLabel", {30, 240}, "Graphics quality");
  std::array<engine::Toggle*, 3> quality{};
  const std::array<const char*, 3> qualityNames = {"low", "medium", "high"};
  const std::array<const char*, 3> qualityCaptions = {"LOW", "MEDIUM", "HIGH"};
  for (int i = 0; i < 3; ++i)
    quality[i] =
        ui::MakeToggle(settingBox, qualityNames[i], ui::TopLeft({30.f + i * 180.f, 284}, {170, 52}),
                       qualityCaptions[i], i == 0);
  for (int i = 0; i < 3; ++i) {
    // The three act as one choice: the pressed one is chosen and applied, even when it
    // already showed as chosen (a saved level matching no toggle leaves "low" on).
    auto chooseOnly = [quality, i] {
      for (int j = 0; j < 3; ++j) quality[j]->SetIsOnWithoutNotify(j == i);
    };
    MENU_BIND_TOGGLE_ARG_AFTER(quality[i], mm, _SetQualitySetting, i, chooseOnly);
  }
  for (engine::Toggle* t : quality) menu::ToggleLook::On(t);
  mm->low = quality[0];
  mm->medium = quality[1];
  mm->high = quality[2];
  label("FrameRateLabel", {30, 356}, "Frame rate");
  const std::array<const char*, 3> capNames = {"frameRateDisplay", "frameRate60", "frameRate30"};
  const std::array<const char*, 3> capCaptions = {"DISPLAY", "60", "30"};
  for (int i = 0; i < 3; ++i) {
    auto* t = ui::MakeToggle(settingBox, capNames[i],
                             ui::TopLeft({30.f + i * 180.f, 400}, {170, 52}), capCaptions[i]);
    MENU_BIND_TOGGLE_ARG(t, panel, _FrameRateCapButton,
                         menus::SettingsPanelManager::kFrameRateCaps[i]);
    panel->frameRateCapToggles.push_back(t);
    menu::ToggleLook::On(t);
  }
  MENU_BIND(ui::MakeButton(settingBox, "PrivacyButton", ui::TopLeft({30, 470}, {260, 56}),
                           "PRIVACY POLICY", colors::kButtonGrey, 26.f),
            mm, _PrivacyButton);

  // Right column: looking around and the touch controls.
  const float right = 640.f;
  panel->lookHorizontalText =
      stepper("lookHorizontalText", {right, 24}, "Look sideways", [&](auto* minus, auto* plus) {
        MENU_BIND_ARG(minus, panel, _LookHorizontalButton, -1);
        MENU_BIND_ARG(plus, panel, _LookHorizontalButton, 1);
      });
  panel->lookVerticalText =
      stepper("lookVerticalText", {right, 76}, "Look up and down", [&](auto* minus, auto* plus) {
        MENU_BIND_ARG(minus, panel, _LookVerticalButton, -1);
        MENU_BIND_ARG(plus, panel, _LookVerticalButton, 1);
      });
  panel->aimSensitivityText =
      stepper("aimSensitivityText", {right, 132}, "While aiming", [&](auto* minus, auto* plus) {
        MENU_BIND_ARG(minus, panel, _AimSensitivityButton, -1);
        MENU_BIND_ARG(plus, panel, _AimSensitivityButton, 1);
      });
  panel->invertLookToggle = ui::MakeToggle(settingBox, "invertLookToggle",
                                           ui::TopLeft({right, 192}, {300, 46}), "Invert look");
  MENU_BIND_TOGGLE(panel->invertLookToggle, panel, _InvertLookButton);
  menu::ToggleLook::On(panel->invertLookToggle);
  label("TouchControlsLabel", {right, 240}, "Touch controls");
  const std::array<const char*, 3> touchNames = {"touchAuto", "touchOn", "touchOff"};
  const std::array<const char*, 3> touchCaptions = {"AUTO", "ON", "OFF"};
  for (int i = 0; i < 3; ++i) {
    auto* t = ui::MakeToggle(settingBox, touchNames[i],
                             ui::TopLeft({right + i * 180.f, 284}, {170, 52}), touchCaptions[i]);
    MENU_BIND_TOGGLE_ARG(t, panel, _TouchControlsButton, i);
    panel->touchControlsToggles.push_back(t);
    menu::ToggleLook::On(t);
  }
  panel->touchLayoutButton =
      ui::MakeButton(settingBox, "TouchLayoutButton", ui::TopLeft({right, 470}, {260, 56}),
                     "TOUCH LAYOUT", colors::kButtonBlue, 26.f);
  MENU_BIND(panel->touchLayoutButton, panel, _TouchLayoutButton);
  MENU_BIND(
      ui::MakeButton(settingBox, "ResetSettingsButton", ui::TopLeft({right + 280, 470}, {250, 56}),
                     "RESET TO DEFAULTS", colors::kButtonRed, 24.f),
      panel, _ResetSettingsButton);

  panel->showFrameRateToggle = ui::MakeToggle(
      settingBox, "showFrameRateToggle", ui::TopLeft({right, 362}, {360, 46}), "Show frame rate");
  MENU_BIND_TOGGLE(panel->showFrameRateToggle, panel, _ShowFrameRateButton);
  menu::ToggleLook::On(panel->showFrameRateToggle);

  MENU_BIND(BigButton(settingPanel, "BackButton", ui::Corner({1, 0}, {-40, 88}, {200, 64}), "BACK",
                      colors::kButtonGrey),
            mm, _BackToMainMenu);
  return settingPanel;
}

GameObject* BuildQuitPanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  auto* quitPanel = Hidden(ui::MakePanel(build.canvas, "quitPanel", ui::Fill(), colors::kShade));
  auto* quitBox = Dialog(quitPanel, {640, 340});
  ui::MakeText(quitBox, "Question", ui::TopLeft({20, 40}, {600, 120}), "Quit the game?", 46.f);
  MENU_BIND(
      BigButton(quitBox, "YesButton", ui::TopLeft({50, 200}, {250, 96}), "YES", colors::kButtonRed),
      mm, _YesButton);
  MENU_BIND(BigButton(quitBox, "NoButton", ui::TopLeft({340, 200}, {250, 96}), "NO",
                      colors::kButtonGreen),
            mm, _BackToMainMenu);
  return quitPanel;
}

GameObject* BuildMegaBundlePanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  auto* megaPanel =
      Hidden(ui::MakePanel(build.canvas, "megaBundlePanel", ui::Fill(), colors::kShade));
  auto* megaBox = Dialog(megaPanel, {720, 440});
  ui::MakeText(megaBox, "Title", ui::TopLeft({20, 30}, {680, 70}), "MEGA BUNDLE", 52.f,
               engine::TextAlign::Center, colors::kGold);
  ui::MakeText(megaBox, "Contents", ui::TopLeft({20, 110}, {680, 110}),
               "Cash, gold and energy in one pack.\nComing soon.", 30.f);
  MENU_BIND(BigButton(megaBox, "MegaBundleBuy", ui::TopLeft({50, 290}, {280, 96}), "GET IT",
                      colors::kButtonGreen),
            mm, _MegaBundle);
  MENU_BIND(BigButton(megaBox, "BackButton", ui::TopLeft({390, 290}, {280, 96}), "BACK",
                      colors::kButtonGrey),
            mm, _BackFromMegaBundleButton);
  return megaPanel;
}

GameObject* BuildWeaponPanelFrame(MenuBuild& build) {
  return ui::MakePanel(build.canvas, "weaponSelectionPanel", ui::Fill(), colors::kPanel);
}

GameObject* BuildFirstTimePanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  auto* welcome = Hidden(ui::MakePanel(build.canvas, "firstTimePanel", ui::Fill(), colors::kShade));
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
    else
      HealthKitIcon(welcomeBox, ui::TopLeft({x, y}, {52, 52}));
    ui::MakeText(welcomeBox, "GiftText", ui::TopLeft({x + 62, y}, {160, 52}), gifts[i].text, 28.f,
                 engine::TextAlign::Left);
  }
  MENU_BIND(BigButton(welcomeBox, "CollectButton", ui::TopLeft({220, 360}, {320, 104}), "COLLECT",
                      colors::kButtonGreen),
            mm, _CollectFirstTimeRewardButton);
  return welcome;
}

GameObject* BuildShopPanel(MenuBuild& build) {
  menus::MainMenuManager* mm = build.menu;
  // Opaque: it opens over the weapon panel, whose list must not show through.
  auto* shop = Hidden(ui::MakePanel(build.canvas, "shopPanel", ui::Fill(0, menu::kBarHeight, 0, 0),
                                    vec4(0.05f, 0.06f, 0.08f, 1.f)));
  ui::MakeText(shop, "Title", ui::TopLeft({40, 10}, {600, 70}), "SHOP", 48.f,
               engine::TextAlign::Left, colors::kGold);
  // Free currency for a watched video: a card with the icon, the amount and the button.
  int card = 0;
  auto freeOffer = [&](const char* name, const char* icon, const char* caption) {
    float x = (float(card++) - 1.f) * 380.f;
    auto* c = ui::MakePanel(shop, std::string(name) + "Card", ui::Centre({x, -90}, {340, 260}),
                            colors::kPanelLight, "ui/panel");
    ui::MakeImage(c, "Icon", ui::Centre({0, -70}, {90, 90}), vec4(1.f), icon)->raycastTarget =
        false;
    ui::MakeText(c, "Amount", ui::Centre({0, 10}, {320, 50}), caption, 34.f);
    return ui::MakeButton(c, name, ui::Centre({0, 85}, {280, 76}), "FREE - WATCH",
                          colors::kButtonGreen, 28.f);
  };
  MENU_BIND(freeOffer("FreeCashButton", "ui/icon_cash", "+1000 CASH"), mm, _FreeCashButton);
  MENU_BIND(freeOffer("FreeGoldButton", "ui/icon_gold", "+150 GOLD"), mm, _FreeGoldButton);
  MENU_BIND(freeOffer("FreeEnergyButton", "ui/icon_energy", "+100 ENERGY"), mm, _FreeEnergyButton);
  int slot = 0;
  auto bundle = [&](const char* name, const char* caption) {
    float x = (float(slot++) - 1.f) * 380.f;
    return ui::MakeButton(shop, name, ui::Centre({x, 140}, {340, 90}),
                          std::string(caption) + " - SOON", colors::kButtonGrey, 28.f);
  };
  MENU_BIND(bundle("CashBundleButton", "CASH PACK"), mm, _CashBundle);
  MENU_BIND(bundle("GoldBundleButton", "GOLD PACK"), mm, _GoldBundle);
  MENU_BIND(bundle("EnergyBundleButton", "ENERGY PACK"), mm, _EnergyBundle);
  MENU_BIND(BigButton(shop, "CloseShopButton", ui::Corner({1, 1}, {-40, -30}, {240, 84}), "CLOSE",
                      colors::kButtonRed),
            mm, _BackFromShopButton);
  return shop;
}

}  // namespace scenes
