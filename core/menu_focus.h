// Menus with a gamepad or the keyboard alone. One MenuFocus lives on a root kept across scene
// loads; each frame it steps engine::FocusNavigator with the game's rules below and moves
// its ring over the focused widget.
#pragma once
#include <string>

#include "engine/focus.h"
#include "engine/instance.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace core {

// Where focus starts on each screen, what Back is, and the upgrade view's tabs.
const engine::FocusRules& MenuFocusRules();

class MenuFocus : public engine::Component {
 public:
  engine::GameObject* focusRing = nullptr;  // drawn over the focused widget while shown
  engine::Text* focusHint = nullptr;        // "A select  B back", in the device's own names
  static engine::SingleInstance<MenuFocus> Instance;
  // False while a mission is in play: the pad then moves, aims and fires.
  static bool MenusHaveTheControls();
  // The hint line for the device used last: the pad's glyphs in its style, or the keys.
  static std::string HintText();

 protected:
  void Awake() override;
  void Start() override;
  // Early: lets the navigator see the screen before game code answers the same keys.
  void Update() override;
  void OnDestroy() override;

 private:
  // Late in every frame, after the game's own key handling.
  engine::Sequence StepEveryFrame();
  void PlaceRing();
};

}  // namespace core
