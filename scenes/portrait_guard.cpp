#include "scenes/portrait_guard.h"

#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "scenes/ui_kit.h"

namespace scenes {

void PortraitGuard::Update() {
  Hold(engine::Screen::height > engine::Screen::width);
}

void PortraitGuard::OnDisable() {
  Hold(false);
}

void PortraitGuard::Hold(bool on) {
  if (on == holding_) return;
  holding_ = on;
  if (on)
    engine::Time::PushPause();
  else
    engine::Time::PopPause();
  if (screen) screen->SetActive(on);
}

PortraitGuard* BuildPortraitGuard() {
  // Upright, the canvas is 1280 units wide and much taller than 720: the prompt is centred
  // and large, since a unit is then a third of a CSS pixel or less.
  auto* canvas = ui::MakeCanvas("PortraitCanvas", 1000);
  auto* screen =
      ui::MakePanel(canvas, "turnPhoneScreen", ui::Fill(), glm::vec4(0.04f, 0.05f, 0.07f, 1.f));
  auto* phone = ui::MakePanel(screen, "TurnPhoneIcon", ui::Centre({0, -330}, {220, 380}),
                              ui::colors::kPanelLight, "ui/button");
  phone->GetComponent<engine::Image>()->raycastTarget = false;
  phone->transform().SetLocalEulerAngles({0.f, 0.f, -90.f});  // already lying the way to turn
  ui::MakeImage(phone, "Screen", ui::Fill(18, 30, 18, 30), ui::colors::kButtonBlue, "ui/white")
      ->raycastTarget = false;
  ui::MakeText(screen, "TurnPhoneTitle", ui::Centre({0, 20}, {1240, 160}), "Turn your phone", 130.f,
               engine::TextAlign::Center, ui::colors::kGold);
  ui::MakeText(screen, "TurnPhoneLine", ui::Centre({0, 200}, {1240, 200}),
               "The game is paused.\nHold it sideways to play on.", 72.f, engine::TextAlign::Center,
               ui::colors::kText);
  screen->SetActive(false);
  auto* guard = canvas->AddComponent<PortraitGuard>();
  guard->screen = screen;
  return guard;
}

}  // namespace scenes
