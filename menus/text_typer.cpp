#include "menus/text_typer.h"

namespace menus {

void TextTyper::OnEnable() {
  text = GetComponent<engine::Text>();
  if (text) text->text.clear();
  // Disabling does not stop a sequence, so the previous typing is stopped here.
  if (typing_) StopSequence(typing_);
  typing_ = StartSequence(TypeText());
}

engine::Sequence TextTyper::TypeText() {
  // Copied: a new message set while typing must not change the characters of this run.
  const std::vector<char32_t> letters = engine::DecodeUtf8(message);
  for (char32_t letter : letters) {
    if (text) text->text += engine::EncodeUtf8(letter);
    co_await engine::NextFrame();
    co_await engine::Wait(letterPause);
  }
}

}  // namespace menus
