// A hint names the control of the input in use: the key, the pad's own button, a tap on a
// touch screen, a click with a mouse.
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
  hint->touch = "tap  x";
  hint->mouse = "click  x";
  hint->suffix = "  x";
  struct Case {
    InputDevice device;
    PadStyle style;
    bool touched;
    const char* text;
    core::InputInUse input;
  } cases[] = {
      {InputDevice::Pointer, PadStyle::Xbox, false, "click  x", core::InputInUse::KeysAndMouse},
      {InputDevice::Pointer, PadStyle::Xbox, true, "tap  x", core::InputInUse::Touch},
      {InputDevice::Keyboard, PadStyle::Xbox, true, "Tab  x", core::InputInUse::KeysAndMouse},
      {InputDevice::Pad, PadStyle::Xbox, false, "View  x", core::InputInUse::Pad},
      {InputDevice::Pad, PadStyle::PlayStation, true, "Share  x", core::InputInUse::Pad},
  };
  for (const Case& c : cases) {
    Input::SetTouchMode(c.touched);
    Input::SetLastDevice(c.device, c.style);
    EXPECT_EQ(hint->Text(), c.text) << c.text;
    EXPECT_EQ(core::CurrentInput(), c.input) << c.text;
  }
}

TEST_F(DeviceHintTest, AMousePlayerWithoutAClickTextIsShownTheKey) {
  auto* hint = engine::GameObject::Create("hint")->AddComponent<core::DeviceHint>();
  hint->key = "R";
  hint->padButton = "x";
  hint->prefix = "RELOAD  ";
  hint->touch = "tap RELOAD";
  Input::SetTouchMode(false);
  Input::SetLastDevice(InputDevice::Pointer);
  EXPECT_EQ(hint->Text(), "RELOAD  R");
  Input::SetLastDevice(InputDevice::Pad);
  EXPECT_EQ(hint->Text(), "RELOAD  X");
}

}  // namespace
