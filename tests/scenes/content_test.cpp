#include "scenes/content/content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/resources.h"

namespace {

// Names other code loads by; the generated set must hold every one of them.
const char* const kTextureNames[] = {"tietu/yifu_02",
                                     "tietu/yifu_03",
                                     "tietu/yifu_04",
                                     "tietu/yifu_05",
                                     "tietu/yifu_06",
                                     "tietu/yifu_07",
                                     "tietu/yifu_08",
                                     "wall",
                                     "floor",
                                     "crate",
                                     "concrete",
                                     "metal",
                                     "sky",
                                     "grass",
                                     "sand",
                                     "menu/scroll_1",
                                     "menu/scroll_2",
                                     "ui/panel",
                                     "ui/button",
                                     "ui/icon_cash",
                                     "ui/icon_gold",
                                     "ui/icon_energy",
                                     "ui/icon_grenade",
                                     "ui/lock",
                                     "ui/check",
                                     "ui/white",
                                     "ui/circle",
                                     "fx/muzzle",
                                     "fx/impact",
                                     "fx/spark",
                                     "gun/wood",
                                     "gun/metal",
                                     "gun/grip"};
const char* const kClipNames[] = {
    "sfx/button",       "sfx/bonus",    "sfx/powerup",    "sfx/headshot",    "sfx/shot_pistol",
    "sfx/shot_shotgun", "sfx/shot_smg", "sfx/shot_rifle", "sfx/shot_sniper", "sfx/reload",
    "sfx/hit",          "sfx/death",    "sfx/footstep",   "sfx/empty",       "sfx/melee",
    "sfx/enemy_shot",   "music/menu"};

glm::vec3 MeanColour(const engine::Texture& t) {
  glm::dvec3 sum(0.0);
  for (size_t i = 0; i < t.rgba.size(); i += 4)
    sum += glm::dvec3(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]);
  return glm::vec3(sum / double(t.width * t.height));
}

// Mean absolute RGBA difference between two columns (or rows, with `rows`).
double LineDiff(const engine::Texture& t, int a, int b, bool rows) {
  int n = rows ? t.width : t.height;
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    size_t pa = rows ? size_t(a * t.width + k) : size_t(k * t.width + a);
    size_t pb = rows ? size_t(b * t.width + k) : size_t(k * t.width + b);
    for (int c = 0; c < 4; ++c) sum += std::abs(int(t.rgba[pa * 4 + c]) - int(t.rgba[pb * 4 + c]));
  }
  return sum / n;
}

// The step across the wrap is no bigger than the biggest step between neighbouring lines
// inside the texture: a repeat shows no seam.
bool WrapsSeamlessly(const engine::Texture& t, bool rows, double* seamOut = nullptr) {
  int n = rows ? t.height : t.width;
  double worstInside = 0;
  for (int i = 0; i + 1 < n; ++i) worstInside = std::max(worstInside, LineDiff(t, i, i + 1, rows));
  double seam = LineDiff(t, n - 1, 0, rows);
  if (seamOut) *seamOut = seam;
  return seam <= worstInside + 1.0;
}

}  // namespace

TEST(GeneratedContent, RegistersEveryNameWithSaneSizes) {
  content::RegisterGeneratedContent();
  auto wall = engine::Resources::LoadTexture("wall");
  content::RegisterGeneratedContent();  // a second call keeps what is there
  EXPECT_EQ(engine::Resources::LoadTexture("wall"), wall);

  for (const char* name : kTextureNames) {
    SCOPED_TRACE(name);
    auto t = engine::Resources::LoadTexture(name);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, name);
    EXPECT_EQ(t->rgba.size(), size_t(t->width) * size_t(t->height) * 4);
    EXPECT_LE(std::max(t->width, t->height), 256);
    EXPECT_GE(std::min(t->width, t->height), std::string(name) == "ui/white" ? 1 : 64);
  }
  for (const char* name : kClipNames) {
    SCOPED_TRACE(name);
    auto c = engine::Resources::LoadClip(name);
    ASSERT_TRUE(c);
    bool music = std::string(name).starts_with("music/");
    EXPECT_GE(c->length(), music ? 16.0 : 0.03);
    EXPECT_LE(c->length(), music ? 24.0 : 2.0);
    float peak = 0;
    for (float s : c->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.3f) << "too quiet to hear";
  }
}

TEST(GeneratedContent, OutfitsDifferPairwiseAndArePatterned) {
  std::vector<engine::Texture> outfits;
  for (int n = 2; n <= 8; ++n) outfits.push_back(content::MakeOutfitTexture(n));
  for (size_t i = 0; i < outfits.size(); ++i) {
    // Patterned, not flat: a good share of pixels stand away from the mean.
    glm::vec3 mean = MeanColour(outfits[i]);
    int away = 0;
    for (size_t p = 0; p < outfits[i].rgba.size(); p += 4) {
      glm::vec3 c(outfits[i].rgba[p], outfits[i].rgba[p + 1], outfits[i].rgba[p + 2]);
      away += glm::length(c - mean) > 15.f;
    }
    EXPECT_GT(away, outfits[i].width * outfits[i].height / 5) << "outfit " << i + 2;
    for (size_t j = i + 1; j < outfits.size(); ++j)
      EXPECT_GT(glm::length(mean - MeanColour(outfits[j])), 30.f)
          << "outfits " << i + 2 << " and " << j + 2;
  }
}

