// A shot lights the muzzle flash for a moment and leaves an impact mark where its ray met the
// wall; the marks are a fixed ring reused oldest first.
#include "kit_fixture.h"

namespace kit_test {
namespace {

class ShotMarksTest : public KitTest {};

TEST_F(ShotMarksTest, AShotFlashesAndMarksTheWallItHits) {
  MakeWorld();
  Floor();
  Box("Wall", {0.f, 1.5f, -6.f}, {20.f, 3.f, 1.f});  // front face at z = -5.5
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  kit::WeaponList* list = player->weapons();
  list->carried[1] = true;
  list->Draw(1);
  Seconds(1.0);
  kit::Weapon* w = list->current();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ready());
  ASSERT_NE(w->muzzleFlash(), nullptr);
  EXPECT_FALSE(w->muzzleFlash()->activeSelf());
  EXPECT_EQ(GameObject::Find("Impact0"), nullptr) << "no mark before a shot";

  w->spread = 0.f;
  w->recoil = 0.f;  // every shot goes where the view points
  ASSERT_TRUE(w->Fire());
  EXPECT_TRUE(w->muzzleFlash()->activeSelf());
  Frames(6);
  EXPECT_FALSE(w->muzzleFlash()->activeSelf()) << "the flash lasts a moment only";
  GameObject* mark = GameObject::Find("Impact0");
  ASSERT_NE(mark, nullptr);
  glm::vec3 at = mark->transform().position();
  EXPECT_NEAR(at.z, -5.5f, 0.05f) << "on the wall's face, facing the shooter";
  EXPECT_NEAR(at.x, 0.f, 0.3f);

  Seconds(0.3);
  // The ring is reused: 33 shots leave the 32 marks in use, the first one moved.
  for (int i = 0; i < 33; ++i) {
    w->roundsLoaded = w->magazineSize;
    ASSERT_TRUE(w->Fire()) << i;
    Seconds(0.3);
  }
  EXPECT_NE(GameObject::Find("Impact31"), nullptr);
  EXPECT_EQ(GameObject::Find("Impact32"), nullptr);
}

}  // namespace
}  // namespace kit_test
