#include "engine/input.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct InputState {
  std::map<std::string, float, std::less<>> axes;
  std::set<std::string, std::less<>> held, prevHeld;
  std::set<std::string, std::less<>> pressed;  // went down during this frame's events
  glm::vec2 pointer{0.f};
  bool touch = false;
  bool lookRead = false, lookReadBefore = false;  // this frame, the previous frame
  std::function<void(float, float)> rumble;
  InputDevice lastDevice = InputDevice::Pointer;
  PadStyle padStyle = PadStyle::Xbox;
  std::vector<std::string> queuedButtons;
  std::vector<std::pair<std::string, float>> queuedAxes;
};
InputState& S() {
  static InputState s;
  return s;
}
bool Clamped(std::string_view name) {
  return name == "Horizontal" || name == "Vertical";
}
}  // namespace

float Input::GetAxis(std::string_view name) {
  if (name == "Mouse X" || name == "Mouse Y") S().lookRead = true;
  auto it = S().axes.find(name);
  if (it == S().axes.end()) return 0.f;
  // Clamped on reading, after sources are summed: 1 from a key plus 0.5 from a stick reads as 1.
  // Other axes keep their full sum.
  return Clamped(name) ? std::clamp(it->second, -1.f, 1.f) : it->second;
}

bool Input::GetButton(std::string_view name) {
  return S().held.count(name) > 0;
}
bool Input::GetButtonDown(std::string_view name) {
  return S().held.count(name) > 0 && (S().prevHeld.count(name) == 0 || S().pressed.count(name));
}
bool Input::GetButtonUp(std::string_view name) {
  return S().held.count(name) == 0 && S().prevHeld.count(name) > 0;
}
glm::vec2 Input::pointerPosition() {
  return S().pointer;
}
bool Input::touchMode() {
  return S().touch;
}
bool Input::lookInUse() {
  return S().lookReadBefore;
}

void Input::BeginFrame() {
  S().prevHeld = std::move(S().held);
  S().held.clear();
  S().pressed.clear();
  S().axes.clear();
  S().lookReadBefore = S().lookRead;
  S().lookRead = false;
  for (const std::string& b : S().queuedButtons) FeedButton(b);
  for (const auto& [axis, value] : S().queuedAxes) FeedAxis(axis, value);
  S().queuedButtons.clear();
  S().queuedAxes.clear();
}

InputDevice Input::lastDevice() {
  return S().lastDevice;
}
PadStyle Input::padStyle() {
  return S().padStyle;
}
void Input::SetLastDevice(InputDevice device, PadStyle style) {
  S().lastDevice = device;
  // Other devices leave the style alone, so it still describes the last pad.
  if (device == InputDevice::Pad) S().padStyle = style;
}

void Input::Rumble(float strength, float seconds) {
  // The negated comparisons also reject NaN. Strength 3 for 5 seconds reaches the motor as 1 for
  // 2.
  if (!S().rumble || !(strength > 0.f) || !(seconds > 0.f)) return;
  S().rumble(std::min(strength, 1.f), std::min(seconds, 2.f));
}

void Input::SetRumbleMotor(std::function<void(float, float)> motor) {
  S().rumble = std::move(motor);
}

void Input::QueueButton(std::string_view name) {
  S().queuedButtons.emplace_back(name);
}

void Input::QueueAxis(std::string_view name, float value) {
  S().queuedAxes.emplace_back(std::string(name), value);
}

void Input::FeedAxis(std::string_view name, float value) {
  auto it = S().axes.find(name);
  if (it == S().axes.end())
    S().axes.emplace(std::string(name), value);
  else
    it->second += value;
}

void Input::FeedButton(std::string_view name) {
  S().held.emplace(name);
}
void Input::FeedPress(std::string_view name) {
  S().held.emplace(name);
  S().pressed.emplace(name);
}
void Input::SetPointerPosition(glm::vec2 p) {
  S().pointer = p;
}
void Input::SetTouchMode(bool on) {
  S().touch = on;
}
void Input::Reset() {
  S() = InputState{};
}

}  // namespace engine
