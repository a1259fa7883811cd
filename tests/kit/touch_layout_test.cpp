// The touch buttons around the player's gun: none covers any stock weapon's view model on a
// 16:9 screen, and AIM shows only while the weapon in hand can be aimed.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "kit/touch/touch_controls.h"
#include "kit/weapon.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

// Measures real weapon models against the real touch buttons, both in pixels of a 1280x720 screen.
// The fixture gives a player all twelve weapon slots and puts the controls on a canvas. Each test
// draws a slot, lets it settle, and then looks the buttons up again, because which ones are shown
// depends on the weapon in hand.
class TouchLayoutTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::Input::SetTouchMode(true);
    MakeWorld();
    Floor();
    player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
    for (int s = 1; s <= 12; ++s) player->weapons()->carried[s] = true;
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* holder = GameObject::Create("touchControls", canvas);
    holder->AddComponent<engine::RectTransform>()->Stretch();
    holder->AddComponent<kit::TouchControls>();
    Frames(2);
  }
  // Touch mode is static state in Input, so it is switched off here rather than left on for
  // whatever runs next.
  void TearDown() override {
    engine::Input::SetTouchMode(false);
    KitTest::TearDown();
  }
  // The wait gives the weapon time to come up, so it is measured where the player holds it.
  void DrawSlot(int slot) {
    player->weapons()->Draw(slot);
    Seconds(1.0);
  }
  // Screen-pixel box of the drawn weapon's model as the camera sees it.
  engine::ScreenRect ModelBox() {
    auto* cam = player->cameraObject->GetComponent<engine::Camera>();
    glm::mat4 proj = glm::perspective(glm::radians(cam->fieldOfView), 1280.f / 720.f, cam->nearClip,
                                      cam->farClip);
    glm::mat4 view = glm::inverse(player->cameraObject->transform().LocalToWorld());
    // The bounds start inside out, so the first vertex sets both. With no vertices the width stays
    // negative and the caller's width check fails.
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<engine::Renderer*> renderers;
    player->weapons()->current()->gameObject()->GetComponentsInChildren(renderers);
    for (engine::Renderer* r : renderers) {
      // The muzzle flash lights only for a moment when firing, so it does not count as part of the
      // gun.
      if (!r->mesh || r->gameObject()->name() == "MuzzleFlash") continue;
      glm::mat4 m = proj * view * r->transform().LocalToWorld();
      for (const engine::Vertex& v : r->mesh->vertices) {
        glm::vec4 c = m * glm::vec4(v.position, 1.f);
        // Clip space runs from -1 to 1 with y up, while pixels run from the top left with y down:
        // (0, 0) becomes (640, 360) and (1, 1) becomes (1280, 0).
        glm::vec2 px{(c.x / c.w * 0.5f + 0.5f) * 1280.f, (0.5f - c.y / c.w * 0.5f) * 720.f};
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
      }
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  // Treats the button as a circle and finds the box point nearest its centre. With a box from 0 to
  // 100 both ways and a 40x40 button at (110, 40), the centre (130, 60) is 30 from (100, 60),
  // beyond the radius of 20, so they are clear. A centre inside the box gives distance 0 and
  // overlaps.
  static bool Overlaps(const engine::ScreenRect& box, const engine::ScreenRect& button) {
    glm::vec2 c{button.x + button.w / 2, button.y + button.h / 2};
    float radius = std::min(button.w, button.h) / 2;
    glm::vec2 nearest =
        glm::clamp(c, glm::vec2(box.x, box.y), glm::vec2(box.x + box.w, box.y + box.h));
    return glm::distance(nearest, c) < radius;
  }
  kit::PlayerCharacter* player = nullptr;
};

TEST_F(TouchLayoutTest, NoButtonCoversTheGun) {
  for (int slot = 1; slot <= 12; ++slot) {
    DrawSlot(slot);
    kit::Weapon* w = player->weapons()->current();
    ASSERT_NE(w, nullptr);
    engine::ScreenRect gun = ModelBox();
    ASSERT_GT(gun.w, 10.f) << w->gameObject()->name() << " shows on screen";
    for (const auto& layout : kit::TouchControls::Buttons()) {
      if (std::string(layout.object) == "touchFire") continue;  // the trigger sits by the gun
      GameObject* b = GameObject::Find(layout.object);
      if (!b) continue;  // hidden for this weapon
      EXPECT_FALSE(Overlaps(gun, engine::EventSystem::RectOf(b)))
          << layout.object << " over " << w->gameObject()->name() << " (gun " << gun.x << ","
          << gun.y << " " << gun.w << "x" << gun.h << ")";
    }
  }
}

TEST_F(TouchLayoutTest, ZoomShowsOnlyForAWeaponThatZooms) {
  DrawSlot(1);  // the pistol
  ASSERT_EQ(player->weapons()->current()->zoomFov, 0.f);
  EXPECT_EQ(GameObject::Find("touchZoom"), nullptr);
  // Reload being there shows that the controls are up, so zoom is missing because of the pistol.
  EXPECT_NE(GameObject::Find("touchReload"), nullptr);
  DrawSlot(3);  // a rifle with iron sights aims too
  EXPECT_NE(GameObject::Find("touchZoom"), nullptr);
  DrawSlot(12);  // a sniper rifle
  ASSERT_GT(player->weapons()->current()->zoomFov, 0.f);
  GameObject* zoom = GameObject::Find("touchZoom");
  ASSERT_NE(zoom, nullptr);
  // Held through its button.
  engine::ScreenRect r = engine::EventSystem::RectOf(zoom);
  glm::vec2 at{r.x + r.w / 2, r.y + r.h / 2};
  // The frame is stepped by hand so the press falls between the clear and the feed.
  engine::Input::BeginFrame();
  EXPECT_TRUE(engine::EventSystem::PointerDown(4, at));
  kit::TouchControls::FeedFrame();
  EXPECT_TRUE(engine::Input::GetButton("Zoom"));
  engine::EventSystem::PointerUp(4, at);
}

}  // namespace
}  // namespace kit_test
