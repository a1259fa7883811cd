// The mixer's output samples: overlapping one-shots add up, a muted source adds nothing, a
// looping source starts over, volumes scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;

// Clips hold 16-bit samples, so a level comes back within a step or two of what was written.
constexpr float kLevelTolerance = 2.f / 32767.f;

std::shared_ptr<AudioClip> Constant(const char* name, float value, int frames) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(size_t(frames), value);
  return c;
}

// Mixes `frames` stereo frames into a silent buffer and returns the left channel.
std::vector<float> Left(AudioMixer& mixer, int frames) {
  std::vector<float> out(size_t(frames) * 2, 0.f);
  mixer.Mix(out.data(), frames);
  std::vector<float> left;
  for (int i = 0; i < frames; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], out[2 * i + 1]) << "mono clips sound the same on both sides";
    left.push_back(out[2 * i]);
  }
  return left;
}

TEST(MixerSamples, TwoOverlappingOneShotsBothSound) {
  AudioMixer mixer;
  auto source = mixer.AddSource();
  mixer.Play(source, Constant("a", 0.2f, 100), 1.f, false);
  auto first = Left(mixer, 50);
  EXPECT_NEAR(first[0], 0.2f, kLevelTolerance);
  mixer.Play(source, Constant("b", 0.3f, 100), 1.f, false);  // starts while "a" still sounds
  EXPECT_EQ(mixer.voiceCount(), 2);
  auto both = Left(mixer, 100);
  EXPECT_NEAR(both[0], 0.5f, kLevelTolerance);
  EXPECT_NEAR(both[49], 0.5f, kLevelTolerance);
  EXPECT_NEAR(both[50], 0.3f, kLevelTolerance) << "\"a\" has ended, \"b\" goes on";
  EXPECT_NEAR(both[99], 0.3f, kLevelTolerance);
  EXPECT_EQ(mixer.voiceCount(), 0);
  EXPECT_FLOAT_EQ(Left(mixer, 10)[0], 0.f);
}

TEST(MixerSamples, AMutedSourceIsSilentWhileAnotherSounds) {
  AudioMixer mixer;
  auto music = mixer.AddSource();
  auto sfx = mixer.AddSource();
  mixer.Play(music, Constant("music", 0.25f, 40), 1.f, true);
  mixer.Play(sfx, Constant("click", 0.5f, 1000), 1.f, false);
  mixer.SetSourceMute(sfx, true);
  EXPECT_EQ(mixer.AudibleVoices(), 1);
  auto muted = Left(mixer, 100);
  for (float x : muted)
    ASSERT_NEAR(x, 0.25f, kLevelTolerance) << "only the music, looping past its 40 frames";
  mixer.SetSourceMute(sfx, false);
  mixer.SetSourceVolume(music, 0.5f);
  EXPECT_NEAR(Left(mixer, 1)[0], 0.625f, kLevelTolerance) << "half the music plus the click";
  mixer.SetSourceMute(music, true);
  mixer.SetSourceMute(sfx, true);
  EXPECT_FLOAT_EQ(Left(mixer, 1)[0], 0.f);
  // A play on a muted source is logged as not heard.
  mixer.TakePlayLog();
  mixer.Play(sfx, Constant("click", 0.5f, 10), 1.f, false);
  auto log = mixer.TakePlayLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].audible);
}

TEST(MixerSamples, LoudSumsAreLimitedNotWrapped) {
  AudioMixer mixer;
  auto source = mixer.AddSource();
  for (int i = 0; i < 4; ++i) mixer.Play(source, Constant("loud", 0.9f, 10), 1.f, false);
  auto out = Left(mixer, 10);
  EXPECT_GT(out[0], engine::MasterLimiter::kThreshold);
  EXPECT_LE(out[0], engine::MasterLimiter::kCeiling + 1e-5f);
}