TEST(GeneratedContent, TileableTexturesWrapSeamlessly) {
  int tileable = 0;
  for (const std::string& name : content::GeneratedTextureNames()) {
    if (!content::IsTileable(name)) continue;
    ++tileable;
    SCOPED_TRACE(name);
    engine::Texture t = content::MakeTexture(name);
    EXPECT_TRUE(t.repeat);
    double seam = 0;
    EXPECT_TRUE(WrapsSeamlessly(t, false, &seam)) << "left/right seam " << seam;
    EXPECT_TRUE(WrapsSeamlessly(t, true, &seam)) << "top/bottom seam " << seam;
  }
  EXPECT_GE(tileable, 17);  // the outfits and every level and menu surface

  // The check has teeth: a plain gradient does not wrap.
  engine::Texture ramp;
  ramp.width = ramp.height = 64;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 4; ++c) ramp.rgba.push_back(uint8_t(x * 4));
  EXPECT_FALSE(WrapsSeamlessly(ramp, false));
}

TEST(GeneratedContent, SameOutputEveryRunAndFallbacksForUnknownNames) {
  EXPECT_EQ(content::MakeTexture("grass").rgba, content::MakeTexture("grass").rgba);
  EXPECT_EQ(content::MakeClip("sfx/shot_rifle").samples,
            content::MakeClip("sfx/shot_rifle").samples);
  EXPECT_EQ(content::MakeOutfitTexture(99).rgba, content::MakeOutfitTexture(8).rgba);
  EXPECT_EQ(content::MakeTexture("no/such").width, 0);
  EXPECT_TRUE(content::MakeClip("no/such").samples.empty());
}

TEST(GeneratedContent, MenuMusicLoopsWithoutAJump) {
  engine::AudioClip music = content::MakeMenuMusic();
  const auto& s = music.samples;
  ASSERT_GT(s.size(), 2u);
  float worstStep = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    worstStep = std::max(worstStep, std::abs(s[i + 1] - s[i]));
  float seam = std::abs(s.front() - s.back());
  EXPECT_LE(seam, worstStep);
  EXPECT_LT(seam, 0.05f);
  // Sound right up to the loop point, not a fade to silence.
  float tail = 0;
  for (size_t i = s.size() - 4410; i < s.size(); ++i) tail = std::max(tail, std::abs(s[i]));
  EXPECT_GT(tail, 0.05f);
}

namespace {

// A mission's loops: made by their first load, the same as their generator; once forgotten, the
// made copy goes when its last player lets go, and the next load makes an equal one.
TEST(GeneratedContent, MissionLoopsAreMadeOnLoadAndLetGoWhenForgotten) {
  content::RegisterGeneratedContent();
  for (const char* name : {"ambience/desert", "ambience/field", "ambience/yard", "music/combat"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(content::MadeOnFirstLoad(name));
    std::shared_ptr<engine::AudioClip> first = engine::Resources::LoadClip(name);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->samples, content::MakeClip(name).samples);
    EXPECT_EQ(engine::Resources::LoadClip(name), first);  // made once while remembered

    std::weak_ptr<engine::AudioClip> gone = first;
    content::ForgetMadeOnFirstLoad();
    EXPECT_FALSE(gone.expired()) << "still held by whoever plays it";
    std::vector<engine::AudioSample> samples = first->samples;
    first.reset();
    EXPECT_TRUE(gone.expired());
    auto again = engine::Resources::LoadClip(name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, samples);
  }
  // The menu's own clips are kept: made once at start-up, never forgotten.
  EXPECT_FALSE(content::MadeOnFirstLoad("music/menu"));
  auto menu = engine::Resources::LoadClip("music/menu");
  content::ForgetMadeOnFirstLoad();
  EXPECT_EQ(engine::Resources::LoadClip("music/menu"), menu);
}

}  // namespace

namespace {

// The sky dome: the horizon colour at and below the horizon (where fogged ground meets it),
// the zenith colour overhead, seamless round the dome, and brightest where the sun stands.
TEST(GeneratedContent, SkyDomeRunsFromHorizonToZenithAndShowsTheSun) {
  content::SkyLook look;
  look.horizon = {0.8f, 0.6f, 0.4f};
  look.zenith = {0.1f, 0.2f, 0.5f};
  look.cloudCover = 0.f;
  look.sunU = 0.25f;
  look.sunElevation = 0.5f;
  engine::Texture t = content::MakeSkyDome(look);
  ASSERT_GT(t.width, 0);
  ASSERT_EQ(t.rgba.size(), size_t(t.width) * size_t(t.height) * 4);
  EXPECT_FALSE(t.repeat);
  auto at = [&](int x, int y) {
    const uint8_t* p = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.f;
  };
  auto near = [](glm::vec3 a, glm::vec3 b, float by) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(by)));
  };
  for (int y : {t.height / 2, t.height - 1})
    EXPECT_TRUE(near(at(t.width / 2 + 5, y), look.horizon, 0.01f)) << "row " << y;
  EXPECT_TRUE(near(at(t.width * 3 / 4, t.height / 2 - 1), look.horizon, 0.03f));
  EXPECT_TRUE(near(at(t.width * 3 / 4, 0), look.zenith, 0.02f));
  double seam = 0;
  EXPECT_TRUE(WrapsSeamlessly(t, false, &seam)) << "seam round the dome " << seam;

  // The sun: a quarter of the way round, half a radian up (v = 0.5 - 0.5 / pi).
  int sunY = int((0.5f - 0.5f / 3.14159265f) * float(t.height));
  glm::vec3 sun = at(t.width / 4, sunY), opposite = at(t.width * 3 / 4, sunY);
  EXPECT_GT(sun.r + sun.g + sun.b, opposite.r + opposite.g + opposite.b + 0.8f);
}

}  // namespace
