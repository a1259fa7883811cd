// The menu music: eight bars at 100 beats a minute over I-V-vi-IV, with pad, bass, a melody
// with echo and light drums. Every note is written into a ring the length of the loop, so a
// note ringing past the end carries on at the start and the loop point is seamless.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "scenes/content/content.h"
#include "scenes/content/noise.h"

namespace content {
namespace {

constexpr int kBeat = engine::kAudioRate * 60 / 100;  // 100 beats a minute
constexpr int kBar = 4 * kBeat;
constexpr int kBars = 8;
constexpr int kLoop = kBars * kBar;  // 19.2 seconds

// Sine from a table indexed by the top bits of a 32-bit phase: far cheaper than std::sin
// for the near million samples of the track.
constexpr int kTableBits = 12;
const std::array<float, (1 << kTableBits) + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, (1 << kTableBits) + 1> t{};
    for (size_t i = 0; i < t.size(); ++i)
      t[i] = float(std::sin(2.0 * 3.14159265358979323846 * double(i) / double(1 << kTableBits)));
    return t;
  }();
  return table;
}

inline float Sine(uint32_t phase) {
  const auto& t = SineTable();
  uint32_t i = phase >> (32 - kTableBits);
  float frac =
      float(phase & ((1u << (32 - kTableBits)) - 1)) * (1.f / float(1u << (32 - kTableBits)));
  return t[i] + (t[i + 1] - t[i]) * frac;
}

inline float Triangle(uint32_t phase) {
  return 4.f * std::abs(float(phase) * (1.f / 4294967296.f) - 0.5f) - 1.f;
}

inline uint32_t Step(double hz) {
  return uint32_t(hz / engine::kAudioRate * 4294967296.0);
}

// Exponential fall by e every `seconds`, stepped one sample at a time (no exp per sample).
struct Decay {
  float value = 1.f, factor;
  explicit Decay(float seconds) : factor(std::exp(-1.f / (seconds * engine::kAudioRate))) {}
  float Next() {
    float v = value;
    value *= factor;
    return v;
  }
};

double Midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds `voice(i)` for i in [0, length) at `start` samples into the ring.
template <class Voice>
void AddToRing(std::vector<float>& ring, int start, int length, Voice voice) {
  const int size = int(ring.size());
  int pos = start % size;
  for (int i = 0; i < length; ++i) {
    ring[size_t(pos)] += voice(i);
    if (++pos == size) pos = 0;
  }
}

struct Chord {
  int bass;    // MIDI note
  int pad[3];  // MIDI notes
};
const Chord kC{36, {60, 64, 67}}, kG{43, {59, 62, 67}}, kAm{45, {60, 64, 69}}, kF{41, {60, 65, 69}};
const Chord kProgression[kBars] = {kC, kG, kAm, kF, kC, kG, kF, kG};

struct Note {
  float beat, beats;  // start and length in beats
  int midi;
};
const Note kMelody[] = {
    {0, 1, 76},     {1, 0.5f, 74},     {1.5f, 0.5f, 76}, {2, 2, 79},                // C
    {4, 1, 74},     {5, 1, 71},        {6, 1, 74},       {7, 1, 79},                // G
    {8, 1, 72},     {9, 1, 76},        {10, 2, 81},                                 // Am
    {12, 1, 81},    {13, 1, 79},       {14, 1, 77},      {15, 1, 72},               // F
    {16, 0.5f, 76}, {16.5f, 0.5f, 79}, {17, 1, 84},      {18, 1, 83}, {19, 1, 79},  // C
    {20, 1, 74},    {21, 1, 79},       {22, 2, 83},                                 // G
    {24, 1, 81},    {25, 1, 84},       {26, 1, 81},      {27, 1, 77},               // F
    {28, 2, 79},    {30, 1, 74},       {31, 1, 71},                                 // G
};

// Bass rhythm within a bar: start and length in beats, octave up or not.
struct BassHit {
  float beat, beats;
  bool up;
};
const BassHit kBassRhythm[] = {
    {0, 1, false}, {1.5f, 0.5f, false}, {2, 1, false}, {3, 0.5f, true}, {3.5f, 0.5f, false}};

// Attack, hold and a linear release that ends exactly at zero.
float Envelope(int i, int attack, int hold, int release) {
  if (i < attack) return float(i) / float(attack);
  if (i < hold) return 1.f;
  return std::max(0.f, 1.f - float(i - hold) / float(release));
}

// Synthesises a voice once; notes that come back are copied from it, not made again.
template <class Voice>
std::vector<float> Render(int length, Voice voice) {
  std::vector<float> out(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) out[size_t(i)] = voice(i);
  return out;
}

void AddCopy(std::vector<float>& ring, const std::vector<float>& voice, int start) {
  AddToRing(ring, start, int(voice.size()), [&](int i) { return voice[size_t(i)]; });
}