// Shots overlapping in a fight: decaying bursts far louder together than full scale.
TEST(MixerSamples, OverlappingShotsStaySmoothAndNeverPinAtFullScale) {
  AudioMixer mixer;
  auto source = mixer.AddSource();
  auto shot = std::make_shared<AudioClip>();
  shot->name = "shot";
  for (int i = 0; i < 4200; ++i)  // in phase with the next shot, 700 frames later
    shot->samples.push_back(0.9f * std::exp(-i / 3000.f) * std::sin(i * 6.2831853f / 100.f));
  std::vector<float> in, out;
  for (int n = 0; n < 6; ++n) {
    mixer.Play(source, shot, 1.f, false);
    for (float x : Left(mixer, 700)) out.push_back(x);
  }
  // The same sum without the mixer, to compare the steps against.
  for (size_t i = 0; i < out.size(); ++i) {
    float sum = 0.f;
    for (size_t start = 0; start <= i; start += 700)
      if (i - start < shot->samples.size()) sum += shot->samples[i - start];
    in.push_back(sum);
  }
  float peakIn = 0.f, peakOut = 0.f, stepIn = 0.f, stepOut = 0.f;
  int pinned = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    peakIn = std::max(peakIn, std::abs(in[i]));
    peakOut = std::max(peakOut, std::abs(out[i]));
    stepIn = std::max(stepIn, std::abs(in[i] - in[i - 1]));
    stepOut = std::max(stepOut, std::abs(out[i] - out[i - 1]));
    if (std::abs(out[i]) >= 0.999f) ++pinned;
  }
  ASSERT_GT(peakIn, 2.f) << "the overlap is loud enough to clip";
  EXPECT_EQ(pinned, 0);
  EXPECT_LE(peakOut, engine::MasterLimiter::kCeiling + 1e-5f);
  EXPECT_GT(peakOut, 0.8f) << "loud stays loud";
  EXPECT_LE(stepOut, stepIn) << "no step sharper than the sound's own";
}

}  // namespace

namespace {

TEST(MixerSamples, BusVolumesScaleTheirSourcesOnly) {
  engine::AudioMixer mixer;
  auto music = mixer.AddSource();
  auto sfx = mixer.AddSource();
  mixer.SetSourceBus(music, engine::AudioBus::Music);
  mixer.SetSourceVolume(music, 0.5f);  // a quiet track stays quiet under the player's volume
  mixer.Play(music, Constant("music", 0.4f, 100), 1.f, true);
  mixer.Play(sfx, Constant("shot", 0.2f, 100), 1.f, false);
  mixer.SetBusVolume(engine::AudioBus::Music, 0.5f);
  EXPECT_NEAR(Left(mixer, 1)[0], 0.1f + 0.2f, kLevelTolerance);
  mixer.SetBusVolume(engine::AudioBus::Effects, 0.f);
  EXPECT_NEAR(Left(mixer, 1)[0], 0.1f, kLevelTolerance);
  EXPECT_EQ(mixer.AudibleVoices(), 1);
  mixer.SetBusVolume(engine::AudioBus::Music, 7.f);
  EXPECT_FLOAT_EQ(mixer.busVolume(engine::AudioBus::Music), 1.f) << "clamped";
}

}  // namespace

namespace {

// Clips keep 16-bit samples: a sound mixes to the levels its float original would have, within
// one step of 16-bit resolution, and out-of-range or broken input is stored as the nearest sound.
TEST(MixerSamples, SixteenBitClipsMixToTheFloatLevels) {
  std::vector<float> original;
  for (int i = 0; i < 3000; ++i)
    original.push_back(0.75f * std::exp(-i / 1500.f) * std::sin(i * 6.2831853f / 37.f));
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->samples.assign(original.begin(), original.end());
  EXPECT_EQ(clip->samples.capacity() * sizeof(clip->samples[0]), clip->samples.capacity() * 2);

  AudioMixer mixer;
  auto source = mixer.AddSource();
  mixer.SetSourceVolume(source, 0.9f);
  mixer.Play(source, clip, 0.8f, false);
  std::vector<float> left = Left(mixer, 3000);
  const float gain = 0.9f * 0.8f, step = 1.f / 32767.f;
  float worst = 0.f;
  for (size_t i = 0; i < original.size(); ++i)
    worst = std::max(worst, std::abs(left[i] - original[i] * gain));
  EXPECT_LE(worst, gain * step) << "worst difference " << worst;
  EXPECT_GT(worst, 0.f) << "the clip is stored in 16 bits, not as floats";

  struct Case {
    float in, out;
  } cases[] = {{0.f, 0.f},           {1.f, 1.f},
               {-1.f, -1.f},         {1.5f, 1.f},
               {-7.f, -1.f},         {NAN, 0.f},
               {INFINITY, 1.f},      {-INFINITY, -1.f},
               {0.5f, 16384 * step}, {-0.5f, -16384 * step},
               {step * 0.4f, 0.f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(float(engine::AudioSample(c.in)), c.out) << "from " << c.in;
}

}  // namespace
