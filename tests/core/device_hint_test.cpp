// A hint names the control of the device in hand: the key, the pad's own button, or a tap.
#include "core/device_hint.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "tests/support/reset.h"

namespace {

using engine::Input;
using engine::InputDevice;
using engine::PadStyle;

class DeviceHintTest : public test_support::FreshProcessTest {};

TEST_F(DeviceHintTest, TheHintFollowsTheDeviceUsedLast) {
  auto* hint = engine::GameObject::Create("hint")->AddComponent<core::DeviceHint>();
  hint->key = "Tab";
  hint->padButton = "back";
  hint->pointer = "tap";
  hint->suffix = "  x";
  struct Case {
    InputDevice device;
    PadStyle style;
    const char* text;
  } cases[] = {
      {InputDevice::Pointer, PadStyle::Xbox, "tap  x"},
      {InputDevice::Keyboard, PadStyle::Xbox, "Tab  x"},
      {InputDevice::Pad, PadStyle::Xbox, "View  x"},
      {InputDevice::Pad, PadStyle::PlayStation, "Share  x"},
  };
  for (const Case& c : cases) {
    Input::SetLastDevice(c.device, c.style);
    EXPECT_EQ(hint->Text(), c.text);
  }
}

}  // namespace
