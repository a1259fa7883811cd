// The player's aim feedback: the crosshair follows the weapon's spread, the player's hits show
// markers (distinct for kills and heads) with their sounds, and damage lights the screen edge
// toward the attacker, fading on real time.
#include "kit/aim_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "kit/enemy.h"
#include "kit/weapon.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

using kit::AimFeedback;
using kit::HitMarkerKind;
using kit::ScreenEdge;

int Played(const std::vector<engine::AudioMixer::PlayRecord>& log, const std::string& clip) {
  return int(std::count_if(log.begin(), log.end(), [&](auto& r) { return r.clip == clip; }));
}

TEST(AimFeedbackRules, GapFollowsSpreadAndEdgesFollowTheBearing) {
  EXPECT_LT(AimFeedback::CrosshairGap(0.f, false), AimFeedback::CrosshairGap(1.f, false));
  EXPECT_LT(AimFeedback::CrosshairGap(1.f, false), AimFeedback::CrosshairGap(3.f, false));
  EXPECT_LT(AimFeedback::CrosshairGap(3.f, true), AimFeedback::CrosshairGap(3.f, false))
      << "aiming through the sight tightens it";
  EXPECT_EQ(AimFeedback::CrosshairGap(500.f, false), AimFeedback::CrosshairGap(50.f, false))
      << "capped: a wild cone does not fill the screen";
  EXPECT_EQ(AimFeedback::CrosshairGap(-2.f, false), AimFeedback::CrosshairGap(0.f, false));
  struct Case {
    float bearing;
    ScreenEdge edge;
  } cases[] = {{0.f, ScreenEdge::Front},   {44.f, ScreenEdge::Front}, {46.f, ScreenEdge::Right},
               {90.f, ScreenEdge::Right},  {180.f, ScreenEdge::Back}, {-180.f, ScreenEdge::Back},
               {-90.f, ScreenEdge::Left},  {270.f, ScreenEdge::Left}, {-30.f, ScreenEdge::Front},
               {720.f, ScreenEdge::Front}, {NAN, ScreenEdge::Front}};
  for (const Case& c : cases) EXPECT_EQ(AimFeedback::EdgeFor(c.bearing), c.edge) << c.bearing;
}

class AimFeedbackTest : public KitTest {
 protected:
  // A floor and the player at the origin facing -Z, the pistol in hand.
  kit::PlayerCharacter* MakePlayer(bool pistol = true) {
    MakeWorld();
    Floor();
    player = kit::CreatePlayer(nullptr, {0.f, 0.f, 0.f});
    if (pistol) player->weapons()->carried[1] = true;
    Frames(30);
    engine::Audio::Mixer().TakePlayLog();
    return player;
  }
  void ShootAt(glm::vec3 point) {
    player->LookAt(point);
    kit::Weapon* w = player->weapons()->current();
    w->spread = 0.f;
    w->recoil = 0.f;
    w->roundsLoaded = w->magazineSize;
    Seconds(1.0);
    ASSERT_TRUE(w->Fire());
  }
  AimFeedback* feedback() { return player->aimFeedback; }
  kit::PlayerCharacter* player = nullptr;
};

TEST_F(AimFeedbackTest, TheCrosshairShowsTheDrawnWeaponsSpread) {
  MakePlayer();
  ASSERT_NE(feedback(), nullptr);
  kit::Weapon* w = player->weapons()->current();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(feedback()->crosshairShown());
  w->spread = 4.f;
  Frames(1);
  EXPECT_FLOAT_EQ(feedback()->crosshairGap(), AimFeedback::CrosshairGap(4.f, false));
  GameObject* top = player->gameObject()->FindChild("PlayerHud/Crosshair/CrosshairTop");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->activeInHierarchy());
}

TEST_F(AimFeedbackTest, BareHandsShowNoCrosshair) {
  MakePlayer(/*pistol=*/false);
  EXPECT_FALSE(feedback()->crosshairShown());
  EXPECT_FALSE(player->gameObject()->FindChild("PlayerHud/Crosshair")->activeSelf());
}

