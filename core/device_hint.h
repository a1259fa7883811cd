// A hint label that names the control the player would use now: the key on a keyboard, the
// pad's own button (Xbox or PlayStation style) on a pad, a tap or click otherwise. Scene
// builders put one beside the label; the engine runs its Update every frame.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace core {

class DeviceHint : public engine::Component {
 public:
  engine::Text* label = nullptr;
  std::string key;        // SDL key name ("Tab"), printed as engine::KeyGlyph says
  std::string padButton;  // SDL pad button name ("back"), printed in the pad's style
  std::string pointer;    // what a mouse or touch player does ("tap")
  std::string suffix;     // after the control's name ("  x")
  // The label's text for the device used last.
  std::string Text() const;

 protected:
  void Update() override;
};

}  // namespace core
