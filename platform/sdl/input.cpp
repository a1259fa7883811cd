#include "platform/sdl/input.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/input.h"
#include "engine/input_bindings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace platform::sdl {
namespace {

// Every button and axis a key or pad button feeds, by SDL's own names for them. A control
// still held feeds its buttons as held and its axes; one pressed during this frame's events
// feeds its buttons as pressed, and its axes too when it was already let go (a tap inside
// one frame), so the tap is seen whatever the frame's length.
enum class Fed { Held, Pressed, Tapped };
void FeedControl(std::span<const engine::ControlBinding> table, const char* name, Fed how) {
  if (!name || !*name) return;
  engine::ForEachAction(table, name, [how](const engine::ControlAction& a) {
    if (!a.button.empty()) {
      if (how == Fed::Held)
        engine::Input::FeedButton(a.button);
      else
        engine::Input::FeedPress(a.button);
    } else if (how != Fed::Pressed) {
      engine::Input::FeedAxis(a.axis, a.value);
    }
  });
}

// PlayStation pads say Cross and Circle; every other pad is drawn with Xbox-style letters.
template <typename PadT>
engine::PadStyle StyleOf(const PadT& pad) {
  // An axis or button event can create a pad entry before any added event has opened it, so the
  // handle may be null.
  if (!pad.handle) return engine::PadStyle::Xbox;
  switch (SDL_GameControllerGetType(pad.handle)) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
      return engine::PadStyle::PlayStation;
    default:
      return engine::PadStyle::Xbox;
  }
}

// Radial deadzone, rescaled so that travel just past it starts from 0.
glm::vec2 Deadzone(float x, float y) {
  glm::vec2 v{x, y};
  float m = glm::length(v);
  if (m < kStickDeadzone) return glm::vec2(0.f);
  // A length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, so (0.6, 0) becomes (0.5, 0). A corner such as
  // (1, 1) is capped at length 1 and keeps its direction.
  float scaled = (std::min(m, 1.f) - kStickDeadzone) / (1.f - kStickDeadzone);
  return v * (scaled / m);
}

// The mouse may be captured: the game plays and something turns a view with it.
bool CaptureWanted() {
  return engine::Time::timeScale > 0 && !engine::Time::paused() && engine::Input::lookInUse() &&
         !engine::Input::touchMode() && !engine::EventSystem::focused();
}

}  // namespace

// Mouse events come in window coordinates and are scaled to pixels: a 1280-wide window with 2560
// pixels has scale 2, so x = 100 becomes 200. An empty window falls back to scale 1 instead of
// dividing by zero.
void InputTranslator::SetScreen(int windowW, int windowH, int pixelW, int pixelH) {
  pixelW_ = std::max(1, pixelW);
  pixelH_ = std::max(1, pixelH);
  scaleX_ = windowW > 0 ? float(pixelW_) / windowW : 1.f;
  scaleY_ = windowH > 0 ? float(pixelH_) / windowH : 1.f;
}

float InputTranslator::ToPixelsX(float windowX) const {
  return windowX * scaleX_;
}
float InputTranslator::ToPixelsY(float windowY) const {
  return windowY * scaleY_;
}

void InputTranslator::Capture(bool on) {
  // Callers may ask for a release without checking first; SDL is called only when the state
  // changes.
  if (captured_ == on) return;
  captured_ = on;
  if (applyToSdl_) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void InputTranslator::Press(const std::string& button) {
  // The set merges repeats: two wheel steps up in one frame leave a single NextWeapon pulse.
  pulses_.insert(button);
}

// Gives each finger a small, steady slot number that becomes its pointer id. The lowest free slot
// is reused: if fingers hold slots 0 and 1 and the first lifts, the next finger gets 0 while the
// other stays 1. Only fingerUsed_ tells whether a slot is free, since the old id is left in place.
// Returns -1 for an unknown finger when not allocating.
int InputTranslator::FingerSlot(SDL_FingerID id, bool allocate) {
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingerUsed_[i] && fingers_[i] == id) return int(i);
  if (!allocate) return -1;
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (!fingerUsed_[i]) {
      fingers_[i] = id;
      fingerUsed_[i] = true;
      return int(i);
    }
  fingers_.push_back(id);
  fingerUsed_.push_back(true);
  return int(fingers_.size() - 1);
}

void InputTranslator::KeyDown(const SDL_KeyboardEvent& k) {
  SDL_Scancode key = k.keysym.scancode;
  if (engine::EventSystem::focused()) {
    // Typing: keys edit the field instead of playing.
    if (key == SDL_SCANCODE_BACKSPACE)
      engine::EventSystem::Backspace();
    else if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER ||
             key == SDL_SCANCODE_ESCAPE)
      engine::EventSystem::Submit();
    return;
  }
  keys_.insert(key);
  if (k.repeat) return;
  engine::Input::SetLastDevice(engine::InputDevice::Keyboard);
  if (key == SDL_SCANCODE_ESCAPE) Capture(false);
  pressedKeys_.insert(key);
}

