// Small moving parts of the menu's looks: the shake and line a locked card answers a press
// with, slot labels that stay upright on the turning wheel, and the free-spin line. They only
// change what is drawn; the controllers' state and labels stay as they set them.
#pragma once
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "scenes/ui_kit.h"

namespace scenes::menu {

// Shakes its object sideways for a moment when Start is called (real time, so it also runs
// while a mission's pause stopped the clock).
class Shake : public engine::Component {
 public:
  float seconds = 0.35f;
  float amplitude = 12.f;  // canvas units
  // Starts (or restarts) the shake.
  void Begin();

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  float left_ = 0.f;
  float offset_ = 0.f;
};

// On a panel of locked cards: a press on a card whose "LockImage" shows shakes the card,
// plays the locked sound and shows `hint` with what unlocks it, for a few seconds.
class LockedHint : public engine::Component {
 public:
  engine::Text* hint = nullptr;
  std::shared_ptr<const engine::AudioClip> lockedClip;
  float showSeconds = 2.5f;
  // Answers a press on `card`; nothing when its lock is not showing.
  void Pressed(engine::GameObject* card, const std::string& line);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  float left_ = 0.f;
};

// Keeps its object upright while its parent turns (a wheel slot's icon and amount).
class KeepUpright : public engine::Component {
 protected:
  void Update() override;
};

// Says "ready" in place of a countdown at 00:00:00: the countdown label keeps its text and
// is only not drawn, and `caption` reads `readyText` instead of `waitingText`.
class FreeSpinReadyLine : public engine::Component {
 public:
  engine::Text* countdown = nullptr;
  engine::Text* caption = nullptr;
  std::string waitingText = "Next free spin in";
  std::string readyText = "FREE SPIN READY!";

 protected:
  void Update() override;
};

// Shows a toggle's state plainly: its box takes `onColor` or `offColor` (light enough to be
// seen on a dark panel), and its caption, when texts are given, reads `onText` or `offText`.
class ToggleLook : public engine::Component {
 public:
  engine::Toggle* toggle = nullptr;
  engine::Image* box = nullptr;
  engine::Text* caption = nullptr;
  glm::vec4 onColor{0.2f, 0.62f, 0.3f, 1.f};
  glm::vec4 offColor{0.5f, 0.53f, 0.58f, 1.f};
  std::string onText, offText;
  // Adds the look to a toggle made by ui::MakeToggle (its "Background" and "Label" children).
  static ToggleLook* On(engine::Toggle* toggle);

 protected:
  void Update() override;
};

// Draws a placeholder offer as not available: a flat dark plate in place of the button's
// colour, `caption` dimmed and "COMING SOON" under it. Its bindings stay, so presses still
// reach its (empty) handler.
void ShowComingSoon(engine::Button* button, const std::string& caption);

// Marks the card last chosen on a panel of cards with a gold ring behind it, while `offered`
// (the button that acts on the choice) shows; `ring` is an image made before the cards, so it
// draws under them, in the cards' parent.
class ChosenCardMark : public engine::Component {
 public:
  engine::GameObject* offered = nullptr;
  engine::GameObject* ring = nullptr;
  float margin = 10.f;  // canvas units the ring shows round the card
  // Puts the ring round `card`, whose box in the ring's parent is `box`.
  void Chose(engine::GameObject* card, const ui::Box& box);
  engine::GameObject* chosen() const { return chosen_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  engine::GameObject* chosen_ = nullptr;
};

// The line the currency shop opens with when it opened because something could not be paid
// ("Not enough cash: MP5 costs 1000, you have 250."); hidden again when the shop closes.
class ShortfallNote : public engine::Component {
 public:
  engine::Text* line = nullptr;
  // Shows `text` until the shop closes.
  void Say(const std::string& text);

 protected:
  void OnDisable() override;
};

// "Not enough cash: MP5 costs 1000, you have 250." for a price in the currency whose saved
// balance key is `balanceKey` ("CASH", "GOLD", "ENERGY").
std::string ShortfallLine(const std::string& what, const char* balanceKey, int price, int balance);
// Tells the shop's note, when the shop is showing (it opened because `what` could not be paid).
void ExplainShortfall(const std::string& what, const char* balanceKey, int price);

// Price colours: what the player can pay reads plainly, what they cannot in a soft red.
inline constexpr glm::vec4 kAffordableText{0.96f, 0.96f, 0.94f, 1.f};
inline constexpr glm::vec4 kUnaffordableText{1.f, 0.5f, 0.45f, 1.f};

// The locked sound: a short low double knock, made once and kept in Resources as
// "sfx/locked".
std::shared_ptr<engine::AudioClip> LockedClip();

}  // namespace scenes::menu
