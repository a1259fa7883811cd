#include "engine/audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer& Audio::Mixer() {
  // Built on first use, so an AudioSource constructed at any point finds it ready.
  static AudioMixer m;
  return m;
}

AudioMixer::Source* AudioMixer::FindSource(SourceId id) {
  // The pointer returned is good only under the current lock: adding or removing a source can move
  // the elements.
  for (auto& s : sources_)
    if (s.id == id) return &s;
  return nullptr;
}

AudioMixer::SourceId AudioMixer::AddSource() {
  std::lock_guard<std::mutex> lock(mutex_);
  SourceId id = next_++;
  sources_.push_back({id});
  return id;
}

void AudioMixer::RemoveSource(SourceId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(sources_, [&](const Source& s) { return s.id == id; });
  std::erase_if(voices_, [&](const Voice& v) { return v.source == id; });
}

void AudioMixer::SetSourceMute(SourceId id, bool mute) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto* s = FindSource(id)) s->mute = mute;
}

void AudioMixer::SetSourceVolume(SourceId id, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto* s = FindSource(id)) s->volume = std::clamp(volume, 0.f, 1.f);
}

void AudioMixer::SetSourceBus(SourceId id, AudioBus bus) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto* s = FindSource(id)) s->bus = bus;
}

void AudioMixer::SetBusVolume(AudioBus bus, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  busVolume_[int(bus)] = std::clamp(volume, 0.f, 1.f);
}

float AudioMixer::busVolume(AudioBus bus) {
  std::lock_guard<std::mutex> lock(mutex_);
  return busVolume_[int(bus)];
}

float AudioMixer::Gain(const Source* s, const Voice& v) const {
  return (s && !s->mute) ? s->volume * v.volume * busVolume_[int(s->bus)] : 0.f;
}

void AudioMixer::Play(SourceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!clip) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Source* s = FindSource(id);
  bool audible = s && !s->mute && s->volume * volume > 0.f && !clip->samples.empty();
  // Logged before the return below, so a request on an unknown source or with an empty clip still
  // leaves a record, marked inaudible.
  log_.push_back({clip->name, audible});
  // The 4097th record drops the oldest 2048 at once, so the log stays bounded without shifting on
  // each call.
  if (log_.size() > 4096) log_.erase(log_.begin(), log_.begin() + 2048);
  // An empty clip must not become a voice: a looping one would wrap to position 0 in Mix and read
  // a sample that does not exist.
  if (!s || clip->samples.empty()) return;
  if (loop) std::erase_if(voices_, [&](const Voice& v) { return v.source == id && v.loop; });
  voices_.push_back({id, std::move(clip), 0, volume, loop});
}

void AudioMixer::StopAll(SourceId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.source == id; });
}

bool AudioMixer::IsLooping(SourceId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& v : voices_)
    if (v.source == id && v.loop) return true;
  return false;
}

void AudioMixer::Mix(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& v : voices_) {
    Source* s = FindSource(v.source);
    float gain = Gain(s, v);
    const auto& smp = v.clip->samples;
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= smp.size()) {
        // A finished one-shot leaves the rest of the buffer as it is; a loop wraps and goes on
        // within the same buffer.
        if (!v.loop) break;
        v.pos = 0;
      }
      // The position moves even at zero gain, so an unmuted voice resumes where it would have
      // been.
      float x = float(smp[v.pos++]) * gain;  // 16-bit sample to float here, once
      out[2 * i] += x;
      out[2 * i + 1] += x;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.clip->samples.size(); });
  limiter_.Apply(out, frames);
}

void MasterLimiter::Apply(float* out, int frames) {
  // The envelope jumps to every new peak and falls back slowly, so the gain never lets a
  // peak through and eases back without pumping on every cycle of the wave.
  static const float release = std::exp(-1.f / (kReleaseSeconds * float(kAudioRate)));
  for (int i = 0; i < frames; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    // Cleaned before the envelope sees it, since an infinite envelope would never decay.
    if (!std::isfinite(l)) l = 0.f;
    if (!std::isfinite(r)) r = 0.f;
    envelope_ = std::max({std::abs(l), std::abs(r), envelope_ * release});
    if (envelope_ <= kThreshold) continue;
    // Above the threshold the ceiling bends softly toward kCeiling without passing it.
    float room = kCeiling - kThreshold;
    // For a peak of 1.2, room is 0.18 and tanh(0.4 / 0.18) about 0.977, so the ceiling is about
    // 0.976 and the gain about 0.81.
    float ceiling = kThreshold + room * std::tanh((envelope_ - kThreshold) / room);
    float gain = ceiling / envelope_;
    l *= gain;
    r *= gain;
  }
}

void AudioMixer::Discard(int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& v : voices_) {
    size_t n = v.clip->samples.size();
    v.pos += size_t(frames);
    // A loop of 100 samples at 90 moved by 30 lands on 20; testing n avoids a division by zero.
    if (v.loop && n) v.pos %= n;
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.clip->samples.size(); });
}

int AudioMixer::AudibleVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (auto& v : voices_) {
    Source* s = FindSource(v.source);
    if (Gain(s, v) > 0.f) ++n;
  }
  return n;
}

int AudioMixer::voiceCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(voices_.size());
}

std::vector<AudioMixer::PlayRecord> AudioMixer::TakePlayLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(log_, {});
}

// ---- AudioSource ----

AudioSource::AudioSource() : id_(Audio::Mixer().AddSource()) {}
AudioSource::~AudioSource() {
  Audio::Mixer().RemoveSource(id_);
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  Audio::Mixer().SetSourceMute(id_, m);
}

void AudioSource::SetVolume(float v) {
  // Clamped here as well as in the mixer, so volume() reports the value in effect.
  volume_ = std::clamp(v, 0.f, 1.f);
  Audio::Mixer().SetSourceVolume(id_, volume_);
}

void AudioSource::SetBus(AudioBus bus) {
  Audio::Mixer().SetSourceBus(id_, bus);
}

void AudioSource::Play() {
  if (!clip) return;
  Audio::Mixer().Play(id_, clip, 1.f, loop);
}

void AudioSource::Stop() {
  Audio::Mixer().StopAll(id_);
}

bool AudioSource::isPlaying() const {
  return Audio::Mixer().IsLooping(id_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
  // Passes false whatever the component's own loop flag says, so a running loop is not replaced.
  Audio::Mixer().Play(id_, std::move(c), volumeScale, false);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
