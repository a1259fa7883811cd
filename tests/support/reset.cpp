#include "tests/support/reset.h"

#include <memory>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/focus.h"
#include "engine/frame_rate.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#if OUTPOST_TEST_WITH_KIT
#include "kit/hooks.h"
#include "kit/touch/touch_controls.h"
#endif
#if OUTPOST_TEST_WITH_GAME
#include "ads/ads.h"
#include "menus/menu_settings.h"
#endif

namespace test_support {

void ResetForTests() {
  // The world first: destroying objects may still write to the store or the log.
  engine::ResetWorld();
  engine::Time::Reset();
  engine::FrameRate::Reset();
  engine::Input::Reset();
  engine::EventSystem::Reset();
  engine::FocusNavigator::Reset();
  engine::Log::Clear();
  engine::Prefs::Install(std::make_unique<engine::MemoryPrefs>());
  engine::Prefs::SetBackingHealth({});
  engine::InstallPlatformServices(std::make_unique<engine::NullPlatformServices>());
  static const int screenWidth = engine::Screen::width, screenHeight = engine::Screen::height;
  engine::Screen::width = screenWidth;
  engine::Screen::height = screenHeight;
  engine::Screen::pixelRatio = 1.f;
  engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
  engine::QualitySettings::SetQualityLevel(0);
  // Levels set the light and fog when they are built; the first call keeps the defaults.
  using engine::RenderSettings;
  static const glm::vec3 ambient = RenderSettings::ambient, fogColor = RenderSettings::fogColor;
  static const bool fog = RenderSettings::fog;
  static const float fogStart = RenderSettings::fogStart, fogEnd = RenderSettings::fogEnd;
  RenderSettings::ambient = ambient;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStart = fogStart;
  RenderSettings::fogEnd = fogEnd;
  engine::Application::ResetQuit();
  engine::Clock::UseSystem();
  engine::Culture::SetCurrent(engine::Culture::All().front().name);
  engine::Random::Seed(kTestSeed);
  engine::Audio::Mixer().TakePlayLog();
  engine::Audio::Mixer().SetBusVolume(engine::AudioBus::Music, 1.f);
  engine::Audio::Mixer().SetBusVolume(engine::AudioBus::Effects, 1.f);
#if OUTPOST_TEST_WITH_KIT
  kit::InstallHooks(nullptr);
  kit::TouchControls::SetLayout({});
#endif
#if OUTPOST_TEST_WITH_GAME
  ads::Ads::Install(nullptr);
  menus::SetCurrentSettings(menus::Settings{});
  menus::SetSettingsSaver(nullptr);
#endif
}

}  // namespace test_support
