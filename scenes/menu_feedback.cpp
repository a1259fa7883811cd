#include "scenes/menu_feedback.h"

#include <cmath>

#include "core/save_keys.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "menus/main_menu_manager.h"
#include "menus/music_controller.h"

namespace scenes::menu {

namespace {

void MoveX(engine::GameObject* obj, float dx) {
  if (auto* rt = obj->GetComponent<engine::RectTransform>()) {
    rt->offsetMin.x += dx;
    rt->offsetMax.x += dx;
  }
}

}  // namespace

void Shake::Begin() {
  left_ = seconds;
}

void Shake::Update() {
  if (left_ <= 0.f && offset_ == 0.f) return;
  left_ = std::max(0.f, left_ - float(engine::Time::unscaledDeltaTime));
  float t = seconds - left_;
  // The swing fades linearly: with the defaults, halfway through (left_ at 0.175) it reaches at
  // most 6 units. At zero the target is 0, so the move below puts the object back in its place.
  float want = left_ > 0.f ? amplitude * (left_ / seconds) * std::sin(t * 60.f) : 0.f;
  // offset_ is already applied to the object, so it moves by the difference and not by the whole
  // target.
  MoveX(gameObject(), want - offset_);
  offset_ = want;
}

void Shake::OnDisable() {
  MoveX(gameObject(), -offset_);
  offset_ = 0.f;
  left_ = 0.f;
}

void LockedHint::Pressed(engine::GameObject* card, const std::string& line) {
  if (!card) return;
  auto* lock = card->FindChild("LockImage");
  if (!lock || !lock->activeSelf()) return;
  auto* shake = card->GetComponent<Shake>();
  if (!shake) shake = card->AddComponent<Shake>();
  shake->Begin();
  if (auto* music = menus::MusicController::Instance.get())
    if (auto* source = music->gameObject()->GetComponent<engine::AudioSource>();
        source && lockedClip) {
      // Follows the sound setting as every other menu sound does.
      source->SetMute(engine::Prefs::GetInt(core::keys::kSound) == 0);
      source->PlayOneShot(lockedClip, 1.f);
    }
  if (hint) {
    hint->text = line;
    hint->gameObject()->SetActive(true);
  }
  left_ = showSeconds;
}

void LockedHint::Update() {
  if (left_ <= 0.f) return;
  left_ -= float(engine::Time::unscaledDeltaTime);
  if (left_ <= 0.f && hint) hint->gameObject()->SetActive(false);
}

void LockedHint::OnDisable() {
  left_ = 0.f;
  if (hint) hint->gameObject()->SetActive(false);
}

void KeepUpright::Update() {
  engine::GameObject* parent = gameObject()->parent();
  if (!parent) return;
  float turned = parent->transform().localEulerAngles().z;
  // Cancels the turn of the direct parent; a turned grandparent would still show.
  transform().SetLocalEulerAngles({0.f, 0.f, -turned});
}

void FreeSpinReadyLine::Update() {
  if (!countdown) return;
  bool ready = countdown->text == "00:00:00";
  countdown->color.a = ready ? 0.f : 1.f;
  if (caption) caption->text = ready ? readyText : waitingText;
}

ToggleLook* ToggleLook::On(engine::Toggle* toggle) {
  auto* look = toggle->gameObject()->AddComponent<ToggleLook>();
  look->toggle = toggle;
  look->box = toggle->targetGraphic;
  if (auto* label = toggle->gameObject()->FindChild("Label"))
    look->caption = label->GetComponent<engine::Text>();
  look->Update();
  return look;
}

void ToggleLook::Update() {
  if (!toggle) return;
  bool on = toggle->isOn();
  if (box) box->color = on ? onColor : offColor;
  if (caption && !onText.empty()) caption->text = on ? onText : offText;
}

void ShowComingSoon(engine::Button* button, const std::string& caption) {
  if (!button) return;
  // Flat and dark, like an empty slot, so it does not read as an offer to press.
  if (button->targetGraphic) button->targetGraphic->color = {0.2f, 0.22f, 0.25f, 0.75f};
  engine::GameObject* obj = button->gameObject();
  engine::Text* text = nullptr;
  if (auto* existing = obj->FindChild("Text")) text = existing->GetComponent<engine::Text>();
  if (!text) text = ui::MakeText(obj, "Text", ui::Fill(), "", ui::kLabel);
  text->text = caption;
  text->color = ui::colors::kTextDim;
  text->fontSize = ui::kLabel;
  // The caption in the upper half, the note in the lower.
  auto* place = text->gameObject()->GetComponent<engine::RectTransform>();
  place->anchorMin = {0.f, 0.f};
  place->anchorMax = {1.f, 0.5f};
  place->offsetMin = {6.f, 2.f};
  place->offsetMax = {-6.f, 2.f};
  auto* soon =
      ui::MakeText(obj, "ComingSoon", ui::Fill(), "COMING SOON", ui::kLabel,
                   engine::TextAlign::Center, ui::colors::kGold * glm::vec4(1, 1, 1, 0.8f));
  auto* soonPlace = soon->gameObject()->GetComponent<engine::RectTransform>();
  soonPlace->anchorMin = {0.f, 0.5f};
  soonPlace->anchorMax = {1.f, 1.f};
  soonPlace->offsetMin = {6.f, -2.f};
  soonPlace->offsetMax = {-6.f, -2.f};
}

void ChosenCardMark::Chose(engine::GameObject* card, const ui::Box& box) {
  chosen_ = card;
  if (!ring) return;
  ui::Box around = box;
  around.size += glm::vec2(2.f * margin);
  ui::Place(ring, around);
  Update();
}

void ChosenCardMark::Update() {
  if (!ring) return;
  bool show = chosen_ && chosen_->activeInHierarchy() && offered && offered->activeSelf();
  if (ring->activeSelf() != show) ring->SetActive(show);
}

void ChosenCardMark::OnDisable() {
  chosen_ = nullptr;
  if (ring) ring->SetActive(false);
}

void ShortfallNote::Say(const std::string& text) {
  if (!line) return;
  line->text = text;
  line->gameObject()->SetActive(true);
}

void ShortfallNote::OnDisable() {
  if (line) line->gameObject()->SetActive(false);
}

std::string ShortfallLine(const std::string& what, const char* balanceKey, int price, int balance) {
  const std::string key = balanceKey;
  const std::string currency = key == core::keys::kGold     ? "gold"
                               : key == core::keys::kEnergy ? "energy"
                                                            : "cash";
  return "Not enough " + currency + ": " + what + " costs " + std::to_string(price) +
         ", you have " + std::to_string(balance) + ".";
}

void ExplainShortfall(const std::string& what, const char* balanceKey, int price) {
  auto* mm = menus::MainMenuManager::Instance.get();
  if (!mm || !mm->shopPanel || !mm->shopPanel->activeSelf()) return;
  if (auto* note = mm->shopPanel->GetComponent<ShortfallNote>())
    note->Say(ShortfallLine(what, balanceKey, price, engine::Prefs::GetInt(balanceKey)));
}

std::shared_ptr<engine::AudioClip> LockedClip() {
  if (auto existing = engine::Resources::LoadClip("sfx/locked")) return existing;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "sfx/locked";
  const double rate = engine::kAudioRate;
  const double length = 0.22;
  clip->samples.resize(size_t(rate * length));
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    double t = double(i) / rate;
    // Two knocks, the second lower, each a falling tone that dies away quickly.
    double k = t < 0.1 ? t : t - 0.11;
    double f = t < 0.1 ? 190.0 : 140.0;
    // From 0.1 to 0.11 s k is negative, which leaves silence between the knocks. The factor 1 - 2k
    // below makes the pitch fall as f * (1 - 4k), so the first knock drops from 190 Hz towards 114
    // Hz.
    double env = k >= 0 ? std::exp(-k * 40.0) : 0.0;
    clip->samples[i] = float(0.45 * env * std::sin(2 * M_PI * f * k * (1.0 - k * 2.0)));
  }
  engine::Resources::AddClip("sfx/locked", clip);
  return clip;
}

}  // namespace scenes::menu
