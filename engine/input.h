// Named input axes and buttons. Game and kit code read them; the platform (keyboard, mouse,
// touch, gamepad) and the touch controls feed them once per frame.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/input_bindings.h"

namespace engine {

// Axes: "Horizontal", "Vertical" (-1..1), "Mouse X", "Mouse Y" (look delta this frame, in
// degrees-ish units scaled by the kit's sensitivity), "Mouse ScrollWheel".
// Buttons: "Fire1", "Fire2", "Reload", "Jump", "Sprint", "NextWeapon", "PrevWeapon", "Pause",
// "Crouch", "Melee", "Zoom", "BurstMode", "Weapon1".."Weapon9", "Shield", "Dismiss", and
// "Suspend", which the platform holds for a frame when the window is hidden or loses focus.
struct Input {
  // Value of an axis this frame; movement axes are clamped to -1..1.
  static float GetAxis(std::string_view name);
  // Held this frame.
  static bool GetButton(std::string_view name);
  // Went down (up) this frame.
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  // Pointer position in screen pixels (mouse or first touch).
  static glm::vec2 pointerPosition();
  // True once a touch screen was used (or touch mode was asked for).
  static bool touchMode();
  // True when game code read "Mouse X" or "Mouse Y" in the previous frame: something turns a
  // view with the mouse, so the desktop platform may capture it.
  static bool lookInUse();
  // The kind of device used last (a key, a pad button or stick, a pointer press), and the
  // style of the pad used last.
  static InputDevice lastDevice();
  static PadStyle padStyle();
  // Rumbles every pad that can, at `strength` (0..1) for `seconds`; nothing without one.
  static void Rumble(float strength, float seconds);

  // ---- feeding side (platform, touch controls, automation) ----
  // Starts a frame: held buttons are remembered for Down/Up, axes go back to 0.
  static void BeginFrame();
  // Adds to an axis for this frame (several sources add up).
  static void FeedAxis(std::string_view name, float value);
  // Marks a button held for this frame.
  static void FeedButton(std::string_view name);
  // Marks a button held for this frame and pressed in it, even when it was held in the frame
  // before (let go and pressed again between two frames): GetButtonDown sees every press.
  static void FeedPress(std::string_view name);
  // Holds a button (adds to an axis) for the whole of the next frame only, as a key pressed
  // and let go between two frames would; the automation driver presses keys and pads so.
  static void QueueButton(std::string_view name);
  static void QueueAxis(std::string_view name, float value);
  static void SetPointerPosition(glm::vec2 p);
  static void SetTouchMode(bool on);
  static void SetLastDevice(InputDevice device, PadStyle style = PadStyle::Xbox);
  // The platform's pad motors, called by Rumble; an empty function when there are none.
  static void SetRumbleMotor(std::function<void(float strength, float seconds)> motor);
  // Tests only: forget everything.
  static void Reset();
};

}  // namespace engine
