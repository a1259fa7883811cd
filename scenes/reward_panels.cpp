// The daily reward panel's six day cards and the spin wheel panel.
#include <cmath>
#include <string>

#include "menus/daily_reward_manager.h"
#include "menus/main_menu_manager.h"
#include "menus/spin_wheel_manager.h"
#include "scenes/menu_feedback.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_panels.h"
#include "scenes/ui_kit.h"

namespace scenes {
namespace {

using engine::TextAlign;

const char* IconOf(const char* key) {
  std::string k = key;
  if (k == "CASH") return "ui/icon_cash";
  if (k == "GOLD") return "ui/icon_gold";
  if (k == "ENERGY") return "ui/icon_energy";
  return "ui/icon_grenade";
}

// Wheel slots: every prize twice (energy, cash, gold, grenade).
const std::vector<int> kWheelSlots = {1, 3, 2, 5, 6, 7, 4, 8};

}  // namespace

engine::GameObject* BuildDailyRewardPanel(MenuBuild& build) {
  auto* panel = ui::MakePanel(build.canvas, "dailyRewardPanel", ui::Fill(), ui::colors::kShade);
  // Below the balances bar across the top.
  ui::MakeText(panel, "Title", ui::Corner({0.5f, 0.f}, {0, 112}, {800, 60}), "DAILY REWARD", 48.f,
               TextAlign::Center, ui::colors::kGold);
  ui::MakeText(panel, "Hint", ui::Corner({0.5f, 0.f}, {0, 172}, {1100, 36}),
               "Come back every day: a new reward unlocks 24 hours after the last one.",
               ui::kFinePrint, TextAlign::Center, ui::colors::kTextDim);
  auto* mgr = panel->AddComponent<menus::DailyRewardManager>();
  engine::GameObject** marks[] = {&mgr->day01Received, &mgr->day02Received, &mgr->day03Received,
                                  &mgr->day04Received, &mgr->day05Received, &mgr->day06Received};
  engine::GameObject** buttons[] = {&mgr->day01ReceiveButton, &mgr->day02ReceiveButton,
                                    &mgr->day03ReceiveButton, &mgr->day04ReceiveButton,
                                    &mgr->day05ReceiveButton, &mgr->day06ReceiveButton};
  for (int d = 1; d <= 6; ++d) {
    char id[8];
    std::snprintf(id, sizeof id, "%02d", d);
    float x = -525.f + (d - 1) * 210.f;
    auto* card = ui::MakePanel(panel, std::string("dayCard") + id, ui::Centre({x, 50}, {190, 330}),
                               ui::colors::kPanelLight, "ui/panel");
    ui::MakeText(card, "Day", ui::Corner({0.5f, 0.f}, {0, 12}, {180, 40}),
                 "DAY " + std::to_string(d), 30.f, TextAlign::Center, ui::colors::kText);
    const auto& reward = menus::kDailyRewards[d - 1];
    ui::MakeImage(card, "Icon", ui::Centre({0, -55}, {80, 80}), glm::vec4(1.f), IconOf(reward.key));
    ui::MakeText(
        card, "Amount", ui::Centre({0, 10}, {180, 40}),
        std::to_string(reward.amount) + (std::string(reward.key) == "CASH" ? " cash" : " gold"),
        28.f, TextAlign::Center, ui::colors::kGold);
    auto* button = ui::MakeButton(card, std::string("day") + id + "ReceiveButton",
                                  ui::Corner({0.5f, 1.f}, {0, -14}, {166, ui::kTouch}), "CLAIM",
                                  ui::colors::kButtonGreen, 30.f);
    MENU_BIND(button, mgr, _ReceiveDailyRewardButton);
    button->gameObject()->SetActive(false);
    // The claimed mark: the card's own rounded shape, and a plate that covers the claim button
    // whole (a day claimed in this visit still has it shown underneath).
    auto* mark = ui::MakePanel(card, std::string("day") + id + "Received", ui::Fill(),
                               glm::vec4(0.f, 0.f, 0.f, 0.6f), "ui/panel");
    ui::MakeImage(mark, "Check", ui::Centre({0, -40}, {110, 110}), ui::colors::kButtonGreen,
                  "ui/check");
    auto* plate =
        ui::MakePanel(mark, "Plate", ui::Corner({0.5f, 1.f}, {0, -12}, {170, ui::kTouch + 4}),
                      ui::colors::kPanel, "ui/button");
    ui::MakeText(plate, "Label", ui::Fill(), "RECEIVED", ui::kFinePrint + 2, TextAlign::Center,
                 ui::colors::kButtonGreen + glm::vec4(0.2f, 0.2f, 0.2f, 0.f));
    mark->SetActive(false);
    *marks[d - 1] = mark;
    *buttons[d - 1] = button->gameObject();
  }
  MENU_BIND(
      ui::MakeButton(panel, "_BackToMainMenu", ui::Corner({0.f, 1.f}, {40, -32}, {220, ui::kTouch}),
                     "BACK", ui::colors::kButtonGrey),
      build.menu, _BackToMainMenu);
  return menu::Hidden(panel);
}

engine::GameObject* BuildSpinWheelPanel(MenuBuild& build) {
  auto* panel = ui::MakePanel(build.canvas, "spinWheelPanel", ui::Fill(), ui::colors::kShade);
  // Under the balances bar, above the buttons, clear of the wheel's pointer.
  ui::MakeText(panel, "Title", ui::Corner({1.f, 0.f}, {-60, 116}, {420, 60}), "SPIN THE WHEEL",
               46.f, TextAlign::Center, ui::colors::kGold);
  // The wheel: a disc that turns, with its slots as children around the centre.
  auto* wheelImg = ui::MakeImage(panel, "wheel", ui::Centre({-230, 40}, {460, 460}),
                                 glm::vec4(0.95f, 0.9f, 0.8f, 1.f), "ui/circle");
  wheelImg->circle = true;
  auto* wheel = wheelImg->gameObject();
  auto* mgr = wheel->AddComponent<menus::SpinWheelManager>();
  mgr->prize = kWheelSlots;
  mgr->animationCurve = engine::AnimationCurve::EaseOut(0.f, 0.f, 1.f, 1.f, 2.2f);
  const int slots = int(kWheelSlots.size());
  const float kPi = 3.14159265f;
  for (int i = 0; i < slots; ++i) {
    // Slot i sits i steps anticlockwise from the top, so turning the wheel clockwise by
    // i steps brings it under the pointer.
    float a = -2 * kPi * i / slots;
    glm::vec2 pos{160.f * std::sin(a), -160.f * std::cos(a)};
    menus::SpinPrize p = menus::PrizeOf(kWheelSlots[i]);
    auto* slot = ui::MakeGroup(wheel, "slot" + std::to_string(i), ui::Centre(pos, {110, 110}));
    // Labels read upright wherever the wheel has turned them.
    slot->AddComponent<menu::KeepUpright>();
    auto* dot = ui::MakeImage(slot, "Back", ui::Fill(),
                              i % 2 ? ui::colors::kButtonBlue : ui::colors::kButton, "ui/circle");
    dot->circle = true;
    ui::MakeImage(slot, "Icon", ui::Centre({0, -12}, {56, 56}), glm::vec4(1.f), IconOf(p.key));
    ui::MakeText(slot, "Amount", ui::Centre({0, 30}, {100, 30}), "+" + std::to_string(p.amount),
                 24.f);
  }
  auto* hub =
      ui::MakeImage(wheel, "Hub", ui::Centre({0, 0}, {70, 70}), ui::colors::kPanel, "ui/circle");
  hub->circle = true;
  // The pointer: a red pin over the top of the wheel, its tip on the slot that wins.
  auto* pointer = ui::MakeImage(panel, "Pointer", ui::Centre({-230, -196}, {36, 36}),
                                ui::colors::kButtonRed, "ui/white");
  pointer->transform().SetLocalEulerAngles({0, 0, 45.f});
  ui::MakeImage(panel, "PointerHead", ui::Centre({-230, -214}, {44, 30}), ui::colors::kButtonRed,
                "ui/button");

  auto* side = ui::MakeGroup(panel, "SpinButtons", ui::Corner({1.f, 0.5f}, {-60, 40}, {420, 460}));
  auto* nextFree = ui::MakeText(side, "NextFreeLabel", ui::Corner({0.5f, 0.f}, {0, 0}, {420, 34}),
                                "Next free spin in", 24.f, TextAlign::Center, ui::colors::kTextDim);
  mgr->timeText =
      ui::MakeText(side, "timeText", ui::Corner({0.5f, 0.f}, {0, 36}, {420, 60}), "00:00:00", 48.f);
  auto* ready = side->AddComponent<menu::FreeSpinReadyLine>();
  ready->countdown = mgr->timeText;
  ready->caption = nextFree;
  MENU_BIND(
      ui::MakeButton(side, "_FreeButton", ui::Corner({0.5f, 0.f}, {0, 120}, {380, ui::kTouch}),
                     "FREE SPIN", ui::colors::kButtonGreen),
      mgr, _FreeButton);
  MENU_BIND(
      ui::MakeButton(side, "_SpinButton", ui::Corner({0.5f, 0.f}, {0, 224}, {380, ui::kTouch}),
                     "SPIN FOR 5 GOLD", ui::colors::kButton),
      mgr, _SpinButton);
  auto* video =
      ui::MakeButton(side, "GiveReward", ui::Corner({0.5f, 0.f}, {0, 328}, {380, ui::kTouch}),
                     "WATCH VIDEO: 2 SPINS", ui::colors::kButtonBlue, ui::kLabel);
  MENU_BIND(video, mgr, GiveReward);
  MENU_BIND(video, mgr, _WatchVideoButton);
  MENU_BIND(
      ui::MakeButton(panel, "_BackToMainMenu", ui::Corner({0.f, 1.f}, {40, -32}, {220, ui::kTouch}),
                     "BACK", ui::colors::kButtonGrey),
      build.menu, _BackToMainMenu);

  // The prize card, shown when the wheel stops: over the buttons, so the wheel and its pointer
  // stay in sight and the player sees where it stopped. The light shade still takes every
  // press until the prize is collected.
  auto* reward = ui::MakePanel(panel, "rewardPanel", ui::Fill(), glm::vec4(0.f, 0.f, 0.f, 0.2f));
  auto* card = ui::MakePanel(reward, "Card", ui::Corner({1.f, 0.5f}, {-40, 110}, {460, 380}),
                             glm::vec4(glm::vec3(ui::colors::kPanelLight), 1.f), "ui/panel");
  ui::MakeText(card, "Title", ui::Corner({0.5f, 0.f}, {0, 24}, {420, 50}), "YOU WON", 42.f,
               TextAlign::Center, ui::colors::kGold);
  struct Picture {
    engine::GameObject** field;
    const char* name;
    const char* icon;
    const char* text;
  };
  const Picture pictures[] = {{&mgr->grenadePanel, "grenadePanel", "ui/icon_grenade", "1 grenade"},
                              {&mgr->cashPanel, "cashPanel", "ui/icon_cash", "200 cash"},
                              {&mgr->goldPanel, "goldPanel", "ui/icon_gold", "5 gold"},
                              {&mgr->energyPanel, "energyPanel", "ui/icon_energy", "10 energy"}};
  for (const auto& pic : pictures) {
    auto* g = ui::MakeGroup(card, pic.name, ui::Centre({0, -10}, {440, 220}));
    ui::MakeImage(g, "Icon", ui::Centre({0, -30}, {130, 130}), glm::vec4(1.f), pic.icon);
    ui::MakeText(g, "Amount", ui::Centre({0, 75}, {440, 46}), pic.text, 36.f);
    g->SetActive(false);
    *pic.field = g;
  }
  MENU_BIND(
      ui::MakeButton(card, "_CollectButton", ui::Corner({0.5f, 1.f}, {0, -24}, {260, ui::kTouch}),
                     "COLLECT", ui::colors::kButtonGreen),
      mgr, _CollectButton);
  reward->SetActive(false);
  mgr->rewardPanel = reward;
  return menu::Hidden(panel);
}

}  // namespace scenes
