// Meshes built from primitives, for every scene's models. Game and kit code call these; all
// shapes are centred at the origin with Y up and UVs 0..1 unless a tiling scale is given.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render.h"

namespace engine::primitives {

// A box of the given full size. uvPerUnit > 0 tiles UVs by world size (walls, floors).
std::shared_ptr<Mesh> Box(glm::vec3 size, float uvPerUnit = 0.f);
std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 10);
// Along Y; `height` is the full height including the two half-spheres.
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16);
// Along Y, with caps.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);
// In the XZ plane facing +Y; `uvRepeat` tiles the texture.
std::shared_ptr<Mesh> Plane(glm::vec2 size, glm::vec2 uvRepeat = {1.f, 1.f});
// A flat disc in the XY plane facing +Z (wheels, dials).
std::shared_ptr<Mesh> Disc(float radius, int segments = 32);
// One flat quad from `corner` spanning `u` and `v`, facing along cross(u, v); UV (0,0) at the
// corner, (1,0) at corner + u, (0,1) at corner + v. Decals and shading strips use it.
std::shared_ptr<Mesh> Panel(glm::vec3 corner, glm::vec3 u, glm::vec3 v);

// One placed part of a merged mesh: which sub-mesh (material slot) it goes to.
struct Part {
  std::shared_ptr<Mesh> mesh;
  glm::mat4 model{1.f};
  uint32_t subMesh = 0;
};
// Merges parts into one mesh with sub-meshes 0..max(subMesh); static level geometry and
// multi-material models use it.
std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts);

// Helpers for placing parts.
glm::mat4 At(glm::vec3 pos, glm::vec3 eulerDeg = {0.f, 0.f, 0.f},
             glm::vec3 scale = {1.f, 1.f, 1.f});

}  // namespace engine::primitives
