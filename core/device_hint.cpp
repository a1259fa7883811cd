#include "core/device_hint.h"

#include "core/widgets.h"
#include "engine/input.h"

namespace core {

InputInUse CurrentInput() {
  using engine::Input;
  switch (Input::lastDevice()) {
    case engine::InputDevice::Keyboard:
      return InputInUse::KeysAndMouse;
    case engine::InputDevice::Pad:
      return InputInUse::Pad;
    case engine::InputDevice::Pointer:
      break;
  }
  return Input::touchMode() ? InputInUse::Touch : InputInUse::KeysAndMouse;
}

std::string DeviceHint::Text() const {
  using engine::Input;
  const std::string keyText = prefix + std::string(engine::KeyGlyph(key)) + suffix;
  switch (Input::lastDevice()) {
    case engine::InputDevice::Keyboard:
      return keyText;
    case engine::InputDevice::Pad:
      return prefix + std::string(engine::PadGlyph(padButton, Input::padStyle())) + suffix;
    case engine::InputDevice::Pointer:
      break;
  }
  if (Input::touchMode()) return touch;
  return mouse.empty() ? keyText : mouse;
}

void DeviceHint::OnEnable() {
  Update();
}

void DeviceHint::Update() {
  if (!label) return;
  std::string text = Text();
  if (label->text != text) SetLabel(label, text);
}

}  // namespace core
