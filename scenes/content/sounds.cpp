// Generated sound effects: menu cues, weapons, the player's body, enemies. Each clip is a few
// filtered noise bursts and oscillators shaped by envelopes, then levelled to its own peak.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "scenes/content/content.h"
#include "scenes/content/noise.h"

namespace content {
namespace {

using Samples = std::vector<float>;
constexpr float kRate = float(engine::kAudioRate);
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

size_t Count(float seconds) {
  return size_t(seconds * kRate);
}
float TimeOf(size_t i) {
  return float(i) / kRate;
}

// One-pole low-pass; the cutoff may change every sample.
struct LowPass {
  float y = 0.f, a = 0.f, lastCutoff = -1.f;
  float Run(float x, float cutoffHz) {
    if (cutoffHz != lastCutoff) {
      a = 1.f - std::exp(-kTwoPi * cutoffHz / kRate);
      lastCutoff = cutoffHz;
    }
    y += a * (x - y);
    return y;
  }
};

// State-variable band-pass (Chamberlin); stable well below a sixth of the sample rate.
struct BandPass {
  float low = 0.f, band = 0.f;
  float Run(float x, float centreHz, float damping) {
    float f = 2.f * std::sin(std::numbers::pi_v<float> * std::min(centreHz, kRate / 6.f) / kRate);
    low += f * band;
    float high = x - low - damping * band;
    band += f * high;
    return band;
  }
};

// A sine whose frequency may glide; keeps its phase between samples.
struct Osc {
  float phase = 0.f;
  float Run(float hz) {
    phase += hz / kRate;
    phase -= std::floor(phase);
    return std::sin(kTwoPi * phase);
  }
};

float Glide(float from, float to, float t, float over) {
  return from * std::pow(to / from, std::clamp(t / over, 0.f, 1.f));
}

// Levels the clip to `peak` and softens its first and last few milliseconds, so no clip
// starts or stops with a click of its own.
Samples Finish(Samples s, float peak) {
  float top = 0.f;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top > 0.f)
    for (float& v : s) v *= peak / top;
  size_t in = std::min<size_t>(16, s.size()), out = std::min<size_t>(Count(0.004f), s.size());
  for (size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
  return s;
}

// ---- menu cues ----

Samples Button() {
  Samples s(Count(0.06f));
  noise::Rng rng(1);
  Osc hi, lo;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    s[i] = hi.Run(1800.f) * std::exp(-t / 0.008f) + 0.5f * lo.Run(900.f) * std::exp(-t / 0.02f) +
           0.4f * rng.Signed() * std::exp(-t / 0.0015f);
  }
  return Finish(std::move(s), 0.6f);
}

Samples Bonus() {
  Samples s(Count(0.6f));
  const float notes[] = {1046.5f, 1318.5f, 1568.f, 2093.f};  // C E G C, rising
  for (int n = 0; n < 4; ++n) {
    float start = 0.1f * float(n);
    Osc a, b, c;
    for (size_t i = Count(start); i < s.size(); ++i) {
      float t = TimeOf(i) - start, f = notes[n];
      float env = std::exp(-t / (n == 3 ? 0.22f : 0.13f)) * std::min(1.f, t / 0.003f);
      s[i] += env * (a.Run(f) + 0.4f * b.Run(2.f * f) + 0.15f * c.Run(3.01f * f));
    }
  }
  return Finish(std::move(s), 0.7f);
}

Samples PowerUp() {
  Samples s(Count(0.5f));
  Osc osc, octave, vibrato;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    float f = Glide(300.f, 1500.f, t, 0.5f) * (1.f + 0.03f * vibrato.Run(12.f));
    float env = std::min(1.f, t / 0.01f) * std::min(1.f, (0.5f - t) / 0.15f);
    s[i] = env * (std::tanh(3.f * osc.Run(f)) + 0.3f * octave.Run(2.f * f));
  }
  return Finish(std::move(s), 0.6f);
}

Samples HeadShot() {
  Samples s(Count(0.5f));
  noise::Rng rng(4);
  Osc p1, p2, p3, thud;
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    float ping = p1.Run(2350.f) * std::exp(-t / 0.25f) +
                 0.6f * p2.Run(3620.f) * std::exp(-t / 0.15f) +
                 0.4f * p3.Run(5150.f) * std::exp(-t / 0.08f);
    float body = 1.2f * thud.Run(Glide(110.f, 50.f, t, 0.12f)) * std::exp(-t / 0.08f) +
                 lp.Run(rng.Signed(), 700.f) * 2.f * std::exp(-t / 0.02f);
    s[i] = 0.55f * ping + body;
  }
  return Finish(std::move(s), 0.85f);
}

