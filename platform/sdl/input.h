// SDL input events into the engine's named axes and buttons and its pointer events. The
// platform's event pump hands every input event to Handle and calls FeedFrame once per frame
// after them; tests drive both with synthetic events.
//
// Desktop mouse rule: while game code turns a view with "Mouse X"/"Mouse Y" (a player in a
// mission) and the game's time runs, a left click on the 3D view (no widget and no touch
// control under it) captures the mouse (relative mode) and fires nothing; moves then turn the
// view and the left button fires. Escape, losing focus, stopped time (pause or result panels),
// nobody looking any more, typing or touch mode release it. Uncaptured, the mouse is pointer 0 of
// the UI, so menus and on-screen controls work with it, and a click on the bare view still fires.
#pragma once
#include <SDL.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/input_bindings.h"

namespace platform::sdl {

// Pointer id of the mouse, and of the first touch finger (then +1 per finger).
constexpr int kMousePointerId = 0;
constexpr int kTouchPointerBase = 1000;
// "Mouse X"/"Mouse Y" units per pixel of mouse motion, and per second at full right stick.
constexpr float kMouseLookPerPixel = 0.1f;
constexpr float kStickLookPerSecond = 60.f;
// Stick travel (0..1) ignored around the centre, and trigger travel that counts as pressed.
constexpr float kStickDeadzone = 0.2f;
constexpr float kTriggerThreshold = 0.5f;

class InputTranslator {
 public:
  InputTranslator() = default;
  InputTranslator(const InputTranslator&) = delete;
  InputTranslator& operator=(const InputTranslator&) = delete;
  ~InputTranslator() { CloseControllers(); }

  // Window size in window coordinates and in pixels; pointer positions are pixels.
  void SetScreen(int windowW, int windowH, int pixelW, int pixelH);
  // Translates one event; true if it was an input event. Pointer events reach
  // engine::EventSystem at once, held state waits for FeedFrame.
  bool Handle(const SDL_Event& e);
  // Feeds this frame's axes and buttons into engine::Input (after Input::BeginFrame), keeps
  // text input and mouse capture in step with the game; `dt` is the frame's real seconds.
  void FeedFrame(double dt);
  // Lets go of every held key, button and stick (focus lost), and the mouse capture.
  void ReleaseAll();
  // Opens the game controllers already plugged in; later ones open on their added event.
  void OpenControllers();
  void CloseControllers();
  // Rumbles every open pad that can at `strength` (0..1) for `seconds`; OpenControllers makes
  // this engine::Input's motor.
  void RumblePads(float strength, float seconds);

  // Whether the mouse is captured for looking, and whether a text field takes the keys.
  bool mouseCaptured() const { return captured_; }
  bool textInputActive() const { return textInput_; }
  // Tests without a video device: capture is tracked but relative mode is not asked of SDL.
  void SetApplyToSdl(bool on) { applyToSdl_ = on; }

 private:
  struct Pad {
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};  // -1..1 (triggers 0..1)
    std::set<int> buttons;
    std::set<int> pressed;  // went down during this frame's events, even if already let go
    SDL_GameController* handle = nullptr;
  };
  void Capture(bool on);
  void Press(const std::string& button);
  void KeyDown(const SDL_KeyboardEvent& k);
  void MouseButton(const SDL_MouseButtonEvent& b, bool down);
  int FingerSlot(SDL_FingerID id, bool allocate);
  float ToPixelsX(float windowX) const;
  float ToPixelsY(float windowY) const;

  float scaleX_ = 1.f, scaleY_ = 1.f;
  int pixelW_ = 1280, pixelH_ = 720;
  std::set<SDL_Scancode> keys_;
  std::set<SDL_Scancode> pressedKeys_;  // went down during this frame's events
  std::set<std::string> pulses_;        // pressed this frame, fed even if already released
  bool fireHeld_ = false, zoomHeld_ = false;
  bool mousePointerDown_ = false;  // pointer 0 is down in the event system
  float lookX_ = 0.f, lookY_ = 0.f;
  float scroll_ = 0.f;
  bool captured_ = false;
  bool textInput_ = false;
  bool applyToSdl_ = true;
  std::map<SDL_JoystickID, Pad> pads_;
  std::vector<SDL_FingerID> fingers_;  // slot index = position; 0 marks a free slot
  std::vector<bool> fingerUsed_;
};

}  // namespace platform::sdl
