#include "platform/sdl/audio.h"

#include <cstring>
#include <string>

#include "engine/audio.h"

namespace platform::sdl {

void AudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  std::memset(stream, 0, size_t(bytes));  // the mixer adds into the buffer
  // A stereo frame is two floats, 8 bytes, so 8192 bytes make 1024 frames.
  int frames = bytes / int(2 * sizeof(float));
  engine::Audio::Mixer().Mix(reinterpret_cast<float*>(stream), frames);
  static_cast<AudioDevice*>(self)->pulled_ += uint64_t(frames);
}

bool AudioDevice::TryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = engine::kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the card wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // Balances the init above, so a failed try leaves nothing started and the next one can pick
    // another driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; without this the callback would never run.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioDevice::Open() {
  Close();
  silent_ = false;
  reason_.clear();
  if (TryOpen()) return true;
  reason_ = SDL_GetError();
  // Overrides an SDL_AUDIODRIVER naming a driver that just failed.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (TryOpen()) {
    silent_ = true;
    return true;
  }
  reason_ += std::string("; the silent driver: ") + SDL_GetError();
  return false;
}

void AudioDevice::Close() {
  // Makes repeated calls harmless, including the destructor's after an explicit Close.
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback to end
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* AudioDevice::driverName() const {
  if (!device_) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

}  // namespace platform::sdl
