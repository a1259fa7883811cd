// The detailed look of the stock weapons: one shape row per weapon and the builder that turns a
// row into one merged mesh. The kit's first-person models and the game's weapon shop call
// these; nothing here calls back, and nothing changes at run time.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "engine/render.h"
#include "kit/weapon_presets.h"

namespace kit {

enum class GunStock { None, Fixed, Skeleton, Wood, Thumbhole };
enum class GunMag { InGrip, Straight, Curved, Drum, Tube, Box };
enum class GunSight { Iron, RedDot, Scope, LongScope };

// Material slots of every gun mesh, in sub-mesh order. A shape without glass has no glass
// sub-mesh.
enum GunSlot : uint32_t { kGunMetal = 0, kGunAccent = 1, kGunDark = 2, kGunGlass = 3 };

// The look of one weapon. Lengths in metres in the shape's own frame: the barrel along +X, Y
// up, the side along Z; the receiver's back end at x = 0, its middle at y = 0.
struct GunShape {
  std::string_view name;  // the stock weapon it shows
  float bodyLen, bodyHeight;
  float barrelLen, barrelRadius;
  float guardLen;  // handguard around the barrel's back part, accent colour; 0 for none
  GunStock stock;
  float stockLen;
  GunMag mag;  // InGrip: a handgun
  float magLen;
  GunSight sight;
  bool bipod, suppressor, muzzleBrake, carryHandle;
  glm::vec4 metal, accent;
};

namespace gun_colors {
inline constexpr glm::vec4 kBlack{0.12f, 0.12f, 0.13f, 1.f};
inline constexpr glm::vec4 kGunmetal{0.3f, 0.32f, 0.35f, 1.f};
inline constexpr glm::vec4 kSteel{0.55f, 0.57f, 0.6f, 1.f};
inline constexpr glm::vec4 kTan{0.71f, 0.6f, 0.42f, 1.f};
inline constexpr glm::vec4 kOlive{0.36f, 0.4f, 0.25f, 1.f};
inline constexpr glm::vec4 kWood{0.5f, 0.3f, 0.15f, 1.f};
inline constexpr glm::vec4 kDarkWood{0.33f, 0.19f, 0.1f, 1.f};
inline constexpr glm::vec4 kPolymer{0.2f, 0.21f, 0.22f, 1.f};
}  // namespace gun_colors

// One row per stock weapon, in the stock weapons' order (checked in gun_models.cpp).
inline constexpr std::array<GunShape, kStockWeaponCount> kGunShapes = {{
    {.name = "M1911",
     .bodyLen = 0.21f,
     .bodyHeight = 0.045f,
     .barrelLen = 0.015f,
     .barrelRadius = 0.007f,
     .guardLen = 0.f,
     .stock = GunStock::None,
     .stockLen = 0.f,
     .mag = GunMag::InGrip,
     .magLen = 0.f,
     .sight = GunSight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = gun_colors::kSteel,
     .accent = gun_colors::kWood},
    {.name = "MP5",
     .bodyLen = 0.34f,
     .bodyHeight = 0.07f,
     .barrelLen = 0.18f,
     .barrelRadius = 0.011f,
     .guardLen = 0.16f,
     .stock = GunStock::Skeleton,
     .stockLen = 0.24f,
     .mag = GunMag::Curved,
     .magLen = 0.16f,
     .sight = GunSight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = gun_colors::kBlack,
     .accent = gun_colors::kPolymer},
    {.name = "AK47",
     .bodyLen = 0.42f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.3f,
     .barrelRadius = 0.012f,
     .guardLen = 0.2f,
     .stock = GunStock::Wood,
     .stockLen = 0.3f,
     .mag = GunMag::Curved,
     .magLen = 0.22f,
     .sight = GunSight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = gun_colors::kGunmetal,
     .accent = gun_colors::kWood},
    {.name = "Shotgun",
     .bodyLen = 0.36f,
     .bodyHeight = 0.07f,
     .barrelLen = 0.5f,
     .barrelRadius = 0.015f,
     .guardLen = 0.2f,
     .stock = GunStock::Wood,
     .stockLen = 0.32f,
     .mag = GunMag::Tube,
     .magLen = 0.42f,
     .sight = GunSight::Iron,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = gun_colors::kBlack,
     .accent = gun_colors::kDarkWood},
    {.name = "M4",
     .bodyLen = 0.38f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.3f,
     .barrelRadius = 0.011f,
     .guardLen = 0.24f,
     .stock = GunStock::Fixed,
     .stockLen = 0.26f,
     .mag = GunMag::Straight,
     .magLen = 0.2f,
     .sight = GunSight::RedDot,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = true,
     .metal = gun_colors::kBlack,
     .accent = gun_colors::kGunmetal},
    {.name = "C46",
     .bodyLen = 0.46f,
     .bodyHeight = 0.09f,
     .barrelLen = 0.42f,
     .barrelRadius = 0.014f,
     .guardLen = 0.26f,
     .stock = GunStock::Fixed,
     .stockLen = 0.3f,
     .mag = GunMag::Drum,
     .magLen = 0.1f,
     .sight = GunSight::RedDot,
     .bipod = true,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = gun_colors::kOlive,
     .accent = gun_colors::kBlack},
    {.name = "MK16",
     .bodyLen = 0.4f,
     .bodyHeight = 0.08f,
     .barrelLen = 0.3f,
     .barrelRadius = 0.012f,
     .guardLen = 0.26f,
     .stock = GunStock::Skeleton,
     .stockLen = 0.26f,
     .mag = GunMag::Straight,
     .magLen = 0.2f,
     .sight = GunSight::Scope,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = gun_colors::kTan,
     .accent = gun_colors::kBlack},
    {.name = "AS50",
     .bodyLen = 0.55f,
     .bodyHeight = 0.1f,
     .barrelLen = 0.7f,
     .barrelRadius = 0.02f,
     .guardLen = 0.3f,
     .stock = GunStock::Fixed,
     .stockLen = 0.36f,
     .mag = GunMag::Box,
     .magLen = 0.14f,
     .sight = GunSight::LongScope,
     .bipod = true,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = gun_colors::kGunmetal,
     .accent = gun_colors::kBlack},
    {.name = "S32A",
     .bodyLen = 0.42f,
     .bodyHeight = 0.08f,
     .barrelLen = 0.36f,
     .barrelRadius = 0.012f,
     .guardLen = 0.28f,
     .stock = GunStock::Thumbhole,
     .stockLen = 0.3f,
     .mag = GunMag::Straight,
     .magLen = 0.18f,
     .sight = GunSight::Scope,
     .bipod = false,
     .suppressor = true,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = gun_colors::kBlack,
     .accent = gun_colors::kOlive},
    {.name = "KSR29",
     .bodyLen = 0.45f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.6f,
     .barrelRadius = 0.013f,
     .guardLen = 0.f,
     .stock = GunStock::Wood,
     .stockLen = 0.38f,
     .mag = GunMag::Box,
     .magLen = 0.1f,
     .sight = GunSight::LongScope,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = gun_colors::kGunmetal,
     .accent = gun_colors::kWood},
    {.name = "DragonOv",
     .bodyLen = 0.44f,
     .bodyHeight = 0.075f,
     .barrelLen = 0.62f,
     .barrelRadius = 0.012f,
     .guardLen = 0.24f,
     .stock = GunStock::Thumbhole,
     .stockLen = 0.36f,
     .mag = GunMag::Curved,
     .magLen = 0.15f,
     .sight = GunSight::Scope,
     .bipod = false,
     .suppressor = false,
     .muzzleBrake = true,
     .carryHandle = false,
     .metal = gun_colors::kBlack,
     .accent = gun_colors::kWood},
    {.name = "MSR",
     .bodyLen = 0.5f,
     .bodyHeight = 0.085f,
     .barrelLen = 0.62f,
     .barrelRadius = 0.016f,
     .guardLen = 0.34f,
     .stock = GunStock::Fixed,
     .stockLen = 0.36f,
     .mag = GunMag::Box,
     .magLen = 0.12f,
     .sight = GunSight::LongScope,
     .bipod = true,
     .suppressor = true,
     .muzzleBrake = false,
     .carryHandle = false,
     .metal = gun_colors::kTan,
     .accent = gun_colors::kPolymer},
}};

// The generated texture a gun in hand wears in `slot`: wood grain on wooden furniture, worn
// steel on the metal, stippled polymer on grips and dark parts; empty for the glass.
std::string_view GunSlotTexture(const GunShape& s, GunSlot slot);

// The row of the stock weapon with exactly this name, or nullptr.
const GunShape* FindGunShape(std::string_view name);

// The shape as one merged mesh, every part placed by `frame` (the shape's frame into the
// mesh's); sub-meshes in GunSlot order.
std::shared_ptr<engine::Mesh> BuildGunMesh(const GunShape& s,
                                           const glm::mat4& frame = glm::mat4(1.f));

// Points of a shape, in its own frame:
// where the eye looks along the sights, parallel to the barrel: the rear sight's notch, the
// red dot's back end or the scope's eyepiece, on the line the front sight's tip also touches;
glm::vec3 GunSightPoint(const GunShape& s);
// the end of the muzzle (or of the suppressor), on the barrel's line;
glm::vec3 GunMuzzlePoint(const GunShape& s);
// the top of the grip, where the firing hand closes under the receiver.
glm::vec3 GunGripPoint(const GunShape& s);

}  // namespace kit
