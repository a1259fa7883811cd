#include "menus/menu_settings.h"

#include "engine/audio.h"
#include "engine/frame_rate.h"

namespace menus {

Settings::Settings() {
  for (const SettingRow& row : kSettingRows) SetToDefault(*this, row);
}

void SetToDefault(Settings& settings, const SettingRow& row) {
  std::visit(
      [&settings](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, ChoiceSetting>)
          v.set(settings, v.fallback);
        else
          settings.*v.member = v.fallback;
      },
      row.value);
}

namespace {
Settings& Current() {
  static Settings s;
  return s;
}
std::function<bool(const Settings&)>& Saver() {
  static std::function<bool(const Settings&)> saver;
  return saver;
}
// The frame loop reads the frame rate from the engine each frame; the mixer scales every
// music and effects source by its bus, in the menus and in missions alike.
void UseFrameRate(const Settings& s) {
  engine::FrameRate::cap = s.frameRateCap;
  engine::FrameRate::show = s.showFrameRate;
  engine::FrameRate::renderScale = s.renderScale;
  engine::Audio::Mixer().SetBusVolume(engine::AudioBus::Music, s.musicVolume);
  engine::Audio::Mixer().SetBusVolume(engine::AudioBus::Effects, s.effectsVolume);
}
}  // namespace

const Settings& CurrentSettings() {
  return Current();
}
void SetCurrentSettings(Settings settings) {
  Current() = std::move(settings);
  UseFrameRate(Current());
}

void SetSettingsSaver(std::function<bool(const Settings&)> saver) {
  Saver() = std::move(saver);
}

bool ApplySettings(Settings settings) {
  Current() = std::move(settings);
  UseFrameRate(Current());
  return !Saver() || Saver()(Current());
}

}  // namespace menus
