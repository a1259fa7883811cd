// Placeholder until the daily reward and spin wheel builders land.
#include "scenes/menu_panels.h"

namespace scenes {
void BuildDailyRewardPanel(engine::GameObject*) {}
void BuildSpinWheelPanel(engine::GameObject*) {}
}  // namespace scenes
