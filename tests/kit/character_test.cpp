// A character settled on the ground skips its sweeps, and anything that could change where it
// stands ends that rest.
#include "kit_fixture.h"

namespace kit_test {
namespace {

class CharacterRestTest : public KitTest {
 protected:
  kit::CharacterController* Character(glm::vec3 feet) {
    auto* o = GameObject::Create("Walker");
    o->transform().SetPosition(feet);
    auto* cc = o->AddComponent<kit::CharacterController>();
    engine::WakeNewObjects();
    return cc;
  }
  // Standing moves with gravity, as enemies make them; returns where it ends.
  glm::vec3 Stand(kit::CharacterController* cc, int frames) {
    for (int i = 0; i < frames; ++i) {
      vy_ = cc->isGrounded() ? -1.f : vy_ - 18.f / 60.f;
      cc->Move(glm::vec3(0.f, vy_ / 60.f, 0.f));
    }
    return cc->transform().position();
  }
  float vy_ = 0.f;
};

TEST_F(CharacterRestTest, SettlesOnStillGroundAndWakesForMovement) {
  MakeWorld();
  Floor();
  auto* cc = Character({0.f, 1.f, 0.f});
  glm::vec3 settled = Stand(cc, 60);
  ASSERT_TRUE(cc->isGrounded());
  EXPECT_TRUE(cc->atRest());
  EXPECT_EQ(cc->Move({0.f, -0.05f, 0.f}), glm::vec3(0.f));
  EXPECT_TRUE(cc->isGrounded());

  struct Case {
    const char* what;
    glm::vec3 delta, made;
  } cases[] = {{"walk", {0.1f, -0.02f, 0.f}, {0.1f, 0.f, 0.f}},
               {"jump", {0.f, 0.1f, 0.f}, {0.f, 0.1f, 0.f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stand(cc, 10);
    ASSERT_TRUE(cc->atRest());
    glm::vec3 moved = cc->Move(c.delta);
    EXPECT_FALSE(cc->atRest());
    EXPECT_LT(glm::length(moved - c.made), 1e-3f);
    Stand(cc, 60);
  }
  // Put somewhere else by hand: it stands where it was put, not where it rested.
  Stand(cc, 10);
  cc->transform().SetPosition(settled + glm::vec3(0.f, 2.f, 0.f));
  EXPECT_GT(glm::length(cc->Move({0.f, -0.02f, 0.f})), 0.f);
  EXPECT_NEAR(Stand(cc, 60).y, settled.y, 0.03f);
}

TEST_F(CharacterRestTest, FallsWhenWhatItStoodOnGoesOrMoves) {
  MakeWorld();
  Floor();  // far below the ledge
  struct Case {
    const char* what;
    std::function<void(GameObject*)> change;
  } cases[] = {
      {"removed", [](GameObject* ledge) { ledge->SetActive(false); }},
      {"moved and synced",
       [](GameObject* ledge) {
         ledge->transform().SetPosition({0.f, 1.f, 0.f});
         ledge->GetComponent<kit::Collider>()->SyncTransform();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* ledge = Box("Ledge", {0.f, 4.5f, 0.f}, {3.f, 1.f, 3.f});
    auto* cc = Character({0.f, 5.5f, 0.f});
    EXPECT_NEAR(Stand(cc, 60).y, 5.f, 0.05f);
    ASSERT_TRUE(cc->atRest());
    c.change(ledge);
    EXPECT_LT(Stand(cc, 120).y, 2.f);
    GameObject::Destroy(ledge);
    GameObject::Destroy(cc->gameObject());
    engine::RunFrame(1.0 / 60);
  }
}

TEST_F(CharacterRestTest, NeverRestsOnAnotherCharacter) {
  MakeWorld();
  Floor();
  auto* below = Character({0.f, 0.f, 0.f});
  auto* above = Character({0.f, 1.9f, 0.f});
  Stand(below, 30);
  EXPECT_NEAR(Stand(above, 60).y, 1.8f, 0.1f);
  EXPECT_TRUE(above->isGrounded());
  EXPECT_FALSE(above->atRest());
  for (int i = 0; i < 60; ++i) below->Move({3.f / 60.f, -1.f / 60.f, 0.f});
  EXPECT_NEAR(Stand(above, 90).y, 0.f, 0.05f);
}

// Walking into ledges: the step height holds for the ledge itself, not for where the capsule's
// round foot settles on its corner (below the top), so a kerb a little above the step stops it.
TEST_F(CharacterRestTest, StepsUpLedgesNoHigherThanItsStep) {
  const struct {
    float ledge;
    bool climbs;
  } cases[] = {{0.3f, true}, {0.45f, false}, {0.6f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ledge);
    engine::ResetWorld();
    MakeWorld();
    Floor();
    Box("Ledge", {0.f, 0.5f * c.ledge, -4.f}, {4.f, c.ledge, 4.f});
    auto* cc = Character({0.f, 0.f, 0.f});
    Stand(cc, 10);
    for (int i = 0; i < 90; ++i) cc->Move({0.f, -1.f / 60.f, -3.f / 60.f});
    const glm::vec3 at = cc->transform().position();
    if (c.climbs) {
      EXPECT_NEAR(at.y, c.ledge, 0.03f);
      EXPECT_LT(at.z, -2.5f);
    } else {
      EXPECT_LT(at.y, 0.05f);
      EXPECT_GT(at.z, -2.f - cc->radius - 0.05f);
    }
  }
}

}  // namespace
}  // namespace kit_test
