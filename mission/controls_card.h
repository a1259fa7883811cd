// The controls card of a player's first mission. The game scene builds it on the HUD layer and
// adds this component to the mission controller's object; the engine runs its Update every
// frame. It names the controls of the input in use (touch, keys and mouse, or a pad), goes at
// the first press, movement, click or tap (which still does what it does: a click takes the
// mouse, a tap works the touch controls), and calls `remember` once at the first mission won,
// so the scene can keep it from showing again.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/device_hint.h"
#include "engine/input_bindings.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace mission {

class GameManager;

// One line of the card: the action and its control on each input. A pad control is an SDL
// button name (printed in the pad's style) or, where padButton is empty, padText as it stands.
struct ControlRow {
  const char* action;
  const char* touch;
  const char* keys;
  const char* padButton;
  const char* padText;
};
extern const std::vector<ControlRow> kControlRows;

// The control a row names for `input`.
std::string ControlText(const ControlRow& row, core::InputInUse input, engine::PadStyle style);
// The card's last line for `input`: how to put it away.
std::string ControlsCardFooter(core::InputInUse input);
// Whether the card shows: only on the first mission, and only until a mission was won.
bool ControlsCardWanted(int mission, bool missionWonBefore);

class ControlsCard : public engine::Component {
 public:
  GameManager* gm = nullptr;
  engine::GameObject* card = nullptr;       // takes no taps; hidden at once unless wanted
  std::vector<engine::Text*> controlTexts;  // one per row of kControlRows
  engine::Text* footer = nullptr;
  bool wanted = false;             // set by the scene: ControlsCardWanted
  std::function<void()> remember;  // the first mission won: never show the card again

  // Puts the card away (any input does).
  void Dismiss();
  bool shown() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Refresh();  // the card's texts for the input in use
  bool AnyInput();
  bool remembered_ = false;
  long pointerPresses_ = 0;  // presses seen before this frame
};

}  // namespace mission
