/*
 * Builds simple meshes from sizes and segment counts. Flat shapes write their corners directly or
 * through Quad, while round bodies describe an outline that Lathe turns about the Y axis. The
 * shapes' triangles wind counter-clockwise seen from the side their normal points to, and a new
 * shape must keep to that. Merge bakes several placed meshes into one, and At makes a placement
 * matrix of the kind it applies.
 */
#include "engine/primitives.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::primitives {
namespace {
constexpr float kPi = 3.14159265358979f;

// Corners go counter-clockwise from the lower left, seen from the side `n` points to. Texture v is
// 0 along the top edge c-d and uvMax.y along the bottom.
void Quad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n,
          glm::vec2 uvMax) {
  uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({a, n, {0.f, uvMax.y}});
  m.vertices.push_back({b, n, {uvMax.x, uvMax.y}});
  m.vertices.push_back({c, n, {uvMax.x, 0.f}});
  m.vertices.push_back({d, n, {0.f, 0.f}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

std::shared_ptr<Mesh> Done(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->Finish();
  return m;
}
}  // namespace

std::shared_ptr<Mesh> Box(glm::vec3 size, float uvPerUnit) {
  auto m = std::make_shared<Mesh>();
  glm::vec3 h = size * 0.5f;
  // A 4 by 2 face at 0.5 per unit gets UVs up to (2, 1); zero or less stretches one texture over
  // each face.
  auto uv = [&](float w, float hgt) {
    return uvPerUnit > 0 ? glm::vec2(w * uvPerUnit, hgt * uvPerUnit) : glm::vec2(1.f);
  };
  // Counter-clockwise seen from outside.
  Quad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1},
       uv(size.x, size.y));
  Quad(*m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1},
       uv(size.x, size.y));
  Quad(*m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0},
       uv(size.z, size.y));
  Quad(*m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0},
       uv(size.z, size.y));
  Quad(*m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0},
       uv(size.x, size.z));
  Quad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0},
       uv(size.x, size.z));
  return Done(m, "Box");
}

// Sweeps the outline round the Y axis into a grid of vertices. It needs at least two profile
// points, one normal per point and at least one segment, as it divides by rows - 1 and by
// segments.
static void Lathe(Mesh& m, const std::vector<glm::vec2>& profile,
                  const std::vector<glm::vec2>& normals, int segments) {
  // Profile points are (radius, y) from bottom to top.
  uint32_t base = uint32_t(m.vertices.size());
  int rows = int(profile.size());
  for (int r = 0; r < rows; ++r) {
    // The last column repeats the first column's position with u = 1; sharing those vertices would
    // run the texture backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float c = std::cos(a), sn = std::sin(a);
      glm::vec3 p{profile[r].x * c, profile[r].y, profile[r].x * sn};
      glm::vec3 n = glm::normalize(glm::vec3(normals[r].x * c, normals[r].y, normals[r].x * sn) +
                                   glm::vec3(1e-6f));
      m.vertices.push_back({p, n, {float(s) / segments, 1.f - float(r) / (rows - 1)}});
    }
  }
  for (int r = 0; r < rows - 1; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Rows are segments + 1 vertices apart: with 8 segments, row 1, column 2 gives i0 = base +
      // 11 and i2 = base + 20.
      uint32_t i0 = base + r * (segments + 1) + s;
      uint32_t i1 = i0 + 1;
      uint32_t i2 = i0 + (segments + 1);
      uint32_t i3 = i2 + 1;
      for (uint32_t i : {i0, i2, i1, i1, i2, i3}) m.indices.push_back(i);
    }
  }
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  std::vector<glm::vec2> prof, norm;
  for (int r = 0; r <= rings; ++r) {
    // phi goes from -90 to 90 degrees, giving Lathe the bottom-to-top order it expects.
    float phi = -kPi / 2 + kPi * r / rings;
    glm::vec2 n{std::cos(phi), std::sin(phi)};
    prof.push_back(n * radius);
    norm.push_back(n);
  }
  Lathe(*m, prof, norm, segments);
  return Done(m, "Sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  // `height` includes both caps: radius 0.5 and height 2 give half = 0.5, so the ends lie at y =
  // -1 and 1. A height below two radii leaves a sphere.
  float half = std::max(0.f, height / 2 - radius);
  std::vector<glm::vec2> prof, norm;
  int cap = 6;
  for (int r = 0; r <= cap; ++r) {
    float phi = -kPi / 2 + (kPi / 2) * r / cap;
    glm::vec2 n{std::cos(phi), std::sin(phi)};
    prof.push_back(n * radius + glm::vec2(0, -half));
    norm.push_back(n);
  }
  // Starts with a second equator row, at +half; the gap between the two equators becomes the
  // straight wall.
  for (int r = 0; r <= cap; ++r) {
    float phi = (kPi / 2) * r / cap;
    glm::vec2 n{std::cos(phi), std::sin(phi)};
    prof.push_back(n * radius + glm::vec2(0, half));
    norm.push_back(n);
  }
  Lathe(*m, prof, norm, segments);
  return Done(m, "Capsule");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  float h = height / 2;
  Lathe(*m, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
  // The caps get their own rim vertices because their normals point along Y, not outwards as on
  // the wall.
  for (int side = 0; side < 2; ++side) {
    float y = side ? h : -h;
    glm::vec3 n{0, side ? 1.f : -1.f, 0};
    uint32_t centre = uint32_t(m->vertices.size());
    m->vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      m->vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                             n,
                             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < segments; ++s) {
      uint32_t a = centre + 1 + s, b = a + 1;
      // The angle runs from +X towards +Z, which is clockwise seen from above, so the top cap
      // swaps a and b.
      if (side)
        for (uint32_t i : {centre, b, a}) m->indices.push_back(i);
      else
        for (uint32_t i : {centre, a, b}) m->indices.push_back(i);
    }
  }
  return Done(m, "Cylinder");
}