// ---- gunfire: one recipe, one row of numbers per weapon ----

struct ShotRecipe {
  float length;                  // seconds
  float noiseDecay;              // seconds for the blast to fall by e
  float cutoffStart, cutoffEnd;  // the blast darkens as it fades, in Hz
  float bodyStart, bodyEnd;      // pitch of the low thump, in Hz
  float bodyAmp, bodyDecay;
  float crackAmp;            // sharp high transient at the start
  float tailAmp, tailDecay;  // the room's longer rumble
  float echoDelay, echoAmp;  // one late reflection (0: none)
  float peak;
  uint32_t seed;
};

Samples Shot(const ShotRecipe& r) {
  Samples s(Count(r.length));
  noise::Rng rng(r.seed);
  LowPass blast, crackLow;
  Osc body;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i), n = rng.Signed();
    float cutoff = Glide(r.cutoffStart, r.cutoffEnd, t, r.noiseDecay * 3.f);
    float env = std::exp(-t / r.noiseDecay) + r.tailAmp * std::exp(-t / r.tailDecay);
    float crack = (n - crackLow.Run(n, 3000.f)) * r.crackAmp * std::exp(-t / 0.004f);
    float thump =
        r.bodyAmp * body.Run(Glide(r.bodyStart, r.bodyEnd, t, 0.08f)) * std::exp(-t / r.bodyDecay);
    s[i] = 1.6f * blast.Run(n, cutoff) * env + crack + thump;
  }
  if (r.echoAmp > 0.f) {
    size_t d = Count(r.echoDelay);
    LowPass dark;
    for (size_t i = s.size(); i-- > d;) s[i] += r.echoAmp * s[i - d];
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.7f * s[i] + 0.3f * dark.Run(s[i], 2500.f);
  }
  return Finish(std::move(s), r.peak);
}

// len, decay, cutoff, body pitch, body amp/decay, crack, tail, echo, peak, seed
const ShotRecipe kPistol{0.35f, 0.045f, 6000,  800, 160, 60,    0.6f, 0.05f,
                         0.5f,  0.15f,  0.12f, 0,   0,   0.85f, 10};
const ShotRecipe kShotgun{0.7f, 0.09f, 4000,  400, 110, 40,   0.9f, 0.1f,
                          0.4f, 0.25f, 0.25f, 0,   0,   0.9f, 11};
const ShotRecipe kSmg{0.18f, 0.025f, 7000,  1500, 200, 90,   0.4f, 0.025f,
                      0.6f,  0.08f,  0.05f, 0,    0,   0.8f, 12};
const ShotRecipe kRifle{0.45f, 0.05f, 8000,  900, 140, 50,    0.7f, 0.06f,
                        0.8f,  0.2f,  0.15f, 0,   0,   0.88f, 13};
const ShotRecipe kSniper{1.1f, 0.07f, 9000, 500,   90,    35,   1.f, 0.12f,
                         1.f,  0.3f,  0.4f, 0.25f, 0.25f, 0.9f, 14};
const ShotRecipe kEnemyShot{0.4f,  0.05f, 3000,  500,   120,  50,   0.4f, 0.05f,
                            0.15f, 0.2f,  0.15f, 0.12f, 0.2f, 0.6f, 15};

// ---- handling and body sounds ----

// A mechanical click: a band of noise and a short metallic ring, added at `start` seconds.
void AddClick(Samples& s, float start, float ringHz, float amp, noise::Rng& rng) {
  BandPass bp;
  Osc ring;
  for (size_t i = Count(start); i < std::min(s.size(), Count(start + 0.08f)); ++i) {
    float t = TimeOf(i) - start;
    s[i] += amp * (2.f * bp.Run(rng.Signed(), 3200.f, 0.5f) * std::exp(-t / 0.006f) +
                   0.5f * ring.Run(ringHz) * std::exp(-t / 0.02f));
  }
}

Samples Reload() {
  Samples s(Count(0.55f));
  noise::Rng rng(20);
  AddClick(s, 0.04f, 1250.f, 1.f, rng);
  // The magazine sliding home between the clicks.
  LowPass lp;
  for (size_t i = Count(0.1f); i < Count(0.32f); ++i) {
    float t = (TimeOf(i) - 0.1f) / 0.22f;
    s[i] += 0.25f * lp.Run(rng.Signed(), 1500.f) * std::sin(std::numbers::pi_v<float> * t);
  }
  AddClick(s, 0.34f, 1900.f, 1.2f, rng);
  return Finish(std::move(s), 0.7f);
}

