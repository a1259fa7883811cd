#include "mission/controls_card.h"

#include <cmath>

#include "core/widgets.h"
#include "engine/input.h"
#include "mission/game_manager.h"

namespace mission {

const std::vector<ControlRow> kControlRows = {
    {"MOVE", "stick, bottom left", "W A S D", "", "left stick"},
    {"LOOK", "drag on the right", "mouse", "", "right stick"},
    {"FIRE", "FIRE button", "left button", "", "right trigger"},
    {"AIM", "AIM button", "right button", "", "left trigger"},
    {"RELOAD", "RELOAD button", "R", "x", ""},
    {"SHIELD", "SHIELD button", "F", "dpup", ""},
};

namespace {

// What counts as the player's first move: any of the kit's and the menus' buttons...
const char* const kAnyButton[] = {
    "Fire1",   "Fire2",  "Zoom",   "Reload", "Jump",   "Sprint",     "Pause",      "Shield",
    "Dismiss", "Submit", "Cancel", "Melee",  "Crouch", "NextWeapon", "PrevWeapon", "BurstMode"};
// ... or walking.
const char* const kMoveAxes[] = {"Horizontal", "Vertical"};

}  // namespace

bool ControlsCard::AnyInput() {
  const long presses = engine::EventSystem::pointerPresses();
  const bool pressed = presses > pointerPresses_;
  pointerPresses_ = presses;
  if (pressed) return true;
  for (const char* b : kAnyButton)
    if (engine::Input::GetButtonDown(b)) return true;
  for (const char* a : kMoveAxes)
    if (std::abs(engine::Input::GetAxis(a)) > 0.2f) return true;
  return false;
}

std::string ControlText(const ControlRow& row, core::InputInUse input, engine::PadStyle style) {
  switch (input) {
    case core::InputInUse::Touch:
      return row.touch;
    case core::InputInUse::KeysAndMouse:
      return row.keys;
    case core::InputInUse::Pad:
      break;
  }
  if (*row.padButton) return std::string(engine::PadGlyph(row.padButton, style));
  return row.padText;
}

std::string ControlsCardFooter(core::InputInUse input) {
  switch (input) {
    case core::InputInUse::Touch:
      return "TAP TO START";
    case core::InputInUse::KeysAndMouse:
      return "PRESS ANY KEY OR CLICK TO START";
    case core::InputInUse::Pad:
      break;
  }
  return "PRESS ANY BUTTON TO START";
}

bool ControlsCardWanted(int mission, bool missionWonBefore) {
  return mission == 1 && !missionWonBefore;
}

void ControlsCard::Dismiss() {
  core::SetShown(card, false);
}

bool ControlsCard::shown() const {
  return card && card->activeSelf();
}

void ControlsCard::Start() {
  pointerPresses_ = engine::EventSystem::pointerPresses();
  if (!wanted) Dismiss();
  if (shown()) Refresh();
}

void ControlsCard::Refresh() {
  const core::InputInUse input = core::CurrentInput();
  const engine::PadStyle style = engine::Input::padStyle();
  for (size_t i = 0; i < controlTexts.size() && i < kControlRows.size(); ++i) {
    std::string text = ControlText(kControlRows[i], input, style);
    if (controlTexts[i] && controlTexts[i]->text != text) core::SetLabel(controlTexts[i], text);
  }
  std::string last = ControlsCardFooter(input);
  if (footer && footer->text != last) core::SetLabel(footer, last);
}

void ControlsCard::Update() {
  if (!remembered_ && gm && gm->levelCompletePanel && gm->levelCompletePanel->activeSelf()) {
    remembered_ = true;
    if (remember) remember();
  }
  if (!shown()) return;
  if (AnyInput())
    Dismiss();
  else
    Refresh();
}

}  // namespace mission