TEST_F(AimFeedbackTest, HitsKillsAndHeadsShowTheirOwnMarkerAndSound) {
  MakePlayer();
  player->weapons()->current()->damage = 10;
  kit::Enemy* e = kit::CreateEnemy(nullptr, {0.f, 0.f, -8.f});
  Frames(2);
  glm::vec3 chest = e->gameObject()->FindChild("Body")->transform().position();
  ShootAt(chest);
  EXPECT_EQ(feedback()->markerKind(), HitMarkerKind::Hit);
  EXPECT_GT(feedback()->markerStrength(), 0.5f);
  auto log = engine::Audio::Mixer().TakePlayLog();
  EXPECT_EQ(Played(log, "sfx/hit_confirm"), 1);
  EXPECT_EQ(Played(log, "sfx/hit_head"), 0);

  ShootAt(e->head()->transform().position());  // not a kill: the head still reads apart
  EXPECT_FALSE(e->dead());
  EXPECT_EQ(feedback()->markerKind(), HitMarkerKind::Headshot);
  EXPECT_EQ(Played(engine::Audio::Mixer().TakePlayLog(), "sfx/hit_head"), 1);

  e->hitPoints = 5.f;
  ShootAt(chest);
  EXPECT_TRUE(e->dead());
  EXPECT_EQ(feedback()->markerKind(), HitMarkerKind::Kill);
  // Real time fades it, also with play stopped.
  engine::Time::timeScale = 0;
  Seconds(AimFeedback::kMarkerSeconds + 0.1);
  EXPECT_FLOAT_EQ(feedback()->markerStrength(), 0.f);
  engine::Time::timeScale = 1;
  // A dead enemy's body shows no more markers.
  ShootAt(chest);
  EXPECT_FLOAT_EQ(feedback()->markerStrength(), 0.f);
}

TEST_F(AimFeedbackTest, DamageLightsTheEdgeTowardTheAttacker) {
  MakePlayer();
  // Facing -Z: +X is to the right, +Z behind.
  kit::DealDamageToPlayer(player, 5.f, {6.f, 0.f, 0.f});
  EXPECT_FLOAT_EQ(feedback()->edgeStrength(ScreenEdge::Right), 1.f);
  EXPECT_FLOAT_EQ(feedback()->edgeStrength(ScreenEdge::Left), 0.f);
  kit::DealDamageToPlayer(player, 5.f, {0.f, 0.f, 9.f});
  EXPECT_FLOAT_EQ(feedback()->edgeStrength(ScreenEdge::Back), 1.f);
  player->SetLook(90.f, 0.f);  // turned: the same attacker behind is now to one side
  kit::DealDamageToPlayer(player, 5.f, {0.f, 0.f, 9.f});
  EXPECT_FLOAT_EQ(std::max(feedback()->edgeStrength(ScreenEdge::Left),
                           feedback()->edgeStrength(ScreenEdge::Right)),
                  1.f);
  Seconds(AimFeedback::kEdgeSeconds + 0.1);
  for (ScreenEdge edge : {ScreenEdge::Front, ScreenEdge::Right, ScreenEdge::Back, ScreenEdge::Left})
    EXPECT_FLOAT_EQ(feedback()->edgeStrength(edge), 0.f);
  // A hit that does nothing lights nothing.
  kit::DealDamageToPlayer(player, 0.f, {6.f, 0.f, 0.f});
  EXPECT_FLOAT_EQ(feedback()->edgeStrength(ScreenEdge::Right), 0.f);
}

// Every point of every view model, even lowered for a reload, lies inside the player's
// capsule and beyond the near plane: walls never cut into the gun or its muzzle flash.
TEST_F(AimFeedbackTest, ViewModelsStayInsideTheCapsule) {
  MakePlayer();
  kit::PlayerOptions shape;
  auto* cam = player->cameraObject->GetComponent<engine::Camera>();
  glm::mat4 toEye = glm::inverse(player->cameraObject->transform().LocalToWorld());
  kit::WeaponList* list = player->weapons();
  for (size_t slot = 0; slot < list->slots.size(); ++slot) {
    kit::Weapon* w = list->slots[slot];
    if (!w) continue;
    std::vector<engine::Renderer*> renderers;
    w->gameObject()->GetComponentsInChildren(renderers, /*includeInactive=*/true);
    for (engine::Renderer* r : renderers) {
      if (!r->mesh) continue;
      glm::mat4 m = toEye * r->transform().LocalToWorld();
      float nearest = 1e9f, farthest = 0.f;
      for (const engine::Vertex& v : r->mesh->vertices) {
        float d = glm::length(glm::vec3(m * glm::vec4(v.position, 1.f)));
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
      }
      EXPECT_LT(farthest, shape.radius)
          << w->gameObject()->name() << "/" << r->gameObject()->name();
      EXPECT_GT(nearest, cam->nearClip)
          << w->gameObject()->name() << "/" << r->gameObject()->name();
    }
  }
}

}  // namespace
}  // namespace kit_test