// A press goes to the game alone while captured, and is offered to the UI first otherwise. A
// release ignores how the press began, because capture can start or end in between.
void InputTranslator::MouseButton(const SDL_MouseButtonEvent& b, bool down) {
  glm::vec2 pos{ToPixelsX(float(b.x)), ToPixelsY(float(b.y))};
  if (down) {
    if (captured_) {
      if (b.button == SDL_BUTTON_LEFT) fireHeld_ = true, Press("Fire1");
      if (b.button == SDL_BUTTON_RIGHT) zoomHeld_ = true, Press("Zoom");
      if (b.button == SDL_BUTTON_MIDDLE) Press("Fire2");
      return;
    }
    engine::Input::SetPointerPosition(pos);
    if (b.button == SDL_BUTTON_LEFT) {
      engine::Input::SetLastDevice(engine::InputDevice::Pointer);
      bool taken = engine::EventSystem::PointerDown(kMousePointerId, pos);
      // Set whether or not the UI took the press, so that each PointerDown is later matched by a
      // PointerUp, even when this click captures the mouse.
      mousePointerDown_ = true;
      if (!taken) {
        // The click that takes the mouse only takes it: the player has not aimed yet.
        if (CaptureWanted())
          Capture(true);
        else
          fireHeld_ = true, Press("Fire1");
      }
    } else if (!engine::EventSystem::IsPointerOverUI(pos)) {
      // These buttons are not sent to the UI as pointer presses, so the test above keeps them from
      // acting through a widget.
      if (b.button == SDL_BUTTON_RIGHT) zoomHeld_ = true, Press("Zoom");
      if (b.button == SDL_BUTTON_MIDDLE) Press("Fire2");
    }
    return;
  }
  if (b.button == SDL_BUTTON_LEFT) {
    fireHeld_ = false;
    if (mousePointerDown_) {
      mousePointerDown_ = false;
      if (!captured_) engine::Input::SetPointerPosition(pos);
      engine::EventSystem::PointerUp(kMousePointerId, pos);
    }
  }
  if (b.button == SDL_BUTTON_RIGHT) zoomHeld_ = false;
}

bool InputTranslator::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      KeyDown(e.key);
      return true;
    case SDL_KEYUP:
      keys_.erase(e.key.keysym.scancode);
      return true;
    case SDL_TEXTINPUT:
      if (engine::EventSystem::focused()) engine::EventSystem::TextInput(e.text.text);
      return true;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
      if (captured_) {
        lookX_ += e.motion.xrel * kMouseLookPerPixel;
        lookY_ -= e.motion.yrel * kMouseLookPerPixel;
        return true;
      }
      glm::vec2 pos{ToPixelsX(float(e.motion.x)), ToPixelsY(float(e.motion.y))};
      engine::Input::SetPointerPosition(pos);
      if (mousePointerDown_) engine::EventSystem::PointerMove(kMousePointerId, pos);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID) MouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // Over a scrolling list the wheel scrolls it, and nothing else.
      if (!captured_ && engine::EventSystem::Wheel(engine::Input::pointerPosition(), float(y)))
        return true;
      if (y > 0) Press("NextWeapon");
      if (y < 0) Press("PrevWeapon");
      scroll_ += 0.1f * float(y);
      return true;
    }
    case SDL_FINGERDOWN: {
      engine::Input::SetTouchMode(true);
      engine::Input::SetLastDevice(engine::InputDevice::Pointer);
      Capture(false);
      int slot = FingerSlot(e.tfinger.fingerId, true);
      glm::vec2 pos{e.tfinger.x * pixelW_, e.tfinger.y * pixelH_};
      if (slot == 0) engine::Input::SetPointerPosition(pos);
      engine::EventSystem::PointerDown(kTouchPointerBase + slot, pos);
      return true;
    }
    case SDL_FINGERMOTION: {
      int slot = FingerSlot(e.tfinger.fingerId, false);
      if (slot < 0) return true;
      glm::vec2 pos{e.tfinger.x * pixelW_, e.tfinger.y * pixelH_};
      if (slot == 0) engine::Input::SetPointerPosition(pos);
      engine::EventSystem::PointerMove(kTouchPointerBase + slot, pos);
      return true;
    }
    case SDL_FINGERUP: {
      int slot = FingerSlot(e.tfinger.fingerId, false);
      if (slot < 0) return true;
      glm::vec2 pos{e.tfinger.x * pixelW_, e.tfinger.y * pixelH_};
      fingerUsed_[slot] = false;
      engine::EventSystem::PointerUp(kTouchPointerBase + slot, pos);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
      if (!gc) return true;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      Pad& pad = pads_[id];
      if (pad.handle)
        SDL_GameControllerClose(gc);  // already open (plugged in at start)
      else
        pad.handle = gc;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        if (it->second.handle) SDL_GameControllerClose(it->second.handle);
        pads_.erase(it);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return true;
      pads_[e.caxis.which].axes[e.caxis.axis] = std::clamp(e.caxis.value / 32767.f, -1.f, 1.f);
      if (std::abs(int(e.caxis.value)) > 16384)
        engine::Input::SetLastDevice(engine::InputDevice::Pad, StyleOf(pads_[e.caxis.which]));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      pads_[e.cbutton.which].buttons.insert(e.cbutton.button);
      pads_[e.cbutton.which].pressed.insert(e.cbutton.button);
      engine::Input::SetLastDevice(engine::InputDevice::Pad, StyleOf(pads_[e.cbutton.which]));
      return true;
    case SDL_CONTROLLERBUTTONUP:
      pads_[e.cbutton.which].buttons.erase(e.cbutton.button);
      return true;
    default:
      return false;
  }
}

