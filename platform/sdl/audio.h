// The sound card end of the engine's mixer. The platform opens the device; SDL's audio thread
// then pulls stereo float frames from engine::Audio::Mixer() through the callback.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace platform::sdl {

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() { Close(); }

  // Starts SDL audio and opens float32 stereo at 44100 Hz. When no real device opens (no sound
  // card), falls back to SDL's "dummy" driver so the game runs silent; failureReason() says
  // why. False only if even that fails. Prints nothing: the platform reports it.
  bool Open();
  // Stops the callback and closes the device and the audio subsystem; paired with Open.
  void Close();
  bool open() const { return device_ != 0; }
  // True when the silent fallback is in use.
  bool silent() const { return silent_; }
  // SDL's reason the real device (and, when Open failed, the fallback) did not open; "" when
  // the real one did.
  const std::string& failureReason() const { return reason_; }
  // Name of SDL's audio driver in use, or "" when closed.
  const char* driverName() const;
  // Stereo frames the callback has pulled so far.
  uint64_t framesPulled() const { return pulled_.load(); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  bool TryOpen();
  SDL_AudioDeviceID device_ = 0;
  bool silent_ = false;
  std::string reason_;
  std::atomic<uint64_t> pulled_{0};
};

}  // namespace platform::sdl
