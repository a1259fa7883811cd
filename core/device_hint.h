// A hint label that names the control the player would use now: the key on a keyboard, the
// pad's own button (Xbox or PlayStation style) on a pad, what a finger or a mouse does
// otherwise. Scene builders put one beside the label; the engine runs its Update every frame.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace core {

// The kind of input the player uses now: a touch screen, keys and mouse, or a pad.
enum class InputInUse { Touch, KeysAndMouse, Pad };
// From the device used last: a pointer is a finger once the screen was touched, else a mouse.
InputInUse CurrentInput();

class DeviceHint : public engine::Component {
 public:
  engine::Text* label = nullptr;
  std::string key;        // SDL key name ("Tab"), printed as engine::KeyGlyph says
  std::string padButton;  // SDL pad button name ("back"), printed in the pad's style
  std::string prefix;     // before a key's or a pad button's name ("RELOAD  ")
  std::string suffix;     // after it ("  x")
  std::string touch;      // the whole text for a finger ("tap  x")
  std::string mouse;      // the whole text for a mouse click; empty: the key's text
  // The label's text for the input in use.
  std::string Text() const;

 protected:
  void OnEnable() override;  // a label shown mid-frame reads right at once
  void Update() override;
};

}  // namespace core
