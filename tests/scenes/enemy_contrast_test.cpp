// Whether a soldier reads against each shipped level: every outfit (or the light edge he
// wears, where that stands out more), lit by the level's own light, against the walls, blocks
// and platforms he stands before, by the contrast ratio of their luminance. Colours are the
// generated textures' means tinted as the game tints them; the light is the level's ambient
// plus its sun on a face turned half towards it, or the ambient alone in a wall's shade.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/enemy.h"
#include "scenes/content/content.h"
#include "scenes/level_builder.h"
#include "tests/support/reset.h"

namespace {

glm::vec3 MeanColour(const engine::Texture& t) {
  glm::dvec3 sum(0.0);
  for (size_t i = 0; i + 3 < t.rgba.size(); i += 4)
    sum += glm::dvec3(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]);
  return glm::vec3(sum / (255.0 * double(t.rgba.size() / 4)));
}

float Luminance(glm::vec3 c) {
  c = glm::clamp(c, glm::vec3(0.f), glm::vec3(1.f));
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

float Contrast(float a, float b) {
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// A level surface as the level builder dresses it: the texture under its colour, lightened.
glm::vec3 Surface(const std::string& texture, glm::vec3 colour) {
  const engine::Texture t = content::MakeTexture(texture);
  if (t.rgba.empty()) return colour;
  return MeanColour(t) * glm::mix(colour, glm::vec3(1.f), 0.45f);
}

class EnemyContrastTest : public test_support::FreshProcessTest {};

TEST_F(EnemyContrastTest, EveryOutfitStandsOutOfEveryShippedLevelsWalls) {
  // The soldier's own materials: the shirt's tint and the rim it carries.
  kit::Enemy* e = kit::CreateEnemy(nullptr, glm::vec3(0.f));
  auto* body = e->gameObject()->children().front()->GetComponent<engine::Renderer>();
  ASSERT_GE(body->materials.size(), 3u);
  const glm::vec3 shirt(body->materials[1].color);
  const float rim = body->materials[1].rim;
  // Where the outline shows, the surface is at most a third turned to the eye.
  const float facing = 1.f - 0.33f;
  const glm::vec3 edgeLight = rim * facing * facing * glm::vec3(0.9f, 0.93f, 1.f);

  for (const scenes::LevelMap& m : scenes::LoadShippedLevels()) {
    const scenes::LevelLook look = scenes::LevelLookFor(m.name);
    // In the sun, and in the shade of a wall where only the sky's fill reaches.
    for (const glm::vec3 light :
         {look.ambient + look.sunColor * (look.sunIntensity * 0.5f), look.ambient}) {
      const glm::vec3 backs[] = {Surface(m.wallTexture, m.wallColor),
                                 Surface(m.tallCoverTexture, m.tallCoverColor),
                                 Surface(m.platformTexture, m.platformColor)};
      for (int n = 2; n <= 8; ++n) {
        const glm::vec3 cloth = MeanColour(content::MakeOutfitTexture(n)) * shirt * light;
        for (const glm::vec3& back : backs) {
          const float behind = Luminance(back * light);
          const float best = std::max(Contrast(Luminance(cloth), behind),
                                      Contrast(Luminance(cloth + edgeLight), behind));
          EXPECT_GE(best, 1.6f) << m.name << ", outfit " << n;
        }
      }
    }
  }
}

}  // namespace
