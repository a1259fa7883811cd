// "Turn your phone" over the game while the screen is taller than wide. Scene builders make one
// per scene; it watches the screen's size itself and calls nothing of the game.
#pragma once
#include "engine/object.h"

namespace scenes {

// While the screen is taller than wide (a phone held upright, a tall desktop window) shows a
// screen asking to turn the phone, which takes every press, and holds scaled time still as a
// hidden window does; turning back hides it and play goes on where it stopped.
class PortraitGuard : public engine::Component {
 public:
  engine::GameObject* screen = nullptr;  // the shown prompt
  // True while the prompt shows and time is held.
  bool holding() const { return holding_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Hold(bool on);
  bool holding_ = false;
};

// Makes "PortraitCanvas", above every other canvas of the scene, with the prompt and its guard.
PortraitGuard* BuildPortraitGuard();

}  // namespace scenes
