#include "engine/services.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {
namespace {
std::unique_ptr<PlatformServices>& Installed() {
  static std::unique_ptr<PlatformServices> s;
  return s;
}
bool quitting = false;
int sleepTimeoutValue = Screen::SystemSetting;
int qualityLevel = 0;
}  // namespace

int Screen::width = 1280;
int Screen::height = 720;
float Screen::pixelRatio = 1.f;

bool NullPlatformServices::OpenURL(const std::string& url) {
  openedURLs.push_back(url);
  return true;
}

void InstallPlatformServices(std::unique_ptr<PlatformServices> services) {
  Installed() = std::move(services);
}

// Installing again destroys the previous object, so a reference returned here must not be kept
// across an install.
PlatformServices& Platform() {
  if (!Installed()) Installed() = std::make_unique<NullPlatformServices>();
  return *Installed();
}

void Application::Quit() {
  quitting = true;
  Platform().Quit();
}
bool Application::isQuitting() {
  return quitting;
}
void Application::ResetQuit() {
  quitting = false;
}

bool Application::OpenURL(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::Warning("not opening an address that is not http(s): " + url);
    return false;
  }
  return Platform().OpenURL(url);
}

int Screen::sleepTimeout() {
  return sleepTimeoutValue;
}
void Screen::SetSleepTimeout(int value) {
  sleepTimeoutValue = value;
  Platform().SetScreenSaverAllowed(value != NeverSleep);
}

int QualitySettings::GetQualityLevel() {
  return qualityLevel;
}
void QualitySettings::SetQualityLevel(int level) {
  qualityLevel = level;
  // Only the platform sees the clamped level: 5 is stored as 5 but applied as 2.
  Platform().ApplyQuality(std::clamp(level, 0, levelCount - 1));
}

}  // namespace engine