void InputTranslator::FeedFrame(double dt) {
  if (captured_ && !CaptureWanted()) Capture(false);
  bool wantText = engine::EventSystem::focused() != nullptr;
  if (wantText != textInput_) {
    textInput_ = wantText;
    if (applyToSdl_) {
      if (wantText)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
  }

  for (SDL_Scancode key : keys_)
    FeedControl(engine::KeyBindings(), SDL_GetScancodeName(key), Fed::Held);
  for (SDL_Scancode key : pressedKeys_)
    FeedControl(engine::KeyBindings(), SDL_GetScancodeName(key),
                keys_.count(key) ? Fed::Pressed : Fed::Tapped);
  pressedKeys_.clear();
  if (fireHeld_) engine::Input::FeedButton("Fire1");
  if (zoomHeld_) engine::Input::FeedButton("Zoom");
  for (const std::string& b : pulses_) engine::Input::FeedPress(b);
  pulses_.clear();

  float look = float(dt) * kStickLookPerSecond;
  for (auto& [id, pad] : pads_) {
    glm::vec2 move =
        Deadzone(pad.axes[SDL_CONTROLLER_AXIS_LEFTX], pad.axes[SDL_CONTROLLER_AXIS_LEFTY]);
    if (move != glm::vec2(0.f)) {
      engine::Input::FeedAxis("Horizontal", move.x);
      engine::Input::FeedAxis("Vertical", -move.y);  // stick up reads negative
    }
    glm::vec2 turn =
        Deadzone(pad.axes[SDL_CONTROLLER_AXIS_RIGHTX], pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    lookX_ += turn.x * look;
    lookY_ -= turn.y * look;
    if (pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] > kTriggerThreshold)
      engine::Input::FeedButton("Fire1");
    if (pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] > kTriggerThreshold)
      engine::Input::FeedButton("Zoom");
    auto padName = [](int b) {
      return SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b));
    };
    for (int b : pad.buttons) FeedControl(engine::PadBindings(), padName(b), Fed::Held);
    for (int b : pad.pressed)
      FeedControl(engine::PadBindings(), padName(b),
                  pad.buttons.count(b) ? Fed::Pressed : Fed::Tapped);
    pad.pressed.clear();
  }
  if (lookX_ != 0.f) engine::Input::FeedAxis("Mouse X", lookX_);
  if (lookY_ != 0.f) engine::Input::FeedAxis("Mouse Y", lookY_);
  if (scroll_ != 0.f) engine::Input::FeedAxis("Mouse ScrollWheel", scroll_);
  lookX_ = lookY_ = scroll_ = 0.f;
}

void InputTranslator::ReleaseAll() {
  keys_.clear();
  pressedKeys_.clear();
  pulses_.clear();
  fireHeld_ = zoomHeld_ = false;
  // Pointers are let go off-screen, so that nothing under them counts as clicked.
  const glm::vec2 nowhere{-1.f, -1.f};
  if (mousePointerDown_) {
    mousePointerDown_ = false;
    engine::EventSystem::PointerUp(kMousePointerId, nowhere);
  }
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingerUsed_[i]) {
      fingerUsed_[i] = false;
      engine::EventSystem::PointerUp(kTouchPointerBase + int(i), nowhere);
    }
  for (auto& [id, pad] : pads_) {
    std::fill(std::begin(pad.axes), std::end(pad.axes), 0.f);
    pad.buttons.clear();
    pad.pressed.clear();
  }
  lookX_ = lookY_ = scroll_ = 0.f;
  Capture(false);
}

void InputTranslator::OpenControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.which = i;
    Handle(e);
  }
  engine::Input::SetRumbleMotor(
      [this](float strength, float seconds) { RumblePads(strength, seconds); });
}

void InputTranslator::RumblePads(float strength, float seconds) {
  auto level = Uint16(strength * 0xFFFF);
  for (auto& [id, pad] : pads_)
    if (pad.handle) SDL_GameControllerRumble(pad.handle, level, level, Uint32(seconds * 1000));
}

void InputTranslator::CloseControllers() {
  // The rumble callback holds `this`, so it is removed before the pads go; the destructor relies
  // on this as well. A second call finds no pads left to close.
  engine::Input::SetRumbleMotor({});
  for (auto& [id, pad] : pads_)
    if (pad.handle) SDL_GameControllerClose(pad.handle);
  pads_.clear();
}

}  // namespace platform::sdl
