// A hit shows the red flash and shakes the camera, and both die away within half a second,
// also while a panel has stopped time.
#include "engine/ui.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

class HitFeedbackTest : public KitTest {};

TEST_F(HitFeedbackTest, AHitFlashesRedAndShakesTheCameraThenBothFade) {
  MakeWorld();
  Floor();
  kit::PlayerCharacter* player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
  Frames(2);
  ASSERT_NE(player->hitFlash, nullptr);
  ASSERT_NE(player->cameraObject, nullptr);
  EXPECT_FLOAT_EQ(player->hitFlash->color.a, 0.f) << "no flash before a hit";
  glm::vec3 rest = player->cameraObject->transform().localPosition;

  player->TakeDamage(10.f);
  Frames(1);
  glm::vec4 flash = player->hitFlash->color;
  EXPECT_GT(flash.a, 0.3f);
  EXPECT_GT(flash.r, 0.5f);
  EXPECT_LT(flash.g, 0.2f) << "red";
  float moved = 0.f;
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    moved = std::max(moved, glm::distance(player->cameraObject->transform().localPosition, rest));
  }
  EXPECT_GT(moved, 0.001f) << "the camera shakes";

  Frames(30);
  EXPECT_FLOAT_EQ(player->hitFlash->color.a, 0.f);
  EXPECT_EQ(player->cameraObject->transform().localPosition, rest);

  // Stopped time (a panel): the feedback runs on real time and still fades.
  player->TakeDamage(10.f);
  engine::Time::timeScale = 0;
  Frames(40);
  EXPECT_FLOAT_EQ(player->hitFlash->color.a, 0.f);
  engine::Time::timeScale = 1;
}

}  // namespace
}  // namespace kit_test