Samples Empty() {
  Samples s(Count(0.08f));
  noise::Rng rng(21);
  AddClick(s, 0.f, 2800.f, 1.f, rng);
  AddClick(s, 0.025f, 3400.f, 0.35f, rng);
  return Finish(std::move(s), 0.55f);
}

Samples Hit() {
  Samples s(Count(0.3f));
  noise::Rng rng(22);
  Osc body;
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    s[i] = body.Run(Glide(95.f, 45.f, t, 0.2f)) * std::exp(-t / 0.09f) +
           1.5f * lp.Run(rng.Signed(), 600.f) * std::exp(-t / 0.03f);
  }
  return Finish(std::move(s), 0.85f);
}

Samples Death() {
  Samples s(Count(1.2f));
  noise::Rng rng(23);
  float phase = 0.f;
  BandPass voice;
  Osc fall;
  LowPass dust;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    // A falling groan: a buzzy tone through a closing formant.
    phase += Glide(200.f, 70.f, t, 1.f) / kRate;
    phase -= std::floor(phase);
    float saw = 2.f * phase - 1.f;
    float env = std::min(1.f, t / 0.04f) * std::exp(-t / 0.35f);
    s[i] = env * voice.Run(saw, Glide(900.f, 300.f, t, 1.f), 0.6f);
    // The body hitting the ground.
    if (t >= 0.85f) {
      float u = t - 0.85f;
      s[i] += 0.8f * fall.Run(Glide(80.f, 40.f, u, 0.15f)) * std::exp(-u / 0.08f) +
              0.6f * dust.Run(rng.Signed(), 500.f) * std::exp(-u / 0.05f);
    }
  }
  return Finish(std::move(s), 0.8f);
}

Samples Footstep() {
  Samples s(Count(0.14f));
  noise::Rng rng(24);
  LowPass lp;
  Osc thump;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    float env = std::min(1.f, t / 0.004f) * std::exp(-t / 0.03f);
    s[i] = 2.f * lp.Run(rng.Signed(), 900.f) * env + 0.5f * thump.Run(70.f) * std::exp(-t / 0.02f);
  }
  return Finish(std::move(s), 0.5f);
}

Samples Melee() {
  Samples s(Count(0.4f));
  noise::Rng rng(25);
  BandPass bp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i) / 0.4f;
    float hump = std::sin(std::numbers::pi_v<float> * t);
    float centre = 400.f + 1800.f * hump * hump;
    s[i] = bp.Run(rng.Signed(), centre, 0.7f) * hump * hump;
  }
  return Finish(std::move(s), 0.6f);
}

// ---- the player's own hits landing ----

// A short dry tick, bright enough to cut through gunfire.
Samples HitConfirm() {
  Samples s(Count(0.07f));
  noise::Rng rng(26);
  BandPass bp;
  Osc tick;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    s[i] = tick.Run(2600.f) * std::exp(-t / 0.012f) +
           0.8f * bp.Run(rng.Signed(), 4200.f, 0.4f) * std::exp(-t / 0.004f);
  }
  return Finish(std::move(s), 0.55f);
}

// A head hit: the tick doubled with a higher metallic ring, unmistakable from a body hit.
Samples HitHead() {
  Samples s(Count(0.18f));
  noise::Rng rng(27);
  BandPass bp;
  Osc a, b;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    float ring = a.Run(3300.f) * std::exp(-t / 0.05f) + 0.5f * b.Run(4950.f) * std::exp(-t / 0.03f);
    s[i] = ring + 0.9f * bp.Run(rng.Signed(), 5200.f, 0.4f) * std::exp(-t / 0.004f);
    if (t >= 0.035f) s[i] += 0.6f * std::sin(kTwoPi * 3300.f * t) * std::exp(-(t - 0.035f) / 0.03f);
  }
  return Finish(std::move(s), 0.65f);
}

// ---- ambience beds: long loops under a mission, one per kind of place ----

// Makes `seconds` of a bed from `sample(i)` and folds its last second onto its first, so
// the loop point has no seam.
template <class Sample>
Samples Bed(float seconds, Sample sample) {
  size_t n = Count(seconds), fade = Count(1.f);
  Samples s(n + fade);
  for (size_t i = 0; i < s.size(); ++i) s[i] = sample(i);
  for (size_t i = 0; i < fade; ++i) {
    float t = float(i) / float(fade);
    s[i] = s[i] * std::sqrt(t) + s[n + i] * std::sqrt(1.f - t);
  }
  s.resize(n);
  float top = 0.f;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top > 0.f)
    for (float& v : s) v *= 0.5f / top;
  return s;
}

