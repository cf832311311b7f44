#pragma once
// Math types of the engine: glm with our conventions (+Y up, -Z forward, +X right, metres, degrees in content).
#include <algorithm>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ds {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour RGBA 0..1 as authored (sRGB, what a colour picker shows); the renderer converts for lighting.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Euler angles in degrees, applied yaw (Y), then pitch (X), then roll (Z) — the order content authors think in.
Quat QuatFromEulerDegrees(Vec3 euler);
Vec3 EulerDegreesFromQuat(Quat q);

inline Vec3 Forward(Quat q) { return q * Vec3(0, 0, -1); }
inline Vec3 Right(Quat q) { return q * Vec3(1, 0, 0); }
inline Vec3 Up(Quat q) { return q * Vec3(0, 1, 0); }

// `value` + `amount`, held at the ends of int's range instead of overflowing: for counters and for indices made
// from stored or typed numbers, which can be anything.
inline int SaturatingAdd(int value, int64_t amount) {
  return static_cast<int>(
      std::clamp<int64_t>(int64_t{value} + amount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace ds