std::shared_ptr<Mesh> Plane(glm::vec2 size, glm::vec2 uvRepeat) {
  auto m = std::make_shared<Mesh>();
  glm::vec2 h = size * 0.5f;
  Quad(*m, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, {-h.x, 0, -h.y}, {0, 1, 0}, uvRepeat);
  return Done(m, "Plane");
}

std::shared_ptr<Mesh> Disc(float radius, int segments) {
  auto m = std::make_shared<Mesh>();
  glm::vec3 n{0, 0, 1};
  m->vertices.push_back({{0, 0, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    m->vertices.push_back({{radius * std::cos(a), radius * std::sin(a), 0},
                           n,
                           {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < segments; ++s)
    for (uint32_t i : {0u, uint32_t(1 + s), uint32_t(2 + s)}) m->indices.push_back(i);
  return Done(m, "Disc");
}

std::shared_ptr<Mesh> Panel(glm::vec3 corner, glm::vec3 u, glm::vec3 v) {
  auto m = std::make_shared<Mesh>();
  // The small +Y term makes the normal point straight up when u and v are parallel and the cross
  // product is zero.
  glm::vec3 n = glm::normalize(glm::cross(u, v) + glm::vec3(0.f, 1e-9f, 0.f));
  uint32_t base = 0;
  m->vertices.push_back({corner, n, {0.f, 0.f}});
  m->vertices.push_back({corner + u, n, {1.f, 0.f}});
  m->vertices.push_back({corner + u + v, n, {1.f, 1.f}});
  m->vertices.push_back({corner + v, n, {0.f, 1.f}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
  return Done(m, "Panel");
}

std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts) {
  auto m = std::make_shared<Mesh>();
  uint32_t maxSub = 0;
  for (auto& p : parts) maxSub = std::max(maxSub, p.subMesh);
  // Each submesh is one contiguous index range, so parts are gathered by number. A skipped number
  // still gets an empty submesh: parts 0 and 2 give three, so a submesh's position equals its
  // number.
  for (uint32_t sub = 0; sub <= maxSub; ++sub) {
    Mesh::SubMesh sm;
    sm.firstIndex = uint32_t(m->indices.size());
    for (auto& p : parts) {
      if (p.subMesh != sub || !p.mesh) continue;
      // Normals need the inverse transpose to stay perpendicular under uneven scaling; a model
      // with a zero scale has no inverse.
      glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(p.model)));
      uint32_t base = uint32_t(m->vertices.size());
      for (auto v : p.mesh->vertices) {
        v.position = glm::vec3(p.model * glm::vec4(v.position, 1.f));
        v.normal = glm::normalize(nm * v.normal);
        m->vertices.push_back(v);
      }
      for (uint32_t i : p.mesh->indices) m->indices.push_back(base + i);
    }
    sm.indexCount = uint32_t(m->indices.size()) - sm.firstIndex;
    m->subMeshes.push_back(sm);
  }
  return Done(m, "Merged");
}

glm::mat4 At(glm::vec3 pos, glm::vec3 eulerDeg, glm::vec3 scale) {
  glm::vec3 r = glm::radians(eulerDeg);
  // Applies scale, then the z, x and y rotations, then the move: with pos (0, 1, 0), 90 degrees
  // about Y and scale (2, 1, 1), the point (1, 0, 0) lands at (0, 1, -2).
  glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::translate(glm::mat4(1.f), pos) * glm::mat4_cast(q) *
         glm::scale(glm::mat4(1.f), scale);
}

}  // namespace engine::primitives
