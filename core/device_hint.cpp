/*
 * Text() words the hint for the input device used last, and Update() compares that with the label
 * every frame, calling SetLabel only when the two differ.
 */
#include "core/device_hint.h"

#include "core/widgets.h"
#include "engine/input.h"

namespace core {

std::string DeviceHint::Text() const {
  using engine::Input;
  switch (Input::lastDevice()) {
    case engine::InputDevice::Keyboard:
      return std::string(engine::KeyGlyph(key)) + suffix;
    case engine::InputDevice::Pad:
      return std::string(engine::PadGlyph(padButton, Input::padStyle())) + suffix;
    case engine::InputDevice::Pointer:
      break;
  }
  return pointer + suffix;
}

void DeviceHint::Update() {
  if (!label) return;
  std::string text = Text();
  if (label->text != text) SetLabel(label, text);
}

}  // namespace core
