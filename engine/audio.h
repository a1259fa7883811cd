// Audio data (clips, sources) and the mixer. Game code plays clips through AudioSource; the
// platform's audio device pulls mixed samples from the mixer (or discards them headless).
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

constexpr int kAudioRate = 44100;

// One mono sample kept in 16 bits: made from a float (clamped to -1..1, rounded to the nearest of
// 32767 steps a side, not-a-number as silence) and read back as a float, so clips hold half what
// float samples would and the mixer converts as it mixes.
struct AudioSample {
  static constexpr float kSteps = 32767.f;
  int16_t value = 0;
  constexpr AudioSample() = default;
  // Implicit on purpose: generators and tests write plain floats.
  constexpr AudioSample(float x)
      : value(!(x == x)   ? int16_t(0)
              : x >= 1.f  ? int16_t(32767)
              : x <= -1.f ? int16_t(-32767)
                          : int16_t(x * kSteps + (x >= 0.f ? 0.5f : -0.5f))) {}
  constexpr operator float() const { return float(value) / kSteps; }
};

// Mono samples at kAudioRate, 16 bits each.
struct AudioClip {
  std::string name;
  std::vector<AudioSample> samples;
  double length() const { return double(samples.size()) / kAudioRate; }
};

// The master bus's peak limiter: samples below kThreshold pass untouched; louder sums are
// turned down smoothly (both channels alike) so that no sample passes kCeiling.
class MasterLimiter {
 public:
  static constexpr float kThreshold = 0.8f;
  static constexpr float kCeiling = 0.98f;
  static constexpr float kReleaseSeconds = 0.12f;
  // Limits `frames` interleaved stereo frames in place; not-a-number samples become silence.
  void Apply(float* out, int frames);

 private:
  float envelope_ = 0.f;
};

// Which volume setting a source answers to: the player's music volume or the effects volume.
enum class AudioBus { Effects, Music };

// Mixes voices of all sources to stereo through the master limiter; safe to call from the
// audio thread.
class AudioMixer {
 public:
  using SourceId = uint32_t;
  // A new source, unmuted at volume 1; ids are never reused.
  SourceId AddSource();
  // Forgets the source and silences its voices at once.
  void RemoveSource(SourceId id);
  // Mutes or unmutes the source's voices; they keep advancing while muted.
  void SetSourceMute(SourceId id, bool mute);
  // Source volume, clamped to 0..1; scales every voice of the source.
  void SetSourceVolume(SourceId id, float volume);
  // Puts the source on a bus (Effects until set).
  void SetSourceBus(SourceId id, AudioBus bus);
  // Volume of a bus, clamped to 0..1; scales every voice of its sources as they are mixed.
  void SetBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus);
  // Starts a voice on a source; looping voices replace the source's previous looping voice.
  void Play(SourceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
  // Stops every voice of the source, looping and one-shot.
  void StopAll(SourceId id);
  // Whether the source has a looping voice.
  bool IsLooping(SourceId id);
  // Adds `frames` stereo frames into `out` (interleaved L R), advancing every voice.
  void Mix(float* out, int frames);
  // Advances every voice by `frames` without output (no audio device).
  void Discard(int frames);
  // Voices now sounding (not muted, volume above 0).
  int AudibleVoices();
  // Voices started and not yet finished, audible or not.
  int voiceCount();

  // One entry per Play call, for tests and the driver: clip name and whether it could be heard.
  struct PlayRecord {
    std::string clip;
    bool audible;
  };
  // The records since the last take, oldest first; the log starts empty again.
  std::vector<PlayRecord> TakePlayLog();
  // The records since the last take, without taking them (main thread only).
  const std::vector<PlayRecord>& playLog() const { return log_; }

 private:
  struct Source {
    SourceId id;
    bool mute = false;
    float volume = 1.f;
    AudioBus bus = AudioBus::Effects;
  };
  struct Voice {
    SourceId source;
    std::shared_ptr<const AudioClip> clip;
    size_t pos = 0;
    float volume = 1.f;
    bool loop = false;
  };
  Source* FindSource(SourceId id);
  // A voice's gain as mixed: source volume, voice volume and bus volume; 0 when muted or gone.
  float Gain(const Source* s, const Voice& v) const;
  std::mutex mutex_;
  std::vector<Source> sources_;
  std::vector<Voice> voices_;
  std::vector<PlayRecord> log_;
  SourceId next_ = 1;
  float busVolume_[2] = {1.f, 1.f};
  MasterLimiter limiter_;
};

struct Audio {
  // The process-wide mixer.
  static AudioMixer& Mixer();
};

// A sound emitter on an object: one looping clip (music) plus overlapping one-shots.
class AudioSource : public Component {
 public:
  // Registers a mixer source for the component's lifetime.
  AudioSource();
  ~AudioSource() override;
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;  // plays `clip` on the first frame (Start)

  bool mute() const { return mute_; }
  // Mutes or unmutes everything this source plays, now and later.
  void SetMute(bool m);
  float volume() const { return volume_; }
  // Volume 0..1 (clamped) for everything this source plays.
  void SetVolume(float v);
  // The volume setting this source answers to (Effects until set).
  void SetBus(AudioBus bus);
  // Plays `clip` (looping if `loop`); a looping clip replaces the one playing.
  void Play();
  // Stops everything this source plays; disabling the component does the same.
  void Stop();
  // Whether a looping clip plays on this source (one-shots do not count).
  bool isPlaying() const;
  // Plays a clip once on top of whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.f);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  AudioMixer::SourceId id_;
  bool mute_ = false;
  float volume_ = 1.f;
};

}  // namespace engine
