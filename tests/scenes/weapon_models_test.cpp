/*
 * Checks that the twelve weapon models differ in shape, and that a turntable keeps its stand at a
 * chosen screen point while turning it, slowly by itself or by a drag. The fixture loads a scene
 * with one camera and one stand and runs a frame before each test body. OnScreen then projects the
 * stand's position through that camera on its own, so the test does not rely on the turntable's
 * arithmetic.
 */
#include "scenes/weapon_models.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <tuple>

#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/world.h"
#include "tests/support/reset.h"

namespace {

TEST(WeaponModels, TwelveDistinctModelsWithTheirMaterialSlots) {
  // The key is the vertex count plus the size in thousandths of a unit, cut to whole numbers. Two
  // models equal in all four parts collapse into one entry and leave fewer than 12.
  std::set<std::tuple<size_t, int, int, int>> seen;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    scenes::WeaponModel m = scenes::MakeWeaponModel(i);
    ASSERT_TRUE(m.mesh);
    EXPECT_EQ(m.materials.size(), m.mesh->subMeshes.size());
    EXPECT_GT(m.mesh->subMeshes.front().indexCount, 0u);
    glm::vec3 size = m.mesh->boundsMax - m.mesh->boundsMin;
    // Pointing along +X: longer than tall, longer than thick.
    EXPECT_GT(size.x, size.y);
    EXPECT_GT(size.x, size.z);
    seen.insert(
        {m.mesh->vertices.size(), int(size.x * 1000), int(size.y * 1000), int(size.z * 1000)});
  }
  EXPECT_EQ(seen.size(), 12u) << "every weapon has a shape of its own";
}

class Stand : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine::SceneManager::Register("StandTest", [this](engine::Scene&) {
      cam = engine::GameObject::Create("Cam");
      cam->transform().localPosition = {1.f, 2.f, 9.f};
      cam->transform().SetLocalEulerAngles({-6.f, 20.f, 0.f});
      camera = cam->AddComponent<engine::Camera>();
      camera->fieldOfView = 55.f;
      stand = engine::GameObject::Create("weaponModels");
      turntable = stand->AddComponent<scenes::WeaponTurntable>();
    });
    // The builder runs during this load, so the fixture's pointers are null until it returns.
    engine::SceneManager::LoadImmediately("StandTest");
    engine::RunFrame(1.0 / 60.0);
  }

  // Where the stand appears on screen, as fractions (0,0 top-left).
  glm::vec2 OnScreen() const {
    glm::mat4 view = glm::inverse(cam->transform().LocalToWorld());
    float aspect = float(engine::Screen::width) / float(engine::Screen::height);
    glm::mat4 proj = glm::perspective(glm::radians(camera->fieldOfView), aspect, 0.1f, 100.f);
    glm::vec4 clip = proj * view * glm::vec4(stand->transform().position(), 1.f);
    // Dividing by w gives -1 to 1 with y upwards. Screen fractions run downwards, hence the
    // flipped y: an ndc of (0, 1) becomes (0.5, 0), the middle of the top edge.
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1.f) / 2.f, (1.f - ndc.y) / 2.f};
  }

  engine::GameObject* cam = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* stand = nullptr;
  scenes::WeaponTurntable* turntable = nullptr;
};

TEST_F(Stand, SitsAtItsScreenPointInFrontOfTheCameraAndTurns) {
  glm::vec2 p = OnScreen();
  EXPECT_NEAR(p.x, turntable->screenPoint.x, 1e-3);
  EXPECT_NEAR(p.y, turntable->screenPoint.y, 1e-3);
  float yaw = turntable->yaw;
  engine::RunFrame(1.0 / 60.0);
  EXPECT_GT(turntable->yaw, yaw);

  // A drag over the free part of the screen turns it by hand and stops the slow turn.
  const float x = 0.8f * float(engine::Screen::width);
  ASSERT_TRUE(turntable->OnPointerDown(7, {x, 300.f}));
  yaw = turntable->yaw;
  turntable->OnPointerMove(7, {x + 50.f, 300.f});
  EXPECT_NEAR(turntable->yaw, yaw + 50.f * turntable->dragSpeed, 1e-3);
  // The pointer is still down, so this frame must leave the yaw where the 50 pixel move put it.
  engine::RunFrame(1.0 / 60.0);
  EXPECT_NEAR(turntable->yaw, yaw + 50.f * turntable->dragSpeed, 1e-3);
  // Releasing pointer 7 first means that pointer 8 is refused for where it presses, not because a
  // drag is in progress.
  turntable->OnPointerUp(7, {x + 50.f, 300.f});
  EXPECT_FALSE(turntable->dragging());
  // Presses over the weapon list are not taken.
  EXPECT_FALSE(turntable->OnPointerDown(8, {100.f, 300.f}));
}

}  // namespace
