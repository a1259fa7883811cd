#include "menus/menu_settings.h"

namespace menus {
namespace {
Settings& Current() {
  static Settings s;
  return s;
}
std::function<bool(const Settings&)>& Saver() {
  static std::function<bool(const Settings&)> saver;
  return saver;
}
}  // namespace

const Settings& CurrentSettings() {
  return Current();
}
void SetCurrentSettings(Settings settings) {
  Current() = std::move(settings);
}

void SetSettingsSaver(std::function<bool(const Settings&)> saver) {
  Saver() = std::move(saver);
}

bool ApplySettings(Settings settings) {
  Current() = std::move(settings);
  return !Saver() || Saver()(Current());
}

}  // namespace menus
