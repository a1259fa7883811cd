// Input commands: press a key or a pad button for one frame, as a player would, and check
// which widget has the menu focus. They go through the same control tables as real devices.
#include "app/driver.h"
#include "engine/focus.h"
#include "engine/input.h"
#include "engine/input_bindings.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace app {
namespace {

// Step 1 queues the press, step 2 is the frame it is held, step 3 the frame it is let go, so
// two presses in a row are two presses.
StepResult PressFor(Driver& dr, Command& c, std::span<const engine::ControlBinding> table,
                    const std::string& kind) {
  if (c.framesRun == 0) {
    engine::Input::SetLastDevice(kind == "pad" ? engine::InputDevice::Pad
                                               : engine::InputDevice::Keyboard);
    int n = engine::ForEachAction(table, c.rest, [](const engine::ControlAction& a) {
      if (!a.button.empty())
        engine::Input::QueueButton(a.button);
      else
        engine::Input::QueueAxis(a.axis, a.value);
    });
    if (n == 0) {
      dr.Fail(kind + " \"" + c.rest + "\" does nothing in this game");
      return StepResult::Done;
    }
  }
  return c.framesRun < 2 ? StepResult::Again : StepResult::Done;
}

}  // namespace

void RegisterInputCommands(Driver& d) {
  d.Register("pad",
             "pad BUTTON (a, b, x, y, start, back, dpup, dpdown, dpleft, dpright, "
             "leftshoulder, rightshoulder, leftstick: pressed for one frame)",
             [](Driver& dr, Command& c) { return PressFor(dr, c, engine::PadBindings(), "pad"); });
  d.Register("key", "key NAME (SDL's key name: Return, Escape, Up, Left Shift, W: one frame)",
             [](Driver& dr, Command& c) { return PressFor(dr, c, engine::KeyBindings(), "key"); });
  d.Register("expect-focus", "expect-focus NAME|a/b|_Binding(arg) (the widget with menu focus)",
             [](Driver& dr, Command& c) {
               engine::Selectable* f = engine::FocusNavigator::focused();
               bool match = false;
               if (f) {
                 match = f->gameObject()->MatchesNameOrPath(c.rest);
                 for (const std::string& b : f->Bindings()) match = match || b == c.rest;
               }
               if (!match)
                 dr.Fail("expected focus on \"" + c.rest + "\", found " +
                         (f ? "\"" + f->gameObject()->name() + "\"" : std::string("none")));
               return StepResult::Done;
             });
}

}  // namespace app
