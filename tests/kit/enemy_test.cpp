// The enemy's jointed body: the stride and the bent joints of its visible segments, the flinch
// from a hit, and the outfit reaching every segment of its limbs but not hands, boots or rifle.
#include "kit/enemy.h"

#include <glm/gtc/quaternion.hpp>

#include "kit_fixture.h"

namespace kit_test {
namespace {

// Bend about the segment's own X axis, degrees; positive swings the lower end forward.
float Pitch(GameObject* o) {
  return glm::degrees(glm::pitch(o->transform().localRotation()));
}

class EnemyBodyTest : public KitTest {
 protected:
  kit::Enemy* Soldier() {
    MakeWorld();
    Floor();
    kit::Enemy* e = kit::CreateEnemy(nullptr, {0.f, 0.f, 0.f});
    Frames(2);
    return e;
  }
  GameObject* Find(kit::Enemy* e, const char* path) {
    GameObject* o = e->gameObject()->FindChild(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
};

TEST_F(EnemyBodyTest, WalkingFoldsTheKneesBackAndStandingStraightensThem) {
  kit::Enemy* e = Soldier();
  GameObject* shin = Find(e, "LeftLeg/LeftThigh/LeftShin");
  GameObject* thigh = Find(e, "LeftLeg/LeftThigh");
  ASSERT_TRUE(shin && thigh);
  float kneeLow = 0.f, kneeHigh = -180.f, thighLow = 180.f, thighHigh = -180.f;
  for (int i = 0; i < 90; ++i) {
    e->SetPose(kit::EnemyPose::Walk);
    e->MoveToward({0.f, 0.f, -40.f}, 3.5f);
    Frames(1);
    kneeLow = std::min(kneeLow, Pitch(shin));
    kneeHigh = std::max(kneeHigh, Pitch(shin));
    glm::vec3 foot = shin->transform().position() - thigh->transform().position();
    float swing = glm::degrees(std::atan2(-foot.z, -foot.y));  // in the body's frame: faces -Z
    thighLow = std::min(thighLow, swing);
    thighHigh = std::max(thighHigh, swing);
  }
  EXPECT_LT(kneeLow, -30.f) << "a running stride folds the knee";
  EXPECT_LE(kneeHigh, 0.5f) << "a knee never bends forward";
  EXPECT_GT(thighHigh - thighLow, 40.f) << "the leg swings through the stride";
  for (int i = 0; i < 60; ++i) {
    e->SetPose(kit::EnemyPose::Idle);
    e->Stop();
    Frames(1);
  }
  EXPECT_GT(Pitch(shin), -3.f) << "standing still, the leg straightens";
}

TEST_F(EnemyBodyTest, AHitJoltsTheBodyAndItSettlesWithoutMovingTheHitParts) {
  kit::Enemy* e = Soldier();
  GameObject* shin = Find(e, "RightLeg/RightThigh/RightShin");
  GameObject* forearm = Find(e, "LeftArm/LeftUpperArm/LeftForearm");
  GameObject* head = Find(e, "Head");
  ASSERT_TRUE(shin && forearm && head);
  Frames(30);
  const float knee = Pitch(shin), elbow = Pitch(forearm);
  const glm::vec3 headAt = head->transform().position();
  kit::HitInfo hit;
  hit.byPlayer = false;
  e->TakeHit(nullptr, 5.f, hit);
  Frames(3);
  EXPECT_LT(Pitch(shin), knee - 10.f) << "the knees give";
  EXPECT_GT(Pitch(forearm), elbow + 3.f) << "the arm jerks";
  EXPECT_LT(glm::length(head->transform().position() - headAt), 0.01f)
      << "hit parts keep still: aim and shots read them";
  Frames(40);
  EXPECT_NEAR(Pitch(shin), knee, 0.5f);
  EXPECT_NEAR(Pitch(forearm), elbow, 0.5f);
}

// Gives the torso an outfit before the kit's own set-up dresses the limbs, as the game does.
struct OutfitHooks : CountingHooks {
  std::shared_ptr<engine::Texture> cloth = std::make_shared<engine::Texture>();
  void OnEnemyCreation(kit::Enemy& e) override {
    auto* r = e.gameObject()->children()[0]->GetComponent<engine::Renderer>();
    r->materials[1].mainTexture = r->materials[2].mainTexture = cloth;
  }
};

TEST_F(EnemyBodyTest, TheOutfitReachesEverySegmentButNotHandsBootsOrTheRifle) {
  OutfitHooks outfit;
  kit::InstallHooks(&outfit);
  kit::Enemy* e = Soldier();
  struct Case {
    const char* path;
    bool clothed;  // its first material
    bool end;      // a second material (hand or boot) stays bare
  } cases[] = {
      {"LeftArm/LeftUpperArm", true, false},
      {"LeftArm/LeftUpperArm/LeftForearm", true, true},
      {"RightArm/RightUpperArm/RightForearm", true, true},
      {"RightLeg/RightThigh", true, false},
      {"LeftLeg/LeftThigh/LeftShin", true, true},
      {"RightArm/Gun", false, true},
  };
  for (const Case& c : cases) {
    GameObject* o = Find(e, c.path);
    if (!o) continue;
    auto* r = o->GetComponent<engine::Renderer>();
    ASSERT_NE(r, nullptr) << c.path;
    EXPECT_EQ(r->materials[0].mainTexture == outfit.cloth, c.clothed) << c.path;
    if (c.end) {
      ASSERT_GE(r->materials.size(), 2u) << c.path;
      EXPECT_EQ(r->materials[1].mainTexture, nullptr) << c.path;
    }
  }
  kit::InstallHooks(&hooks);
}

// Every lit part of a soldier carries the light edge that picks him out of a wall of his own
// colour or a dark corridor; the soft patch at his feet is a shadow and stays plain.
TEST_F(EnemyBodyTest, EveryLitPartOfTheSoldierCatchesARimOfLightButNotHisShadow) {
  kit::Enemy* e = Soldier();
  std::vector<engine::Renderer*> renderers;
  e->gameObject()->GetComponentsInChildren<engine::Renderer>(renderers, true);
  ASSERT_GT(renderers.size(), 8u);
  for (engine::Renderer* r : renderers) {
    const bool shadow = e->blobShadow && r->gameObject() == e->blobShadow;
    for (const engine::Material& m : r->materials) {
      if (shadow) {
        EXPECT_EQ(m.rim, 0.f) << r->gameObject()->name();
      } else if (!m.unlit) {
        EXPECT_GT(m.rim, 0.2f) << r->gameObject()->name();
      }
    }
  }
}

}  // namespace
}  // namespace kit_test
