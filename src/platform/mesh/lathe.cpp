/*
 * Adds surfaces of revolution about the Y axis to a MeshBuilder: walls swept through a profile of
 * rings, and flat round discs. Both step through the same angles, so with equal radius, height and
 * segment count a disc's rim meets a ring's vertices exactly, while its vertical normal keeps the
 * edge between them sharp.
 */
#include "platform/mesh/lathe.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace ds {

void AddLathe(MeshBuilder& builder, std::span<const LatheRing> rings, int segments) {
  if (rings.size() < 2 || segments < 3) return;
  const int columns = segments + 1;  // the seam column is doubled so u can run to 1
  // Row r starts at r * columns. Three rings and 8 segments make 27 vertices and 32 triangles.
  std::vector<uint32_t> index(rings.size() * columns);
  for (size_t r = 0; r < rings.size(); ++r) {
    const LatheRing& ring = rings[r];
    for (int c = 0; c < columns; ++c) {
      const float u = static_cast<float>(c) / segments;
      const float angle = u * 2.0f * std::numbers::pi_v<float>;
      // Angle grows from +X towards -Z, counter-clockwise seen from above.
      const glm::vec3 dir(std::cos(angle), 0.0f, -std::sin(angle));
      const glm::vec3 pos = dir * ring.radius + glm::vec3(0.0f, ring.y, 0.0f);
      // The profile normal's x points outward and its y up; its length is passed on unchanged.
      const glm::vec3 normal = dir * ring.normal.x + glm::vec3(0.0f, ring.normal.y, 0.0f);
      index[r * columns + c] = builder.AddVertex(pos, normal, {u, ring.v});
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int c = 0; c < segments; ++c) {
      const uint32_t a = index[r * columns + c];
      const uint32_t b = index[r * columns + c + 1];
      const uint32_t d = index[(r + 1) * columns + c];
      const uint32_t e = index[(r + 1) * columns + c + 1];
      builder.AddTriangleFacing(a, b, e);
      builder.AddTriangleFacing(a, e, d);
    }
  }
}

void AddDisc(MeshBuilder& builder, float radius, float y, bool facingUp, int segments) {
  if (segments < 3) return;
  const glm::vec3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
  const float vSign = facingUp ? 1.0f : -1.0f;  // seen from its front, -Z is up on a top face, +Z on a bottom one
  const uint32_t centre = builder.AddVertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
  std::vector<uint32_t> rim(segments);
  for (int c = 0; c < segments; ++c) {
    const float angle = static_cast<float>(c) / segments * 2.0f * std::numbers::pi_v<float>;
    const float x = std::cos(angle) * radius;
    const float z = -std::sin(angle) * radius;
    rim[c] = builder.AddVertex({x, y, z}, normal, {0.5f + 0.5f * x / radius, 0.5f + 0.5f * vSign * z / radius});
  }
  // The modulo joins the last rim vertex to the first. No doubled seam is needed here, because uv
  // follows position rather than angle.
  for (int c = 0; c < segments; ++c) builder.AddTriangleFacing(centre, rim[c], rim[(c + 1) % segments]);
}

}  // namespace ds
