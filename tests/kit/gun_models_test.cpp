// The stock weapons in the player's hands are their detailed gun shapes: each sits where the
// plain model sat, reads in a mission's light, and aimed, its own sights (post and notch, red
// dot, scope) line up on the view's centre exactly where the pose code puts them.
#include "kit/gun_models.h"

#include <cmath>
#include <optional>

#include "kit_fixture.h"

namespace kit_test {
namespace {

struct Bounds {
  glm::vec3 lo, hi;
  glm::vec3 size() const { return hi - lo; }
  glm::vec3 centre() const { return (lo + hi) * 0.5f; }
};

Bounds MeshBounds(const engine::Mesh& m) {
  return {m.boundsMin, m.boundsMax};
}

// Where a ray first meets a mesh's triangles: the distance along it and the sub-mesh.
struct MeshHit {
  float distance;
  size_t subMesh;
};
std::vector<MeshHit> RayHits(const engine::Mesh& m, glm::vec3 from, glm::vec3 dir) {
  std::vector<MeshHit> hits;
  for (size_t sub = 0; sub < m.subMeshes.size(); ++sub) {
    const auto& sm = m.subMeshes[sub];
    for (uint32_t i = sm.firstIndex; i + 2 < sm.firstIndex + sm.indexCount; i += 3) {
      glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                c = m.vertices[m.indices[i + 2]].position;
      glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
      float det = glm::dot(e1, p);
      if (std::abs(det) < 1e-12f) continue;
      glm::vec3 t = from - a, q = glm::cross(t, e1);
      float u = glm::dot(t, p) / det, v = glm::dot(dir, q) / det, d = glm::dot(e2, q) / det;
      if (u >= 0.f && v >= 0.f && u + v <= 1.f && d > 0.f) hits.push_back({d, sub});
    }
  }
  std::sort(hits.begin(), hits.end(),
            [](const MeshHit& x, const MeshHit& y) { return x.distance < y.distance; });
  return hits;
}
std::optional<MeshHit> FirstOpaque(const std::vector<MeshHit>& hits) {
  for (const MeshHit& h : hits)
    if (h.subMesh != kit::kGunGlass) return h;
  return std::nullopt;
}

class GunModelTest : public KitTest {
 protected:
  engine::GameObject* holder = nullptr;
  void SetUp() override {
    KitTest::SetUp();
    holder = GameObject::Create("Holder");
  }
  static engine::Renderer* ModelOf(kit::Weapon* w) {
    return w->gameObject()->FindChild("Model")->GetComponent<engine::Renderer>();
  }
};

TEST_F(GunModelTest, EachStockWeaponHoldsItsShapeWhereThePlainModelSat) {
  for (const kit::WeaponPreset& p : kit::StockWeapons()) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(kit::FindGunShape(p.name), nullptr);
    kit::Weapon* w = kit::CreateWeapon(holder, &p);
    // The same preset under a name no shape has: the plain model of before.
    kit::WeaponPreset unknown = p;
    unknown.name = "Unshaped";
    kit::Weapon* plain = kit::CreateWeapon(holder, &unknown);
    engine::Renderer* r = ModelOf(w);
    engine::Renderer* old = ModelOf(plain);
    ASSERT_TRUE(r->mesh && old->mesh);
    EXPECT_EQ(r->materials.size(), r->mesh->subMeshes.size());
    for (size_t i = 0; i < r->materials.size(); ++i) {
      EXPECT_EQ(r->materials[i].emission, 0.f) << "no glow in a mission, slot " << i;
      EXPECT_FALSE(r->materials[i].unlit) << i;
      // Glass is the one see-through slot: a sight one looks through must not be a wall.
      EXPECT_EQ(r->materials[i].color.a < 1.f, i == kit::kGunGlass) << i;
    }
    // Within the plain model's box, give or take 30 % of its size on each axis.
    Bounds now = MeshBounds(*r->mesh), before = MeshBounds(*old->mesh);
    EXPECT_GT(glm::length(now.size() - before.size()), 0.01f) << "the shape, not the plain model";
    for (int a : {1, 2}) {  // height and length; the width is a few centimetres either way
      SCOPED_TRACE(a);
      EXPECT_NEAR(now.size()[a], before.size()[a], 0.3f * before.size()[a]);
      EXPECT_NEAR(now.centre()[a], before.centre()[a], 0.3f * before.size()[a]);
    }
    EXPECT_LT(now.size().x, 0.1f);
    EXPECT_NEAR(now.centre().x, 0.f, 0.02f);
    // The flash at the muzzle, the front end of the gun, and the sight above the barrel's line.
    glm::vec3 flash = w->gameObject()->FindChild("Model/MuzzleFlash")->transform().localPosition;
    EXPECT_NEAR(flash.z, now.lo.z - 0.03f, 0.02f);
    EXPECT_NEAR(flash.x, 0.f, 1e-4f);
    EXPECT_GT(w->sightPoint.y, flash.y);
    EXPECT_NEAR(w->sightPoint.x, 0.f, 1e-4f);
  }
  // Bare hands keep their two fists.
  kit::Weapon* hands = kit::CreateWeapon(holder, nullptr);
  EXPECT_EQ(ModelOf(hands)->mesh->subMeshes.size(), 2u);
  EXPECT_EQ(hands->gameObject()->FindChild("Model/MuzzleFlash"), nullptr);
}

// Aimed, the view's centre line against the gun's own parts: just over the iron sights' line
// nothing is in the way and just under it the front post is; a red dot is looked through; a
// scope's line runs through both its lenses.
class AimedSightTest : public HeldWeaponTest {
 protected:
  void AimWith(int slot) {
    Hold(slot);
    if (HasFatalFailure()) return;
    Frames(30, {"Fire2"});
    ASSERT_FLOAT_EQ(w->aimAmount(), 1.f);
  }
  // The eye in the model's own units.
  glm::vec3 Eye() {
    glm::mat4 toModel = glm::inverse(w->model()->transform().LocalToWorld());
    return glm::vec3(toModel * glm::vec4(player->cameraObject->transform().position(), 1.f));
  }
  // The centre line in the model's own units, raised by `up` of them.
  std::vector<MeshHit> CentreLine(float up) {
    const auto& cam = player->cameraObject->transform();
    glm::mat4 toModel = glm::inverse(w->model()->transform().LocalToWorld());
    glm::vec3 eye = Eye();
    glm::vec3 ahead = glm::normalize(glm::vec3(toModel * glm::vec4(cam.forward(), 0.f)));
    const auto& mesh = *w->model()->GetComponent<engine::Renderer>()->mesh;
    return RayHits(mesh, eye + glm::vec3(0.f, up, 0.f), ahead);
  }
};

TEST_F(AimedSightTest, EachLongGunsSightsLieOnTheLineThePoseAimsAlong) {
  using S = kit::GunSight;
  constexpr float kHair = 0.002f;  // model units: a millimetre or two of the gun
  for (int slot = 2; slot <= 12; ++slot) {
    const kit::WeaponPreset& p = kit::StockWeapons()[size_t(slot - 1)];
    SCOPED_TRACE(p.name);
    test_support::ResetForTests();
    kit::InstallHooks(&hooks);
    AimWith(slot);
    if (HasFatalFailure()) return;
    const kit::GunShape& shape = *kit::FindGunShape(p.name);
    switch (shape.sight) {
      case S::Iron: {
        EXPECT_FALSE(FirstOpaque(CentreLine(kHair))) << "a clear view over the sights";
        auto post = FirstOpaque(CentreLine(-kHair));
        ASSERT_TRUE(post) << "the front post's tip just under the line";
        // Not the rear sight: through the notch, out at the muzzle end.
        EXPECT_GT(post->distance, glm::distance(Eye(), w->sightPoint) + 0.1f);
        break;
      }
      case S::RedDot:
      case S::Scope:
      case S::LongScope: {
        // Up and down from the line, how far the first thing met is still the glass: the
        // line runs through the middle of the lens.
        float lo = 1.f, hi = -1.f;
        for (float up = -0.06f; up <= 0.06f; up += 0.0005f) {
          auto hits = CentreLine(up);
          if (!hits.empty() && hits.front().subMesh == kit::kGunGlass)
            lo = std::min(lo, up), hi = std::max(hi, up);
        }
        ASSERT_GT(hi - lo, 0.01f) << "the line meets the lens first";
        EXPECT_NEAR((lo + hi) / 2, 0.f, 0.0015f) << "through its middle";
        auto hits = CentreLine(0.f);
        if (shape.sight == S::RedDot) {
          EXPECT_FALSE(FirstOpaque(hits)) << "a red dot is looked through";
        } else {
          float lastGlass = 0.f;
          for (const MeshHit& h : hits)
            if (h.subMesh == kit::kGunGlass) lastGlass = h.distance;
          EXPECT_GT(lastGlass, hits.front().distance + 0.15f) << "out through the objective";
        }
        break;
      }
    }
  }
}

}  // namespace
}  // namespace kit_test
