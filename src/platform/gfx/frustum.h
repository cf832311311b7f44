#pragma once
// View volumes for culling: a frustum (or an orthographic box) as six planes, tested against axis-aligned boxes.
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ds {

struct BoundingBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// The world box around `box` after `transform` (rotations grow it to stay axis-aligned).
BoundingBox TransformBox(const BoundingBox& box, const glm::mat4& transform);

// Six inward-facing planes (xyz normal, w distance): left, right, bottom, top, near, far.
struct Frustum {
  std::array<glm::vec4, 6> planes;
};

// The planes of a projection × view matrix (OpenGL clip space, -w..w on every axis).
Frustum FrustumFromMatrix(const glm::mat4& viewProjection);

// False only when the box lies wholly outside one plane; boxes near corners may pass (cheap and conservative).
bool Intersects(const Frustum& frustum, const BoundingBox& box);

}  // namespace ds
