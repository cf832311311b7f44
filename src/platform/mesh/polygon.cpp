/*
 * Measures, tidies and shrinks polygons given as loops of corners, the last joined back to the
 * first.
 */
#include "platform/mesh/polygon.h"

#include <glm/geometric.hpp>

namespace ds {

glm::vec3 PolygonNormal(std::span<const glm::vec3> points) {
  glm::vec3 n{0.0f};
  for (size_t i = 0; i < points.size(); ++i) {
    const glm::vec3& a = points[i];
    const glm::vec3& b = points[(i + 1) % points.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

std::vector<glm::vec3> WithoutRepeats(std::span<const glm::vec3> points) {
  std::vector<glm::vec3> out;
  for (const glm::vec3& p : points) {
    // Compares with the last point kept, not the previous input, so a run of tiny steps is thinned
    // rather than lost altogether.
    if (out.empty() || glm::distance(out.back(), p) > 1e-3f) out.push_back(p);
  }
  while (out.size() > 1 && glm::distance(out.front(), out.back()) <= 1e-3f) out.pop_back();
  return out;
}

std::vector<glm::vec3> InsetPolygon(std::span<const glm::vec3> points, glm::vec3 normal, float distance) {
  const size_t n = points.size();
  if (n < 3) return {};
  std::vector<glm::vec3> inward(n);
  for (size_t k = 0; k < n; ++k) {
    const glm::vec3 edge = points[(k + 1) % n] - points[k];
    if (glm::length(edge) < 1e-4f) return {};
    inward[k] = glm::normalize(glm::cross(normal, edge));
  }
  std::vector<glm::vec3> out(n);
  for (size_t k = 0; k < n; ++k) {
    const glm::vec3& before = inward[(k + n - 1) % n];
    // Dividing by this leaves the corner exactly distance from both edges: at a right angle the
    // dot is 0, so a distance of 0.1 shifts it 0.1 along each inward normal.
    const float denom = 1.0f + glm::dot(before, inward[k]);
    if (denom < 0.3f) return {};  // a corner sharper than ~45 degrees would shoot far inside
    out[k] = points[k] + distance * (before + inward[k]) / denom;
  }
  // Every inner edge must run the same way as its outer edge and stay clear of collapsing.
  for (size_t k = 0; k < n; ++k) {
    const glm::vec3 outer = points[(k + 1) % n] - points[k];
    const glm::vec3 inner = out[(k + 1) % n] - out[k];
    if (glm::dot(outer, inner) <= 0.0f) return {};
    // A unit square inset by 0.4 would keep edges of 0.2, shorter than the distance, and is
    // refused.
    if (glm::length(inner) < distance) return {};
  }
  return out;
}

}  // namespace ds
