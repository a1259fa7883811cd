// Angle and distance helpers the kit's own files share. Kit code calls them; they call nothing
// but the standard library and glm. Angles are in degrees unless a name says radians.
#pragma once
#include <cmath>
#include <glm/glm.hpp>

namespace kit {

inline constexpr float kPi = 3.14159265358979f;

// Degrees to radians and back.
inline float Rad(float deg) {
  return deg * kPi / 180.f;
}
inline float Deg(float rad) {
  return rad * 180.f / kPi;
}

// Shortest signed turn from `from` to `to`, in -180..180.
inline float AngleDelta(float from, float to) {
  return std::fmod(to - from + 540.f, 360.f) - 180.f;
}

// Distance between two points on the ground plane (height ignored).
inline float FlatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace kit
