// Shared pieces of the main menu's panel builders: the standard widgets every panel uses and
// the binding macros. Builders call these; nothing here calls back into a builder.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "scenes/ui_kit.h"

namespace scenes::menu {

// Height of the currency bar across the top right of the screen, with the space under it;
// panels keep clear of it (titles sit beside it, at the top left).
inline constexpr float kBarHeight = 112.f;
// Where a full-screen panel's content starts, below the bar, and where its bottom row of
// buttons (BACK, NEXT, START) starts, one touch height and a margin above the bottom.
inline constexpr float kContentTop = kBarHeight + 8.f;
inline constexpr float kBottomRowTop = 720.f - 32.f - ui::kTouch;

// The text a handler's argument is recorded as: a number in decimal, a string as it is, a
// scene object by its name.
std::string ArgText(int value);
std::string ArgText(const std::string& value);
std::string ArgText(const char* value);
std::string ArgText(const engine::GameObject* value);
// "_Handler(arg)" for a handler name and its argument.
template <typename Arg>
std::string BindingText(const char* handler, const Arg& arg) {
  return std::string(handler) + "(" + ArgText(arg) + ")";
}

// A large menu button (34 pt caption).
engine::Button* BigButton(engine::GameObject* parent, const std::string& name, const ui::Box& box,
                          const std::string& caption, glm::vec4 color = ui::colors::kButton);
// Hides `obj` and returns it.
engine::GameObject* Hidden(engine::GameObject* obj);
// A lock drawn over a locked mode or mission, in the card's own rounded shape; clicks pass
// through to the button.
void AddLock(engine::GameObject* button, const ui::Box& iconBox);
// The gold title at the top left of a full-screen panel, below the currency bar.
engine::GameObject* PanelTitle(engine::GameObject* panel, const std::string& title);
// A dialog box centred on a full-screen shade.
engine::GameObject* Dialog(engine::GameObject* panel, glm::vec2 size);
// The grey BACK button at the bottom left of a full-screen panel.
engine::Button* BackButton(engine::GameObject* panel);

}  // namespace scenes::menu

// Bind a controller's handler under its own name, so the recorded binding text is made from
// the call itself and cannot drift from it (the mission's buttons are bound with it too).
// `target` is evaluated once, at binding time.
#define MENU_BIND(widget, target, handler) \
  ::scenes::ui::Bind((widget), #handler, [menuBindTarget = (target)] { menuBindTarget->handler(); })
// The same for a handler with one argument, recorded as "_Handler(arg)".
#define MENU_BIND_ARG(widget, target, handler, arg)           \
  ::scenes::ui::Bind(                                         \
      (widget), ::scenes::menu::BindingText(#handler, (arg)), \
      [menuBindTarget = (target), menuBindArg = (arg)] { menuBindTarget->handler(menuBindArg); })
// A toggle's handler without arguments, run on every change of the toggle.
#define MENU_BIND_TOGGLE(toggle, target, handler) \
  ::scenes::ui::BindToggle((toggle), #handler,    \
                           [menuBindTarget = (target)](bool) { menuBindTarget->handler(); })
// A toggle's handler with one argument, run on every change of the toggle.
#define MENU_BIND_TOGGLE_ARG(toggle, target, handler, arg)                          \
  ::scenes::ui::BindToggle((toggle), ::scenes::menu::BindingText(#handler, (arg)),  \
                           [menuBindTarget = (target), menuBindArg = (arg)](bool) { \
                             menuBindTarget->handler(menuBindArg);                  \
                           })
// A toggle's handler with one argument, after `first` (scene wiring such as a radio group).
#define MENU_BIND_TOGGLE_ARG_AFTER(toggle, target, handler, arg, first)                 \
  ::scenes::ui::BindToggle(                                                             \
      (toggle), ::scenes::menu::BindingText(#handler, (arg)),                           \
      [menuBindTarget = (target), menuBindArg = (arg), menuBindFirst = (first)](bool) { \
        menuBindFirst();                                                                \
        menuBindTarget->handler(menuBindArg);                                           \
      })
// An input field's end-edit handler, given the edited text.
#define MENU_BIND_END_EDIT(field, target, handler) \
  ::scenes::ui::BindEndEdit(                       \
      (field), #handler,                           \
      [menuBindTarget = (target)](const std::string& text) { menuBindTarget->handler(text); })
