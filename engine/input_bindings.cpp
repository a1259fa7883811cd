#include "engine/input_bindings.h"

#include <cctype>

namespace engine {
namespace {

// Leaves the axis empty, which is how a reader of the row tells a button from an axis.
ControlBinding Button(std::string_view control, std::string_view button) {
  return {control, {button, {}, 0.f}};
}
// `value` is signed, so opposite controls share one axis: W gives "Vertical" 1 and S gives it -1.
ControlBinding Axis(std::string_view control, std::string_view axis, float value) {
  return {control, {{}, axis, value}};
}

// "Submit" and "Cancel" move through menus; "UIUp".."UIRight" are the arrows' and the D-pad's
// menu steps, so each press is one step (the stick and WASD move "Horizontal" and "Vertical",
// which menus read too).
const ControlBinding kKeys[] = {
    Button("R", "Reload"),          Button("Space", "Jump"),
    Button("Left Shift", "Sprint"), Button("Right Shift", "Sprint"),
    Button("Q", "PrevWeapon"),      Button("E", "NextWeapon"),
    Button("Escape", "Pause"),      Button("Escape", "Cancel"),
    Button("P", "Pause"),           Button("B", "BurstMode"),
    Button("V", "Melee"),           Button("F", "Shield"),
    Button("C", "Crouch"),          Button("Left Ctrl", "Crouch"),
    Button("Return", "Submit"),     Button("Keypad Enter", "Submit"),
    Button("Tab", "Dismiss"),       Button("1", "Weapon1"),
    Button("2", "Weapon2"),         Button("3", "Weapon3"),
    Button("4", "Weapon4"),         Button("5", "Weapon5"),
    Button("6", "Weapon6"),         Button("7", "Weapon7"),
    Button("8", "Weapon8"),         Button("9", "Weapon9"),
    Axis("W", "Vertical", 1.f),     Axis("Up", "Vertical", 1.f),
    Axis("S", "Vertical", -1.f),    Axis("Down", "Vertical", -1.f),
    Axis("D", "Horizontal", 1.f),   Axis("Right", "Horizontal", 1.f),
    Axis("A", "Horizontal", -1.f),  Axis("Left", "Horizontal", -1.f),
    Button("Up", "UIUp"),           Button("Down", "UIDown"),
    Button("Left", "UILeft"),       Button("Right", "UIRight"),
};

// A control with two jobs takes two rows: "a" yields Jump, then Submit, and ForEachAction returns
// 2.
const ControlBinding kPad[] = {
    Button("a", "Jump"),
    Button("a", "Submit"),
    Button("b", "Crouch"),
    Button("b", "Cancel"),
    Button("x", "Reload"),
    Button("y", "Melee"),
    Button("leftstick", "Sprint"),
    Button("leftshoulder", "PrevWeapon"),
    Button("rightshoulder", "NextWeapon"),
    Button("start", "Pause"),
    Button("dpup", "Shield"),
    Button("dpup", "UIUp"),
    Button("dpdown", "BurstMode"),
    Button("dpdown", "UIDown"),
    Button("dpleft", "UILeft"),
    Button("dpright", "UIRight"),
    Button("back", "Dismiss"),
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // std::tolower is undefined for negative values other than EOF, hence the casts to unsigned
  // char; the equal sizes keep b[i] in range.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

struct Glyph {
  std::string_view control, xbox, playStation;
};
const Glyph kPadGlyphs[] = {
    {"a", "A", "Cross"},
    {"b", "B", "Circle"},
    {"x", "X", "Square"},
    {"y", "Y", "Triangle"},
    {"start", "Menu", "Options"},
    {"back", "View", "Share"},
    {"leftshoulder", "LB", "L1"},
    {"rightshoulder", "RB", "R1"},
    {"leftstick", "LS", "L3"},
    {"rightstick", "RS", "R3"},
    {"dpup", "D-pad up", "D-pad up"},
    {"dpdown", "D-pad down", "D-pad down"},
};
// Lists the keys whose shown text differs from their name; KeyGlyph returns other names unchanged.
const std::pair<std::string_view, std::string_view> kKeyGlyphs[] = {
    {"Return", "Enter"}, {"Escape", "Esc"}, {"Keypad Enter", "Enter"}};

}  // namespace

std::string_view PadGlyph(std::string_view padButton, PadStyle style) {
  for (const Glyph& g : kPadGlyphs)
    if (SameName(g.control, padButton)) return style == PadStyle::Xbox ? g.xbox : g.playStation;
  // This is the caller's own view, so it lives only as long as the caller's text, unlike the
  // glyphs, which are literals.
  return padButton;
}

std::string_view KeyGlyph(std::string_view key) {
  for (const auto& [name, glyph] : kKeyGlyphs)
    if (SameName(name, key)) return glyph;
  return key;
}

std::span<const ControlBinding> KeyBindings() {
  return kKeys;
}
std::span<const ControlBinding> PadBindings() {
  return kPad;
}

// Runs `fn` in table order before returning; an unknown control calls nothing and gives 0.
int ForEachAction(std::span<const ControlBinding> table, std::string_view control,
                  const std::function<void(const ControlAction&)>& fn) {
  int n = 0;
  for (const ControlBinding& b : table)
    if (SameName(b.control, control)) {
      fn(b.action);
      ++n;
    }
  return n;
}

}  // namespace engine
