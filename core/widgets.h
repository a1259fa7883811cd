// Null-safe steps on scene widgets. The game's controllers call them on the objects and labels
// a scene wired to them; one the scene left out (nullptr) is skipped.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace core {

// Activates or deactivates `obj`; nothing when it is nullptr.
void SetShown(engine::GameObject* obj, bool on);
// Hides each of `panels` in order, then shows `panelToShow` (which may be one of them).
void ShowOnly(std::initializer_list<engine::GameObject*> panels, engine::GameObject* panelToShow);
// Sets the label's text; nothing when it is nullptr.
void SetLabel(engine::Text* label, std::string text);
// Sets the label's text to `value` in plain decimal digits ("-12", "1500").
void SetLabelNumber(engine::Text* label, int64_t value);

}  // namespace core
