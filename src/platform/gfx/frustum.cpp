#include "platform/gfx/frustum.h"

#include <glm/geometric.hpp>

namespace ds {

BoundingBox TransformBox(const BoundingBox& box, const glm::mat4& transform) {
  // Arvo's method: the world extent on each axis is the sum of the absolute contributions of the local axes.
  const glm::vec3 centre = (box.min + box.max) * 0.5f;
  const glm::vec3 half = (box.max - box.min) * 0.5f;
  const glm::vec3 worldCentre = glm::vec3(transform * glm::vec4(centre, 1.0f));
  glm::vec3 worldHalf(0.0f);
  for (int axis = 0; axis < 3; ++axis) worldHalf += glm::abs(glm::vec3(transform[axis])) * half[axis];
  return {worldCentre - worldHalf, worldCentre + worldHalf};
}

Frustum FrustumFromMatrix(const glm::mat4& m) {
  // Gribb and Hartmann: each plane is the fourth row of the matrix plus or minus one of the others.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  Frustum frustum{{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2}};
  for (glm::vec4& plane : frustum.planes) plane /= glm::length(glm::vec3(plane));
  return frustum;
}

bool Intersects(const Frustum& frustum, const BoundingBox& box) {
  for (const glm::vec4& plane : frustum.planes) {
    // The box corner furthest along the plane normal; if even that is behind, the whole box is.
    const glm::vec3 corner(plane.x >= 0.0f ? box.max.x : box.min.x, plane.y >= 0.0f ? box.max.y : box.min.y,
                           plane.z >= 0.0f ? box.max.z : box.min.z);
    if (glm::dot(glm::vec3(plane), corner) + plane.w < 0.0f) return false;
  }
  return true;
}

}  // namespace ds
