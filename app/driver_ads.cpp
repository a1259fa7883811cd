// Placeholder until these driver commands land.
#include "app/driver.h"

namespace app {
void RegisterAdsCommands(Driver&) {}
}  // namespace app
