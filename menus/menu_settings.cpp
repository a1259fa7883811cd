#include "menus/menu_settings.h"

namespace menus {
namespace {
Settings& Current() {
  static Settings s;
  return s;
}
}  // namespace

const Settings& CurrentSettings() {
  return Current();
}
void SetCurrentSettings(Settings settings) {
  Current() = std::move(settings);
}

}  // namespace menus
