// Platform services game code calls: quitting, opening URLs, screen sleep, quality levels.
// The platform installs a PlatformServices; the null one records what was asked.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  // Opens the URL in the system browser without a shell; false if it could not.
  virtual bool OpenURL(const std::string& url) = 0;
  // Lets the screen dim and lock (true) or keeps it awake (false).
  virtual void SetScreenSaverAllowed(bool allowed) = 0;
  // Asks the window and process to end after the current frame.
  virtual void Quit() = 0;
  // Applies a graphics quality level (already clamped to 0..2 for the device).
  virtual void ApplyQuality(int level) = 0;
};

// Records every request; used headless and in tests.
class NullPlatformServices : public PlatformServices {
 public:
  bool OpenURL(const std::string& url) override;
  void SetScreenSaverAllowed(bool allowed) override { screenSaverAllowed = allowed; }
  void Quit() override { quitRequested = true; }
  void ApplyQuality(int level) override { appliedQuality = level; }
  std::vector<std::string> openedURLs;
  bool screenSaverAllowed = true;
  bool quitRequested = false;
  int appliedQuality = -1;
};

// Installs the services in use; a NullPlatformServices until one is installed.
void InstallPlatformServices(std::unique_ptr<PlatformServices> services);
PlatformServices& Platform();

struct Application {
  // Ends the game after the current frame.
  static void Quit();
  static bool isQuitting();
  // Opens a web page in the system browser; only http and https addresses are opened.
  static bool OpenURL(const std::string& url);
  // Tests only.
  static void ResetQuit();
};

struct Screen {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  // Current sleep timeout; NeverSleep keeps the display awake.
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
  // Window (or headless screen) size in pixels.
  static int width;
  static int height;
  // Screen pixels per CSS pixel (web) or per density-independent pixel (desktop, from the
  // display's DPI and the drawable-to-window ratio); 1 unless the platform knows better.
  static float pixelRatio;
};

struct QualitySettings {
  // The level as last set (any integer; the device treats 3 or more as the highest).
  static int GetQualityLevel();
  static void SetQualityLevel(int level);
  static constexpr int levelCount = 3;
};

}  // namespace engine
