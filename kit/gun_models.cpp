#include "kit/gun_models.h"

#include <cmath>
#include <vector>

#include "engine/primitives.h"
#include "kit/kit_math.h"

namespace kit {

namespace {

namespace prim = engine::primitives;
using prim::At;

// Runs at compile time: a shape renamed or moved away from its weapon's index stops the build.
// Names are compared as text, not as pointers.
constexpr bool ShapesInStockOrder() {
  for (size_t i = 0; i < kGunShapes.size(); ++i)
    if (kGunShapes[i].name != std::string_view(kStockWeapons[i].name)) return false;
  return true;
}
static_assert(ShapesInStockOrder(), "one gun shape per stock weapon, in its order");

// Heights in the shape's frame that several parts share.
float BarrelAxis(const GunShape& s) {
  return s.bodyHeight * 0.2f;
}
// Just above the top rail AddLongGun draws, whose upper face is at 0.55 + 0.06 = 0.61 of the body
// height.
float SightBase(const GunShape& s) {
  return s.bodyHeight * 0.62f;
}
// The height of the line the eye looks along.
float SightLine(const GunShape& s) {
  switch (s.sight) {
    case GunSight::Iron:
      return SightBase(s) + 0.02f;
    case GunSight::RedDot:
      // The carry handle's top is 0.04 above the sight base and the tube's radius is 0.02, so 0.06
      // sets the tube on the handle.
      return SightBase(s) + (s.carryHandle ? 0.06f : 0.04f);
    case GunSight::Scope:
      // The underside of the scope is 0.03 above the base, plus its radius. The radii 0.022 and
      // 0.028 here repeat `r` in AddLongGun; change them together.
      return SightBase(s) + 0.03f + 0.022f;
    case GunSight::LongScope:
      return SightBase(s) + 0.03f + 0.028f;
  }
  return SightBase(s);
}
float ScopeLength(const GunShape& s) {
  return s.sight == GunSight::LongScope ? 0.34f : 0.22f;
}
float ScopeStart(const GunShape& s) {
  // Centres the scope at 0.55 of the body length: a body of 0.4 with a 0.22 scope starts it at
  // 0.22 - 0.11 = 0.11.
  return s.bodyLen * 0.55f - ScopeLength(s) / 2;
}
float RedDotStart(const GunShape& s) {
  return s.bodyLen * 0.62f;
}
float RearSightX(const GunShape& s) {
  return s.bodyLen * 0.8f;
}

// Collects parts in the shape's frame. `frame` multiplies from the left, so each part is first
// placed on the gun and then carried along with it; set it before adding parts, since earlier ones
// keep the old frame.
struct Builder {
  glm::mat4 frame{1.f};
  std::vector<prim::Part> parts;
  // `pos` is the box's centre. A positive tilt swings the lower end toward the muzzle, as on the
  // magazines; the grips use a negative one to lean back.
  void Box(glm::vec3 pos, glm::vec3 size, GunSlot slot, float tiltDeg = 0.f) {
    parts.push_back({prim::Box(size), frame * At(pos, {0.f, 0.f, tiltDeg}), slot});
  }
  // A cylinder lying along X.
  void Rod(glm::vec3 from, float length, float radius, GunSlot slot) {
    parts.push_back({prim::Cylinder(radius, length, 14),
                     frame * At(from + glm::vec3(length / 2, 0.f, 0.f), {0.f, 0.f, 90.f}), slot});
  }
  // A cylinder lying along Z (a drum magazine seen from the side).
  void Drum(glm::vec3 centre, float radius, float width, GunSlot slot) {
    parts.push_back(
        {prim::Cylinder(radius, width, 20), frame * At(centre, {90.f, 0.f, 0.f}), slot});
  }
  // An open tube along X, staves round the axis: one can look through it.
  void Tube(glm::vec3 from, float length, float radius, float wall, GunSlot slot) {
    constexpr int kSides = 8;
    // The side of an octagon drawn round the radius, plus one wall so neighbouring staves overlap
    // at the corners. Radius 0.02 and wall 0.004 give about 0.0166 + 0.004 = 0.0206.
    float width = 2.f * radius * std::tan(kPi / kSides) + wall;
    for (int i = 0; i < kSides; ++i) {
      float a = 360.f / kSides * float(i);
      // The centre goes round the axis by the same angle the stave is turned, so its thin side
      // always points outward.
      glm::vec3 centre =
          from + glm::vec3(length / 2, radius * std::cos(Rad(a)), radius * std::sin(Rad(a)));
      parts.push_back({prim::Box({length, wall, width}), frame * At(centre, {a, 0.f, 0.f}), slot});
    }
  }
};

// The muzzle, grip and front sight placed here are repeated as numbers in GunMuzzlePoint,
// GunGripPoint and GunSightPoint; move them together.
void AddPistol(Builder& b, const GunShape& s) {
  float h = s.bodyHeight;
  b.Box({s.bodyLen / 2, h * 0.5f, 0.f}, {s.bodyLen, h * 0.8f, 0.032f}, kGunMetal);  // slide
  b.Box({s.bodyLen * 0.45f, -h * 0.05f, 0.f}, {s.bodyLen * 0.85f, h * 0.35f, 0.03f}, kGunMetal);
  b.Rod({s.bodyLen, h * 0.55f, 0.f}, 0.012f, 0.008f, kGunDark);                   // muzzle
  b.Box({0.045f, -0.055f, 0.f}, {0.045f, 0.11f, 0.034f}, kGunAccent, -12.f);      // grip
  b.Box({0.1f, -0.035f, 0.f}, {0.035f, 0.006f, 0.02f}, kGunMetal);                // guard
  b.Box({0.086f, -0.025f, 0.f}, {0.006f, 0.022f, 0.008f}, kGunDark);              // trigger
  b.Box({0.012f, h * 0.95f, 0.f}, {0.012f, 0.012f, 0.022f}, kGunDark);            // hammer
  b.Box({s.bodyLen - 0.01f, h * 0.95f, 0.f}, {0.006f, 0.01f, 0.006f}, kGunDark);  // sight
}

// Lays out every gun whose magazine is not in the grip. The receiver is centred on y = 0, so its
// underside is at -h / 2, and it spans x = 0 to L.
void AddLongGun(Builder& b, const GunShape& s) {
  float h = s.bodyHeight, L = s.bodyLen;
  float axis = BarrelAxis(s);
  // Receiver, with a darker top rail.
  b.Box({L / 2, 0.f, 0.f}, {L, h, 0.05f}, kGunMetal);
  b.Box({L * 0.55f, h * 0.55f, 0.f}, {L * 0.7f, h * 0.12f, 0.03f}, kGunDark);
  // Barrel, handguard, muzzle devices.
  b.Rod({L, axis, 0.f}, s.barrelLen, s.barrelRadius, kGunMetal);
  if (s.guardLen > 0)
    b.Box({L + s.guardLen / 2, axis - 0.004f, 0.f}, {s.guardLen, h * 0.8f, 0.055f}, kGunAccent);
  // End of the bare barrel. Muzzle devices start here, and GunMuzzlePoint adds their lengths, 0.16
  // and 0.05, to the same point.
  float tip = L + s.barrelLen;
  if (s.suppressor) b.Rod({tip, axis, 0.f}, 0.16f, s.barrelRadius * 2.2f, kGunDark);
  if (s.muzzleBrake)
    b.Box({tip + 0.025f, axis, 0.f}, {0.05f, s.barrelRadius * 3.f, 0.035f}, kGunDark);
  // Grip, trigger guard and trigger.
  glm::vec3 grip = GunGripPoint(s);
  b.Box({grip.x, grip.y - 0.045f, 0.f}, {0.04f, 0.1f, 0.036f}, kGunDark, -16.f);
  b.Box({L * 0.42f, -h * 0.5f - 0.025f, 0.f}, {0.06f, 0.007f, 0.025f}, kGunMetal);
  b.Box({L * 0.41f, -h * 0.5f - 0.012f, 0.f}, {0.006f, 0.022f, 0.008f}, kGunDark);
  // Magazine.
  float magX = L * 0.62f, below = -h * 0.5f;
  switch (s.mag) {
    case GunMag::Straight:
      b.Box({magX, below - s.magLen / 2, 0.f}, {0.055f, s.magLen, 0.03f}, kGunDark, 4.f);
      break;
    case GunMag::Curved:
      // Two straight pieces make the bend: the upper covers 0 to 0.6 of the length and the lower,
      // tilted more, about 0.525 to 0.975, so they overlap at the joint.
      b.Box({magX, below - s.magLen * 0.3f, 0.f}, {0.06f, s.magLen * 0.6f, 0.03f}, kGunDark, 8.f);
      b.Box({magX + 0.03f, below - s.magLen * 0.75f, 0.f}, {0.058f, s.magLen * 0.45f, 0.03f},
            kGunDark, 26.f);
      break;
    case GunMag::Drum:
      b.Box({magX, below - 0.02f, 0.f}, {0.05f, 0.04f, 0.03f}, kGunDark);
      // For a drum `magLen` is the radius. The centre is that far below the middle of the 0.04
      // neck, so the rim reaches up into the neck.
      b.Drum({magX, below - 0.02f - s.magLen, 0.f}, s.magLen, 0.07f, kGunDark);
      break;
    case GunMag::Box:
      b.Box({magX, below - s.magLen / 2, 0.f}, {0.08f, s.magLen, 0.035f}, kGunDark);
      break;
    case GunMag::Tube:
      // Here `magLen` runs forward from the receiver. An offset of 2.6 barrel radii exceeds the
      // two radii together, 1 + 1.3, so tube and barrel stay apart.
      b.Rod({L, axis - s.barrelRadius * 2.6f, 0.f}, s.magLen, s.barrelRadius * 1.3f, kGunMetal);
      // The pump slides on the tube.
      b.Box({L + 0.12f, axis - s.barrelRadius * 2.6f, 0.f}, {0.16f, 0.045f, 0.05f}, kGunAccent);
      break;
    // Draws nothing; BuildGunMesh sends these shapes to AddPistol.
    case GunMag::InGrip:
      break;
  }
  // Stock.
  switch (s.stock) {
    case GunStock::Fixed:
      b.Box({-s.stockLen / 2, -h * 0.1f, 0.f}, {s.stockLen, h * 0.75f, 0.045f}, kGunAccent);
      b.Box({-s.stockLen, -h * 0.25f, 0.f}, {0.03f, h * 1.5f, 0.05f}, kGunDark);
      break;
    case GunStock::Skeleton:
      b.Box({-s.stockLen / 2, h * 0.25f, 0.f}, {s.stockLen, 0.015f, 0.02f}, kGunMetal);
      b.Box({-s.stockLen / 2, -h * 0.35f, 0.f}, {s.stockLen, 0.015f, 0.02f}, kGunMetal);
      b.Box({-s.stockLen, -h * 0.05f, 0.f}, {0.025f, h * 1.3f, 0.045f}, kGunDark);
      break;
    case GunStock::Wood:
      b.Box({-s.stockLen / 2, -h * 0.3f, 0.f}, {s.stockLen, h * 0.9f, 0.045f}, kGunAccent, 6.f);
      b.Box({-s.stockLen, -h * 0.55f, 0.f}, {0.03f, h * 1.4f, 0.05f}, kGunDark, 6.f);
      break;
    case GunStock::Thumbhole:
      b.Box({-s.stockLen / 2, h * 0.2f, 0.f}, {s.stockLen, h * 0.35f, 0.045f}, kGunAccent);
      b.Box({-s.stockLen * 0.65f, -h * 0.55f, 0.f}, {s.stockLen * 0.7f, h * 0.4f, 0.045f},
            kGunAccent, 8.f);
      b.Box({-s.stockLen, -h * 0.15f, 0.f}, {0.03f, h * 1.3f, 0.05f}, kGunDark);
      break;
    case GunStock::None:
      break;
  }
  // Sights. Iron: a notch of two ears on a block, a post near the muzzle; the ears' tops and
  // the post's tip touch the sight line, so aimed, the tip stands level in the notch.
  float top = SightBase(s), line = SightLine(s);
  switch (s.sight) {
    case GunSight::Iron: {
      constexpr float kNotch = 0.009f;  // depth of the notch below the line
      // The line is 0.02 above the base, so the block takes 0.011 and the ears the remaining
      // 0.009. The ears leave a gap 0.01 wide, which shows 0.002 on either side of the 0.006 post.
      float rear = RearSightX(s), floor = line - kNotch;
      b.Box({rear, (top + floor) / 2, 0.f}, {0.02f, floor - top, 0.024f}, kGunDark);
      for (float side : {-1.f, 1.f})
        b.Box({rear, line - kNotch / 2, side * 0.0085f}, {0.02f, kNotch, 0.007f}, kGunDark);
      float post = axis + s.barrelRadius * 0.5f;  // rooted in the barrel
      b.Box({tip - 0.02f, (post + line) / 2, 0.f}, {0.008f, line - post, 0.006f}, kGunDark);
      break;
    }
    case GunSight::RedDot: {
      float x0 = RedDotStart(s);
      float mount = line - 0.02f;  // up to the tube
      b.Box({L * 0.65f, (top + mount) / 2, 0.f}, {0.05f, mount - top, 0.035f}, kGunDark);
      b.Tube({x0, line, 0.f}, 0.07f, 0.02f, 0.004f, kGunDark);
      // The glass radius equals the tube's inner one, 0.02 less half the wall, and it sits just
      // inside the front end.
      b.Rod({x0 + 0.064f, line, 0.f}, 0.004f, 0.018f, kGunGlass);
      break;
    }
    case GunSight::Scope:
    case GunSight::LongScope: {
      float len = ScopeLength(s);
      float r = s.sight == GunSight::LongScope ? 0.028f : 0.022f;
      float x0 = ScopeStart(s);
      b.Box({x0 + len * 0.25f, top + 0.012f, 0.f}, {0.02f, 0.03f, 0.025f}, kGunDark);
      b.Box({x0 + len * 0.75f, top + 0.012f, 0.f}, {0.02f, 0.03f, 0.025f}, kGunDark);
      b.Rod({x0, line, 0.f}, len, r, kGunDark);
      b.Rod({x0 + len, line, 0.f}, 0.05f, r * 1.35f, kGunDark);  // objective bell
      // Starts 0.001 inside the bell's front face and stands out 0.003, so the bell doesn't hide
      // the glass.
      b.Rod({x0 + len + 0.049f, line, 0.f}, 0.004f, r * 1.2f, kGunGlass);
      b.Rod({x0 - 0.004f, line, 0.f}, 0.004f, r * 0.9f, kGunGlass);
      break;
    }
  }
  // A red dot on a carry handle rides on top of it, clear of its view.
  if (s.carryHandle) b.Box({L * 0.45f, top + 0.025f, 0.f}, {L * 0.4f, 0.03f, 0.02f}, kGunMetal);
  if (s.bipod) {
    float x = L + s.barrelLen * 0.55f;
    b.Box({x - 0.03f, axis - 0.09f, 0.02f}, {0.01f, 0.18f, 0.01f}, kGunDark, 20.f);
    b.Box({x + 0.03f, axis - 0.09f, -0.02f}, {0.01f, 0.18f, 0.01f}, kGunDark, -20.f);
  }
}

}  // namespace

std::string_view GunSlotTexture(const GunShape& s, GunSlot slot) {
  const bool wooden = s.accent == gun_colors::kWood || s.accent == gun_colors::kDarkWood;
  switch (slot) {
    case kGunMetal:
      return "gun/metal";
    case kGunAccent:
      return wooden ? "gun/wood" : "gun/grip";
    case kGunDark:
      return "gun/grip";
    case kGunGlass:
      break;
  }
  return {};
}

// Exact, case-sensitive match. The result points into kGunShapes, so the caller doesn't own it; an
// unknown name gives nullptr.
const GunShape* FindGunShape(std::string_view name) {
  for (const GunShape& s : kGunShapes)
    if (s.name == name) return &s;
  return nullptr;
}

std::shared_ptr<engine::Mesh> BuildGunMesh(const GunShape& s, const glm::mat4& frame) {
  Builder b;
  b.frame = frame;
  // The magazine kind alone decides the layout; the point functions below make the same test and
  // must keep agreeing with it.
  if (s.mag == GunMag::InGrip)
    AddPistol(b, s);
  else
    AddLongGun(b, s);
  return prim::Merge(b.parts);
}

glm::vec3 GunSightPoint(const GunShape& s) {
  // Above the hammer, level with the front sight's top: that box is 0.01 high, hence half of it,
  // 0.005, over its centre.
  if (s.mag == GunMag::InGrip) return {0.012f, s.bodyHeight * 0.95f + 0.005f, 0.f};
  switch (s.sight) {
    case GunSight::Iron:
      return {RearSightX(s), SightLine(s), 0.f};
    case GunSight::RedDot:
      return {RedDotStart(s), SightLine(s), 0.f};
    case GunSight::Scope:
    case GunSight::LongScope:
      // The rear face of the eyepiece glass, which is drawn 0.004 behind the scope's start.
      return {ScopeStart(s) - 0.004f, SightLine(s), 0.f};
  }
  return {0.f, SightLine(s), 0.f};
}

glm::vec3 GunMuzzlePoint(const GunShape& s) {
  if (s.mag == GunMag::InGrip) return {s.bodyLen + 0.012f, s.bodyHeight * 0.55f, 0.f};
  float tip = s.bodyLen + s.barrelLen;
  // With both devices fitted the suppressor decides, since both start at the barrel's end and it
  // reaches further.
  if (s.suppressor)
    tip += 0.16f;
  else if (s.muzzleBrake)
    tip += 0.05f;
  return {tip, BarrelAxis(s), 0.f};
}

glm::vec3 GunGripPoint(const GunShape& s) {
  if (s.mag == GunMag::InGrip) return {0.045f, -s.bodyHeight * 0.2f, 0.f};
  // On the receiver's underside. AddLongGun hangs the drawn grip from this point, so moving it
  // moves the grip too.
  return {s.bodyLen * 0.32f, -s.bodyHeight * 0.5f, 0.f};
}

}  // namespace kit
