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
// Row k describes mode k + 1, and the builder reads one row for every mode. If kModeCount grows, a
// row has to be added too: a missing one would hold null pointers, and making a std::string from
// its place would be undefined.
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
  // The two bars cross at the centre, 30 by 10 and 10 by 30 units. Their size is fixed and does
  // not follow the box; in the 52 unit box used by the welcome panel the cross leaves 11 units
  // free on each side.
  for (vec2 bar : {vec2(30, 10), vec2(10, 30)})
    ui::MakeImage(icon->gameObject(), "Cross", ui::Centre({0, 0}, bar), red, "ui/white")
        ->raycastTarget = false;
}

// The line a locked card's press shows, under the balances bar on the right; hidden until then.
menu::LockedHint* AddLockedHint(GameObject* panel) {
  auto* hint = panel->AddComponent<menu::LockedHint>();
  hint->lockedClip = menu::LockedClip();
  hint->hint =
      ui::MakeText(panel, "lockedHint", ui::Corner({1, 0}, {-40, menu::kBarHeight + 4}, {760, 44}),
                   "", 28.f, engine::TextAlign::Right, colors::kGold);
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
  ui::MakeText(mainMenu, "GameTitle", ui::TopLeft({60, 96}, {700, 110}), "OUTPOST", 104.f,
               engine::TextAlign::Left, colors::kGold);
  ui::MakeText(mainMenu, "Tagline", ui::TopLeft({64, 200}, {700, 40}), "Hold the line, soldier.",
               30.f, engine::TextAlign::Left, colors::kText);
  MENU_BIND(BigButton(mainMenu, "PlayButton", ui::TopLeft({60, 264}, {420, 120}), "PLAY",
                      colors::kButtonGreen),
            mm, _PlayButton);
  // The column of panel buttons on the right, top to bottom, under the balances.
  int row = 0;
  auto entry = [&](const char* name, const char* caption, vec4 color) {
    float y = menu::kContentTop + float(row++) * (ui::kTouch + ui::kGap);
    return BigButton(mainMenu, name, ui::Corner({1, 0}, {-60, y}, {330, ui::kTouch}), caption,
                     color);
  };
  MENU_BIND(entry("DailyBonusButton", "DAILY BONUS", colors::kButton), mm, _DailyBonusButton);
  MENU_BIND(entry("SpinWheelButton", "SPIN WHEEL", colors::kButton), mm, _SpinWheelButton);
  MENU_BIND(entry("ProfileButton", "PROFILE", colors::kButtonBlue), mm, _ProfileButton);
  MENU_BIND(entry("SettingButton", "SETTINGS", colors::kButtonBlue), mm, _SettingButton);
  MENU_BIND(entry("QuitButton", "QUIT", colors::kButtonRed), mm, _QuitButton);
  // Scene wiring rather than a handler: the offer panel is opened by ShowPanel itself, and is
  // built after this panel, so it is looked up when pressed.
  ui::Bind(BigButton(mainMenu, "MegaBundleButton", ui::TopLeft({60, 400}, {420, ui::kTouch}),
                     "MEGA BUNDLE", colors::kButtonGrey),
           "ShowPanel(megaBundlePanel)", [mm] {
             menus::PlayButtonClick();
             mm->ShowPanel(mm->megaBundlePanel);
           });
  auto* more = ui::MakeButton(mainMenu, "MoreButton", ui::TopLeft({60, 504}, {300, ui::kTouch}),
                              "MORE", colors::kButtonGrey, 30.f);
  menu::ShowComingSoon(more, "MORE");
  MENU_BIND(more, mm, MoreButton);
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
                 std::string(kModeCards[k].place) + "\n" + core::MissionRangeText(k + 1),
                 ui::kLabel);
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
  MENU_BIND(BigButton(modePanel, "StoreButton", ui::Corner({1, 1}, {-40, -32}, {300, ui::kTouch}),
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
  // The chosen mission's ring, made before the cards so it draws under them.
  auto* ring = ui::MakeImage(levelPanel, "chosenMissionMark", ui::Centre({0, 0}, {160, 130}),
                             colors::kGold, "ui/button");
  ring->raycastTarget = false;
  ring->gameObject()->SetActive(false);
  auto* mark = levelPanel->AddComponent<menu::ChosenCardMark>();
  mark->ring = ring->gameObject();
  const vec2 groupCentre{0, -20};
  std::array<GameObject*, 3> groups{};
  const std::array<const char*, 3> groupNames = {"level1_10Panel", "level11_20Panel",
                                                 "level21_30Panel"};
  for (int g = 0; g < 3; ++g) {
    groups[g] = ui::MakeGroup(levelPanel, groupNames[g], ui::Centre(groupCentre, {960, 300}));
    if (g > 0) groups[g]->SetActive(false);
    for (int i = 0; i < core::kMissionsPerMode; ++i) {
      int mission = g * core::kMissionsPerMode + i + 1;
      float x = (i % 5 - 2) * 190.f, y = (i / 5) * 150.f - 75.f;
      auto* b = ui::MakeButton(groups[g], "levels" + std::to_string(mission - 1),
                               ui::Centre({x, y}, {160, 130}), std::to_string(mission),
                               colors::kButton, 48.f);
      MENU_BIND_ARG(b, levelManager, _LevelButton, mission);
      // Scene wiring: the ring follows the card chosen (it shows while NEXT is offered).
      ui::Bind(
          b, menu::BindingText("MarkChosenMission", mission),
          [mark, card = b->gameObject(), box = ui::Centre(groupCentre + vec2(x, y), {160, 130})] {
            mark->Chose(card, box);
          });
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
                                    ui::Box{{0.5f, 1.f}, {0.5f, 1.f}, {0, -150}, {880, 70}},
                                    colors::kPanelLight, "ui/panel"));
  auto* infoText = info->AddComponent<engine::Text>();
  infoText->fontSize = 34.f;
  infoText->color = colors::kText;
  auto* typer = info->AddComponent<menus::TextTyper>();
  // No pause on top of the frame each character costs: a briefing types in a fifth of a second.
  typer->letterPause = 0.f;
  auto* next = BigButton(levelPanel, "nextButton", ui::Corner({1, 1}, {-40, -32}, {260, 96}),
                         "NEXT", colors::kButtonGreen);
  Hidden(next->gameObject());
  mark->offered = next->gameObject();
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
  auto* profileBox = Dialog(profilePanel, {760, 480});
  ui::MakeText(profileBox, "NameLabel", ui::TopLeft({40, 36}, {200, ui::kTouch}), "Name", 32.f,
               engine::TextAlign::Left);
  profile->name = ui::MakeInputField(profileBox, "name", ui::TopLeft({240, 36}, {480, ui::kTouch}),
                                     "Type your name");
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
    float y = 150.f + float(i) * 62.f;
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
  // Two columns of rows a finger can press, in a box that scrolls where the screen is short;
  // BACK stays under it.
  constexpr float kRow = ui::kTouch + ui::kGap, kCaption = 44.f;
  constexpr float kContentHeight = 16.f + 5 * kRow + 2 * kCaption + ui::kTouch + 16.f;
  auto* settingBox =
      ui::MakePanel(settingPanel, "Dialog",
                    ui::Box{{0.5f, 0.f},
                            {0.5f, 0.f},
                            {0, menu::kContentTop},
                            {1220, menu::kBottomRowTop - menu::kContentTop - ui::kGap}},
                    colors::kPanelLight, "ui/panel");
  engine::ScrollView* scroll =
      ui::MakeScrollList(settingBox, "settingList", ui::Fill(0, 8, 0, 8), kContentHeight);
  GameObject* list = scroll->content;
  const vec4 caption = colors::kTextDim;
  auto label = [&](const char* name, vec2 pos, const char* text, float width = 250.f,
                   float height = ui::kTouch) {
    ui::MakeText(list, name, ui::TopLeft(pos, {width, height}), text, ui::kLabel,
                 engine::TextAlign::Left, caption);
  };

  // Left column: sound and pictures. The switch reads ON; its OFF indicator covers it, in the
  // button's own shape, while the setting is off.
  const float left = 30.f;
  auto onOffButton = [&](const std::string& name, const std::string& text, float x,
                         const std::string& indicatorName) {
    auto* b = BigButton(list, name, ui::TopLeft({x, 16}, {270, ui::kTouch}), text + ": ON",
                        colors::kButtonBlue);
    auto* off =
        ui::MakeImage(b->gameObject(), indicatorName, ui::Fill(), colors::kButtonGrey, "ui/button");
    off->raycastTarget = false;
    ui::MakeText(off->gameObject(), "Text", ui::Fill(), text + ": OFF", 34.f,
                 engine::TextAlign::Center, colors::kTextDim);
    off->gameObject()->SetActive(false);
    return std::make_pair(b, off->gameObject());
  };
  auto [musicButton, musicOff] = onOffButton("musicButton", "MUSIC", left, "musicOFFButton");
  auto [soundButton, soundOff] =
      onOffButton("soundButton", "SOUND", left + 270 + ui::kGap, "soundOFFButton");
  MENU_BIND_ARG(musicButton, mm, _MusicButton, musicOff);
  MENU_BIND_ARG(soundButton, mm, _SoundButton, soundOff);
  mm->musicOFFButton = musicOff;
  mm->soundOFFButton = soundOff;

  // A row "caption  [-] value [+]"; returns the value label.
  auto stepper = [&](const char* name, vec2 pos, const char* text, auto bindBoth) {
    label((std::string(name) + "Label").c_str(), pos, text);
    const float minusX = pos.x + 256.f, valueX = minusX + ui::kTouch + 4.f;
    auto* minus = ui::MakeButton(list, std::string(name) + "Down",
                                 ui::TopLeft({minusX, pos.y}, {ui::kTouch, ui::kTouch}), "-",
                                 colors::kButtonGrey, 40.f);
    auto* value = ui::MakeText(list, name, ui::TopLeft({valueX, pos.y}, {110, ui::kTouch}), "",
                               30.f, engine::TextAlign::Center, colors::kText);
    auto* plus = ui::MakeButton(list, std::string(name) + "Up",
                                ui::TopLeft({valueX + 114.f, pos.y}, {ui::kTouch, ui::kTouch}), "+",
                                colors::kButtonGrey, 40.f);
    bindBoth(minus, plus);
    return value;
  };
  // Three toggles side by side that act as one choice.
  auto choiceRow = [&](const std::array<const char*, 3>& names,
                       const std::array<const char*, 3>& captions, vec2 pos, bool firstOn) {
    std::array<engine::Toggle*, 3> row{};
    for (int i = 0; i < 3; ++i)
      row[i] = ui::MakeToggle(
          list, names[i],
          ui::TopLeft({pos.x + float(i) * (180.f + ui::kGap), pos.y}, {180, ui::kTouch}),
          captions[i], firstOn && i == 0);
    return row;
  };
  float y = 16.f + kRow;
  panel->musicVolumeText =
      stepper("musicVolumeText", {left, y}, menus::RowFor<&menus::Settings::musicVolume>().label,
              [&](auto* minus, auto* plus) {
                MENU_BIND_ARG(minus, panel, _MusicVolumeButton, -1);
                MENU_BIND_ARG(plus, panel, _MusicVolumeButton, 1);
              });
  y += kRow;
  panel->effectsVolumeText =
      stepper("effectsVolumeText", {left, y},
              menus::RowFor<&menus::Settings::effectsVolume>().label, [&](auto* minus, auto* plus) {
                MENU_BIND_ARG(minus, panel, _EffectsVolumeButton, -1);
                MENU_BIND_ARG(plus, panel, _EffectsVolumeButton, 1);
              });
  y += kRow;
  label("QualityLabel", {left, y}, "Graphics quality", 400.f, kCaption);
  y += kCaption;
  std::array<engine::Toggle*, 3> quality =
      choiceRow({"low", "medium", "high"}, {"LOW", "MEDIUM", "HIGH"}, {left, y}, true);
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
  y += kRow;
  label("FrameRateLabel", {left, y}, menus::RowFor<&menus::Settings::frameRateCap>().label, 400.f,
        kCaption);
  y += kCaption;
  std::array<engine::Toggle*, 3> caps =
      choiceRow({"frameRateDisplay", "frameRate60", "frameRate30"}, {"DISPLAY", "60", "30"},
                {left, y}, false);
  for (int i = 0; i < 3; ++i) {
    MENU_BIND_TOGGLE_ARG(caps[i], panel, _FrameRateCapButton, menus::kFrameRateCapChoices[i].value);
    panel->frameRateCapToggles.push_back(caps[i]);
    menu::ToggleLook::On(caps[i]);
  }
  y += kRow;
  MENU_BIND(ui::MakeButton(list, "PrivacyButton", ui::TopLeft({left, y}, {300, ui::kTouch}),
                           "PRIVACY POLICY", colors::kButtonGrey, ui::kLabel),
            mm, _PrivacyButton);

  // Right column: looking around and the touch controls.
  const float right = 630.f;
  y = 16.f;
  panel->lookHorizontalText = stepper("lookHorizontalText", {right, y},
                                      menus::RowFor<&menus::Settings::lookSensitivity>().label,
                                      [&](auto* minus, auto* plus) {
                                        MENU_BIND_ARG(minus, panel, _LookHorizontalButton, -1);
                                        MENU_BIND_ARG(plus, panel, _LookHorizontalButton, 1);
                                      });
  y += kRow;
  panel->lookVerticalText =
      stepper("lookVerticalText", {right, y},
              menus::RowFor<&menus::Settings::lookSensitivityVertical>().label,
              [&](auto* minus, auto* plus) {
                MENU_BIND_ARG(minus, panel, _LookVerticalButton, -1);
                MENU_BIND_ARG(plus, panel, _LookVerticalButton, 1);
              });
  y += kRow;
  panel->aimSensitivityText = stepper("aimSensitivityText", {right, y},
                                      menus::RowFor<&menus::Settings::aimSensitivity>().label,
                                      [&](auto* minus, auto* plus) {
                                        MENU_BIND_ARG(minus, panel, _AimSensitivityButton, -1);
                                        MENU_BIND_ARG(plus, panel, _AimSensitivityButton, 1);
                                      });
  y += kRow;
  label("TouchControlsLabel", {right, y}, menus::RowFor<&menus::Settings::touchControls>().label,
        400.f, kCaption);
  y += kCaption;
  std::array<engine::Toggle*, 3> touch =
      choiceRow({"touchAuto", "touchOn", "touchOff"}, {"AUTO", "ON", "OFF"}, {right, y}, false);
  for (int i = 0; i < 3; ++i) {
    MENU_BIND_TOGGLE_ARG(touch[i], panel, _TouchControlsButton, i);
    panel->touchControlsToggles.push_back(touch[i]);
    menu::ToggleLook::On(touch[i]);
  }
  y += kRow;
  panel->invertLookToggle =
      ui::MakeToggle(list, "invertLookToggle", ui::TopLeft({right, y}, {250, ui::kTouch}),
                     menus::RowFor<&menus::Settings::invertLook>().label);
  MENU_BIND_TOGGLE(panel->invertLookToggle, panel, _InvertLookButton);
  menu::ToggleLook::On(panel->invertLookToggle);
  panel->showFrameRateToggle = ui::MakeToggle(
      list, "showFrameRateToggle", ui::TopLeft({right + 250 + ui::kGap, y}, {300, ui::kTouch}),
      menus::RowFor<&menus::Settings::showFrameRate>().label);
  MENU_BIND_TOGGLE(panel->showFrameRateToggle, panel, _ShowFrameRateButton);
  menu::ToggleLook::On(panel->showFrameRateToggle);
  y += kRow;
  panel->touchLayoutButton =
      ui::MakeButton(list, "TouchLayoutButton", ui::TopLeft({right, y}, {250, ui::kTouch}),
                     "TOUCH LAYOUT", colors::kButtonBlue, ui::kLabel);
  MENU_BIND(panel->touchLayoutButton, panel, _TouchLayoutButton);
  MENU_BIND(ui::MakeButton(list, "ResetSettingsButton",
                           ui::TopLeft({right + 250 + ui::kGap, y}, {300, ui::kTouch}),
                           "RESET SETTINGS", colors::kButtonRed, ui::kLabel),
            panel, _ResetSettingsButton);

  MENU_BIND(menu::BackButton(settingPanel), mm, _BackToMainMenu);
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
  // Not on sale yet: the offer is shown, its button reads as not available.
  auto* getIt = BigButton(megaBox, "MegaBundleBuy", ui::TopLeft({50, 290}, {280, 96}), "GET IT",
                          colors::kButtonGreen);
  menu::ShowComingSoon(getIt, "GET IT");
  MENU_BIND(getIt, mm, _MegaBundle);
  MENU_BIND(BigButton(megaBox, "BackButton", ui::TopLeft({390, 290}, {280, 96}), "BACK",
                      colors::kButtonGrey),
            mm, _BackFromMegaBundleButton);
  return megaPanel;
}

// Makes just the background panel, adding no children and no bindings, and returns it visible. If
// it should start hidden, that has to be done after the call.
GameObject* BuildWeaponPanelFrame(MenuBuild& build) {
  return ui::MakePanel(build.canvas, "weaponSelectionPanel", ui::Fill(), colors::kPanel);
}

// COLLECT is the one button placed on this panel, so _CollectFirstTimeRewardButton is the way out
// of it. The amounts in the gift lines are display text and set nothing themselves, so they must
// be kept equal to what the handler grants.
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
    // Three gifts to a row, by integer remainder and division: i = 4 gives x = 40 + 1 * 230 = 270
    // and y = 185 + 1 * 70 = 255.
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
  ui::MakeText(shop, "Title", ui::TopLeft({40, 10}, {200, 70}), "SHOP", 48.f,
               engine::TextAlign::Left, colors::kGold);
  // Free currency for a watched video: a card with the icon, the amount and the button.
  int card = 0;
  auto freeOffer = [&](const char* name, const char* icon, const char* caption) {
    float x = (float(card++) - 1.f) * 380.f;
    auto* c = ui::MakePanel(shop, std::string(name) + "Card", ui::Centre({x, -100}, {340, 270}),
                            colors::kPanelLight, "ui/panel");
    ui::MakeImage(c, "Icon", ui::Centre({0, -80}, {80, 80}), vec4(1.f), icon)->raycastTarget =
        false;
    ui::MakeText(c, "Amount", ui::Centre({0, -10}, {320, 50}), caption, 34.f);
    return ui::MakeButton(c, name, ui::Centre({0, 72}, {280, ui::kTouch}), "FREE - WATCH",
                          colors::kButtonGreen, 28.f);
  };
  MENU_BIND(freeOffer("FreeCashButton", "ui/icon_cash", "+1000 CASH"), mm, _FreeCashButton);
  MENU_BIND(freeOffer("FreeGoldButton", "ui/icon_gold", "+150 GOLD"), mm, _FreeGoldButton);
  MENU_BIND(freeOffer("FreeEnergyButton", "ui/icon_energy", "+100 ENERGY"), mm, _FreeEnergyButton);
  int slot = 0;
  auto bundle = [&](const char* name, const char* caption) {
    float x = (float(slot++) - 1.f) * 380.f;
    // Packs for money are not sold yet: shown as empty slots, not as offers.
    auto* b = ui::MakeButton(shop, name, ui::Centre({x, 120}, {340, ui::kTouch}), caption,
                             colors::kButtonGrey, 28.f);
    menu::ShowComingSoon(b, caption);
    return b;
  };
  MENU_BIND(bundle("CashBundleButton", "CASH PACK"), mm, _CashBundle);
  MENU_BIND(bundle("GoldBundleButton", "GOLD PACK"), mm, _GoldBundle);
  MENU_BIND(bundle("EnergyBundleButton", "ENERGY PACK"), mm, _EnergyBundle);
  // Why the shop opened, when it opened because something could not be paid.
  auto* note = shop->AddComponent<menu::ShortfallNote>();
  note->line = ui::MakeText(shop, "shortfallNote", ui::TopLeft({260, 18}, {980, 56}), "",
                            ui::kLabel, engine::TextAlign::Left, menu::kUnaffordableText);
  note->line->gameObject()->SetActive(false);
  MENU_BIND(BigButton(shop, "CloseShopButton", ui::Corner({1, 1}, {-40, -24}, {240, ui::kTouch}),
                      "CLOSE", colors::kButtonRed),
            mm, _BackFromShopButton);
  return shop;
}

}  // namespace scenes
