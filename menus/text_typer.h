// Typewriter for a text label: the level panel sets `message` and re-enables the typer; the
// engine's enable step clears the label and types the message one character per frame.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace menus {

class TextTyper : public engine::Component {
 public:
  // Seconds of scaled time after each character, on top of the one frame each costs.
  float letterPause = 0.02f;
  // The text to type (UTF-8); typed per code point.
  std::string message;
  // The label on this object, looked up on every enable.
  engine::Text* text = nullptr;

  // Appends the characters of `message` to the label, one per frame plus letterPause.
  engine::Sequence TypeText();

 protected:
  // Clears the label, stops any typing still going and starts typing `message` afresh.
  void OnEnable() override;

 private:
  engine::SequenceId typing_ = 0;
};

}  // namespace menus