void AddPad(std::vector<float>& ring) {
  const int attack = engine::kAudioRate * 35 / 100, release = engine::kAudioRate * 8 / 10;
  std::map<int, std::vector<float>> notes;
  for (int bar = 0; bar < kBars; ++bar)
    for (int note : kProgression[bar].pad) {
      auto& voice = notes[note];
      if (voice.empty()) {
        uint32_t stepA = Step(Midi(note) * 1.0023), stepB = Step(Midi(note) * 0.9977);
        uint32_t a = 0, b = 0x40000000u;
        voice = Render(kBar + release, [&](int i) {
          a += stepA;
          b += stepB;
          float tone = 0.6f * (Sine(a) + Sine(b)) + 0.4f * (Triangle(a) + Triangle(b));
          return 0.04f * tone * Envelope(i, attack, kBar, release);
        });
      }
      AddCopy(ring, voice, bar * kBar);
    }
}

void AddBass(std::vector<float>& ring) {
  const int release = engine::kAudioRate * 6 / 100;
  std::map<int, std::vector<float>> bars;  // one bar of the rhythm per root
  for (int bar = 0; bar < kBars; ++bar) {
    int root = kProgression[bar].bass;
    auto& pattern = bars[root];
    if (pattern.empty()) {
      pattern.assign(size_t(kBar + release), 0.f);
      for (const BassHit& hit : kBassRhythm) {
        uint32_t s1 = Step(Midi(root + (hit.up ? 12 : 0))), p = 0;
        Decay decay(0.35f);
        int hold = int(hit.beats * kBeat), at = int(hit.beat * kBeat);
        for (int i = 0; i < hold + release && at + i < int(pattern.size()); ++i) {
          p += s1;
          float tone = Sine(p) + 0.35f * Sine(p * 2u) + 0.12f * Sine(p * 3u);
          pattern[size_t(at + i)] += 0.2f * tone * decay.Next() * Envelope(i, 220, hold, release);
        }
      }
    }
    AddCopy(ring, pattern, bar * kBar);
  }
}

void AddMelody(std::vector<float>& ring) {
  std::vector<float> lead(size_t(kLoop), 0.f);
  const int release = engine::kAudioRate * 12 / 100;
  for (const Note& n : kMelody) {
    uint32_t step = Step(Midi(n.midi)), p = 0, vib = 0, vibStep = Step(5.0);
    int hold = int(n.beats * kBeat);
    Decay fade(0.3f);
    AddToRing(lead, int(n.beat * kBeat), hold + release, [&](int i) {
      // A touch of vibrato once the note has settled.
      vib += vibStep;
      float depth = i > engine::kAudioRate / 5 ? 0.004f : 0.f;
      p += uint32_t(float(step) * (1.f + depth * Sine(vib)));
      float tone = Sine(p) + 0.25f * Sine(p * 2u) + 0.1f * Triangle(p);
      float body = 0.7f + 0.3f * fade.Next();
      return 0.13f * tone * body * Envelope(i, 530, hold, release);
    });
  }
  // Two echoes a dotted eighth apart, read around the ring like everything else.
  const int delay = kBeat * 3 / 4;
  int first = kLoop - delay, second = kLoop - 2 * delay;
  for (int i = 0; i < kLoop; ++i) {
    ring[size_t(i)] += lead[size_t(i)] + 0.3f * lead[size_t(first)] + 0.12f * lead[size_t(second)];
    if (++first == kLoop) first = 0;
    if (++second == kLoop) second = 0;
  }
}

void AddDrums(std::vector<float>& ring) {
  const int kick = engine::kAudioRate * 35 / 100, hat = engine::kAudioRate * 8 / 100;
  uint32_t phase = 0;
  Decay drop(0.03f), fade(0.12f);
  const std::vector<float> thump = Render(kick, [&](int i) {
    // The pitch falls from 110 Hz to 45 Hz as the thump dies.
    phase += Step(45.0 + 65.0 * drop.Next());
    float env = fade.Next() * Envelope(i, 40, kick - 400, 400);
    return 0.22f * Sine(phase) * env;
  });
  for (int beat = 0; beat < kBars * 4; beat += 2) AddCopy(ring, thump, beat * kBeat);
  for (int eighth = 0; eighth < kBars * 8; ++eighth) {
    noise::Rng rng(uint32_t(eighth) + 500u);
    float low = 0.f, amp = eighth % 2 ? 0.05f : 0.03f;
    Decay hatFade(0.02f);
    AddToRing(ring, eighth * kBeat / 2, hat, [&](int i) {
      float n = rng.Signed();
      low += 0.3f * (n - low);
      float env = hatFade.Next() * Envelope(i, 40, hat - 200, 200);
      return amp * (n - low) * env;
    });
  }
}

