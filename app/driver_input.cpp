// Input commands: press a key or a pad button for one frame, as a player would, hold one of the
// game's named inputs for a while, and check which widget has the menu focus. Keys and pads go
// through the same control tables as real devices.
#include <set>
#include <string>

#include "app/driver.h"
#include "engine/focus.h"
#include "engine/input.h"
#include "engine/input_bindings.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "kit/input_names.h"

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

// The names a hold may press: every button and axis a key or pad feeds, and those the kit
// reads (the mouse's "Fire1" and "Fire2" are fed by no table).
struct InputNames {
  std::set<std::string, std::less<>> buttons, axes;
};
const InputNames& KnownInputs() {
  static const InputNames names = [] {
    InputNames n;
    for (auto table : {engine::KeyBindings(), engine::PadBindings()})
      for (const engine::ControlBinding& b : table) {
        if (!b.action.button.empty()) n.buttons.emplace(b.action.button);
        if (!b.action.axis.empty()) n.axes.emplace(b.action.axis);
      }
    namespace in = kit::input;
    for (const char* b : {in::kJump, in::kSprint, in::kFire, in::kAim, in::kZoom, in::kReload,
                          in::kMelee, in::kBurst, in::kNextWeapon, in::kPrevWeapon})
      n.buttons.emplace(b);
    for (const char* b : in::kWeaponKeys) n.buttons.emplace(b);
    for (const char* a : {in::kMoveX, in::kMoveY, in::kLookX, in::kLookY, in::kWheel})
      n.axes.emplace(a);
    return n;
  }();
  return names;
}

// The longest hold: a day of game time.
constexpr double kLongestHoldSeconds = 86400;

// `hold NAME SECONDS`: NAME held (an axis given as AXIS=VALUE) from the next frame on, for
// SECONDS of game time; the script waits meanwhile and it is let go on the frame after.
StepResult Hold(Driver& dr, Command& c) {
  static double started = 0;
  // The name may hold spaces ("Mouse X=2"); the seconds are the last word.
  size_t cut = c.rest.find_last_of(' ');
  if (cut == std::string::npos) {
    dr.Fail("usage: hold NAME SECONDS");
    return StepResult::Done;
  }
  std::string name = c.rest.substr(0, cut), value;
  double seconds = 0, amount = 0;
  if (!dr.ParseFloat(c.rest.substr(cut + 1), seconds)) return StepResult::Done;
  if (size_t eq = name.find('='); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  if (c.framesRun == 0) {
    const InputNames& known = KnownInputs();
    if (!(seconds > 0 && seconds <= kLongestHoldSeconds)) {
      dr.Fail("hold: SECONDS must be above 0 and at most a day, found " + c.words.back());
      return StepResult::Done;
    }
    if (known.axes.count(name) && value.empty()) {
      dr.Fail("hold: \"" + name + "\" is an axis; give its value, as " + name + "=1");
      return StepResult::Done;
    }
    if (known.buttons.count(name) && !value.empty()) {
      dr.Fail("hold: \"" + name + "\" is a button and takes no value");
      return StepResult::Done;
    }
    if (!known.buttons.count(name) && !known.axes.count(name)) {
      dr.Fail("hold: the game reads no input named \"" + name + "\"");
      return StepResult::Done;
    }
    started = engine::Time::time;
  }
  if (!value.empty() && !dr.ParseFloat(value, amount)) return StepResult::Done;
  // A hair under: 1.5 s at 60 frames a second is 90 frames, whatever the last bit of the sum.
  if (engine::Time::time - started >= seconds - 1e-9) return StepResult::Done;
  // Paused play never lets the time run out: give up rather than wait for ever.
  if (c.framesRun > 60 * (4 * seconds + 10)) {
    dr.Fail("hold " + name + ": the game's time stood still (paused?) before " + c.words.back() +
            " s had passed");
    return StepResult::Done;
  }
  if (value.empty())
    engine::Input::QueueButton(name);
  else
    engine::Input::QueueAxis(name, float(amount));
  return StepResult::Again;
}

}  // namespace

void RegisterInputCommands(Driver& d) {
  d.Register("pad",
             "pad BUTTON (a, b, x, y, start, back, dpup, dpdown, dpleft, dpright, "
             "leftshoulder, rightshoulder, leftstick: pressed for one frame)",
             [](Driver& dr, Command& c) { return PressFor(dr, c, engine::PadBindings(), "pad"); });
  d.Register("key", "key NAME (SDL's key name: Return, Escape, Up, Left Shift, W: one frame)",
             [](Driver& dr, Command& c) { return PressFor(dr, c, engine::KeyBindings(), "key"); });
  d.Register("hold",
             "hold NAME SECONDS (one of the game's buttons, Zoom, Fire2, Sprint, or an axis as "
             "Vertical=1: held for SECONDS of game time while the script waits, then let go)",
             Hold);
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
