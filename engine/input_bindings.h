// Which named buttons and axes each key and gamepad control feeds. The platform looks its
// devices' controls up here by name each frame; the automation driver presses the same names,
// so a script's "pad a" does exactly what a real pad's A does.
#pragma once
#include <functional>
#include <span>
#include <string_view>

namespace engine {

// One thing a control does: holds a named button, or adds `value` to a named axis.
struct ControlAction {
  std::string_view button;  // "" when the control moves an axis
  std::string_view axis;    // "" when the control holds a button
  float value = 0.f;
};

// A control's name and one of its actions; a control may appear on several rows.
struct ControlBinding {
  std::string_view control;
  ControlAction action;
};

// Keys by SDL's scancode names ("Return", "Left Shift", "Up"), physical positions.
std::span<const ControlBinding> KeyBindings();
// Pad buttons by SDL's game controller names ("a", "b", "dpup", "leftshoulder", "start").
std::span<const ControlBinding> PadBindings();

// The kind of device that moved through the game last, and the face-button style of a pad.
enum class InputDevice { Pointer, Keyboard, Pad };
enum class PadStyle { Xbox, PlayStation };

// What a player sees printed for a control: a pad button in the pad's style ("A", "Cross",
// "LB", "L1"), a key by its SDL name ("Return" reads "Enter"). Unknown names come back as they are.
std::string_view PadGlyph(std::string_view padButton, PadStyle style);
std::string_view KeyGlyph(std::string_view key);

// Calls `fn` for each action bound to `control` (names compared ignoring case); returns how
// many there were.
int ForEachAction(std::span<const ControlBinding> table, std::string_view control,
                  const std::function<void(const ControlAction&)>& fn);

}  // namespace engine