// ---- the mission's combat music: quiet, low and tense, to sit under the gunfire ----

constexpr int kCombatBeat = engine::kAudioRate * 60 / 84;  // 84 beats a minute
constexpr int kCombatBar = 4 * kCombatBeat;
constexpr int kCombatBars = 4;
constexpr int kCombatLoop = kCombatBars * kCombatBar;  // about 11.4 seconds

// A minor, F, D minor, E: roots an octave below the menu's bass.
const int kCombatRoots[kCombatBars] = {33, 29, 26, 28};
const int kCombatPads[kCombatBars][3] = {{57, 60, 64}, {57, 60, 65}, {57, 62, 65}, {56, 59, 64}};

void AddCombatPulse(std::vector<float>& ring) {
  const int release = engine::kAudioRate * 5 / 100, length = kCombatBeat / 2;
  for (int bar = 0; bar < kCombatBars; ++bar) {
    uint32_t step = Step(Midi(kCombatRoots[bar] + 12));
    for (int eighth = 0; eighth < 8; ++eighth) {
      uint32_t p = 0;
      Decay decay(0.12f);
      float accent = eighth % 4 == 0 ? 1.f : 0.6f;
      AddToRing(ring, bar * kCombatBar + eighth * length, length + release, [&](int i) {
        p += step;
        float tone = Sine(p) + 0.3f * Triangle(p * 2u);
        return 0.16f * accent * tone * decay.Next() * Envelope(i, 200, length, release);
      });
    }
  }
}

void AddCombatPad(std::vector<float>& ring) {
  const int attack = engine::kAudioRate / 2, release = engine::kAudioRate;
  for (int bar = 0; bar < kCombatBars; ++bar)
    for (int note : kCombatPads[bar]) {
      uint32_t a = 0, b = 0x20000000u, stepA = Step(Midi(note) * 1.003),
               stepB = Step(Midi(note) * 0.997);
      AddToRing(ring, bar * kCombatBar, kCombatBar + release, [&](int i) {
        a += stepA;
        b += stepB;
        return 0.03f * (Sine(a) + Sine(b)) * Envelope(i, attack, kCombatBar, release);
      });
    }
}

void AddCombatDrums(std::vector<float>& ring) {
  const int kick = engine::kAudioRate * 3 / 10, tick = engine::kAudioRate * 4 / 100;
  uint32_t phase = 0;
  Decay drop(0.04f), fade(0.1f);
  const std::vector<float> thump = Render(kick, [&](int i) {
    phase += Step(40.0 + 50.0 * drop.Next());
    return 0.25f * Sine(phase) * fade.Next() * Envelope(i, 40, kick - 400, 400);
  });
  for (int beat = 0; beat < kCombatBars * 4; beat += 2) AddCopy(ring, thump, beat * kCombatBeat);
  for (int sixteenth = 0; sixteenth < kCombatBars * 16; ++sixteenth) {
    if (sixteenth % 4 == 0) continue;
    noise::Rng rng(uint32_t(sixteenth) + 900u);
    float low = 0.f, amp = sixteenth % 2 ? 0.012f : 0.022f;
    Decay tickFade(0.01f);
    AddToRing(ring, sixteenth * kCombatBeat / 4, tick, [&](int i) {
      float n = rng.Signed();
      low += 0.4f * (n - low);
      return amp * (n - low) * tickFade.Next() * Envelope(i, 20, tick - 100, 100);
    });
  }
}

// Scales the loop so its loudest sample is `peak`.
void Level(std::vector<float>& ring, float peak) {
  float top = 0.f;
  for (float v : ring) top = std::max(top, std::abs(v));
  if (top > 0.f)
    for (float& v : ring) v *= peak / top;
}

}  // namespace

engine::AudioClip MakeCombatMusic() {
  std::vector<float> ring(size_t(kCombatLoop), 0.f);
  AddCombatPulse(ring);
  AddCombatPad(ring);
  AddCombatDrums(ring);
  Level(ring, 0.7f);
  engine::AudioClip clip;
  clip.name = "music/combat";
  clip.samples.assign(ring.begin(), ring.end());
  return clip;
}

engine::AudioClip MakeMenuMusic() {
  std::vector<float> ring(size_t(kLoop), 0.f);
  AddPad(ring);
  AddBass(ring);
  AddMelody(ring);
  AddDrums(ring);
  float top = 0.f;
  for (float v : ring) top = std::max(top, std::abs(v));
  if (top > 0.f)
    for (float& v : ring) v *= 0.8f / top;
  engine::AudioClip clip;
  clip.name = "music/menu";
  clip.samples.assign(ring.begin(), ring.end());
  return clip;
}

}  // namespace content
