// Keyboard and gamepad focus over the UI's widgets. The game steps the navigator once per
// frame with its rules (which widget a screen starts on, which one is Back); the navigator
// reads the engine's named buttons and presses widgets exactly as a click would.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/render.h"

namespace engine {

class Selectable;

// The game's answers to "where does focus start" and "what is Back", by binding text. An
// entry ending in "(" matches every binding that starts with it ("_LevelButton(").
struct FocusRules {
  std::vector<std::string> mainActions;           // earlier entries win; else the top-left widget
  std::vector<std::string> backActions;           // pressed by "Cancel"; earlier entries win
  std::vector<std::vector<std::string>> tabRows;  // "PrevWeapon"/"NextWeapon" step along one
};

// A widget a player could press now, with its rectangle in screen pixels.
struct FocusTarget {
  Selectable* widget = nullptr;
  ScreenRect rect;
};

struct FocusNavigator {
  // Early in the frame (before game code reacts to the same keys): remembers what can be
  // reached, so a Cancel that already changed the screen is not applied a second time.
  static void BeginFrame();
  // Late in the frame: moves focus ("UIUp".."UIRight", or "Horizontal"/"Vertical" past half
  // way, repeating while held), presses it on "Submit", presses Back on "Cancel". With
  // `enabled` false (the game has the controls) focus is dropped, to start again after.
  static void Step(const FocusRules& rules, bool enabled);
  // The focused widget, or nullptr.
  static Selectable* focused();
  // True while the focus should be drawn: after a key or pad step, until the next pointer press.
  static bool ringVisible();
  // The focused widget's rectangle in screen pixels (empty when nothing is focused).
  static ScreenRect focusedRect();

  // Widgets a pointer could press now: active, interactable and on top at their centre, in
  // drawing order.
  static std::vector<FocusTarget> Reachable();
  // The nearest target ahead of `from` within 45 degrees of `dir` (screen pixels, y down),
  // ranked by distance along `dir`; nullptr when none lies in that cone.
  static Selectable* Neighbour(const std::vector<FocusTarget>& targets, const Selectable* from,
                               glm::vec2 dir);
  // Tests only: forget the focus and every held direction.
  static void Reset();
};

}  // namespace engine