// Open sand: wind whose pitch and strength wander slowly.
Samples DesertWind() {
  noise::Rng rng(40);
  BandPass bp;
  LowPass rumble;
  return Bed(9.f, [&](size_t i) {
    float t = TimeOf(i);
    float gust = 0.6f + 0.4f * std::sin(kTwoPi * 0.11f * t) * std::sin(kTwoPi * 0.037f * t + 1.f);
    float n = rng.Signed();
    float hiss = bp.Run(n, 500.f + 350.f * std::sin(kTwoPi * 0.07f * t), 0.35f);
    return gust * (hiss + 0.8f * rumble.Run(n, 140.f));
  });
}

// Grass banks: a soft breeze with birds calling now and then.
Samples FieldBirds() {
  noise::Rng rng(41);
  LowPass breeze;
  Osc bird;
  const float calls[] = {0.7f, 2.9f, 3.15f, 5.6f, 7.8f, 8.05f};  // seconds
  return Bed(9.f, [&](size_t i) {
    float t = TimeOf(i);
    float v = 0.7f * breeze.Run(rng.Signed(), 300.f) * (0.7f + 0.3f * std::sin(kTwoPi * 0.09f * t));
    for (float c : calls) {
      float u = t - c;
      if (u < 0.f || u > 0.18f) continue;
      float pitch = 3200.f + 900.f * std::sin(kTwoPi * 11.f * u);
      v += 0.08f * bird.Run(pitch) * std::sin(std::numbers::pi_v<float> * u / 0.18f);
    }
    return v;
  });
}

// Concrete and metal: the outpost's generators humming, with a far-off clank.
Samples YardHum() {
  noise::Rng rng(42);
  LowPass air;
  BandPass clank;
  Osc h1, h2, h3;
  return Bed(8.f, [&](size_t i) {
    float t = TimeOf(i);
    float hum = 0.5f * h1.Run(55.f) + 0.25f * h2.Run(110.f) + 0.1f * h3.Run(165.f);
    float wob = 0.8f + 0.2f * std::sin(kTwoPi * 0.2f * t);
    float n = rng.Signed();
    float knock = 0.f;
    for (float at : {2.3f, 6.1f}) {
      float u = t - at;
      if (u >= 0.f && u < 0.25f) knock += 2.f * std::exp(-u / 0.05f);
    }
    return wob * hum + 0.4f * air.Run(n, 200.f) + knock * clank.Run(n, 900.f, 0.2f);
  });
}

// ---- the table of every generated clip ----

struct ClipEntry {
  const char* name;
  Samples (*make)();
  engine::AudioClip (*whole)() = nullptr;  // the music, made as a clip of its own
};

const ClipEntry kClips[] = {
    {"sfx/button", Button},
    {"sfx/bonus", Bonus},
    {"sfx/powerup", PowerUp},
    {"sfx/headshot", HeadShot},
    {"sfx/shot_pistol", [] { return Shot(kPistol); }},
    {"sfx/shot_shotgun", [] { return Shot(kShotgun); }},
    {"sfx/shot_smg", [] { return Shot(kSmg); }},
    {"sfx/shot_rifle", [] { return Shot(kRifle); }},
    {"sfx/shot_sniper", [] { return Shot(kSniper); }},
    {"sfx/reload", Reload},
    {"sfx/hit", Hit},
    {"sfx/death", Death},
    {"sfx/footstep", Footstep},
    {"sfx/empty", Empty},
    {"sfx/melee", Melee},
    {"sfx/enemy_shot", [] { return Shot(kEnemyShot); }},
    {"sfx/hit_confirm", HitConfirm},
    {"sfx/hit_head", HitHead},
    {"ambience/desert", DesertWind},
    {"ambience/field", FieldBirds},
    {"ambience/yard", YardHum},
    {"music/combat", nullptr, MakeCombatMusic},
    {"music/menu", nullptr, MakeMenuMusic},
};

}  // namespace

std::vector<std::string> GeneratedClipNames() {
  std::vector<std::string> out;
  for (const auto& e : kClips) out.emplace_back(e.name);
  return out;
}

engine::AudioClip MakeClip(std::string_view name) {
  for (const auto& e : kClips)
    if (name == e.name) {
      engine::AudioClip c;
      if (e.whole) {
        c = e.whole();
      } else {
        // Quantised to 16 bits once, here; the float working copy goes with this scope.
        Samples s = e.make();
        c.samples.assign(s.begin(), s.end());
      }
      c.name = e.name;
      return c;
    }
  return {};
}

}  // namespace content
