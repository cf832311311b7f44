/*
 * Adds shapes to a MeshBuilder, into whichever submesh is current. Boxes and frustums are placed
 * by changing the builder's transform for the length of a call and then putting it back, so
 * placements nest. Blobs and faceted cones work out their points directly and hand them over as
 * separate flat faces, which share no vertices and so keep hard edges.
 */
#include "platform/mesh/parts.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/mesh/lathe.h"
#include "platform/mesh/primitives.h"

namespace ds {

void AddPart(MeshBuilder& b, const MeshData& part, const glm::mat4& placement) {
  const glm::mat4 saved = b.Transform();
  // placement acts first, then the transform already in force, so it is read in the caller's local
  // space.
  b.SetTransform(saved * placement);
  b.Append(part);
  b.SetTransform(saved);
}

void AddBlock(MeshBuilder& b, glm::vec3 lo, glm::vec3 hi) {
  // MakeBox requires positive sizes, so a flat or inverted extent becomes 1 mm about the midpoint
  // of the corners.
  AddPart(b, MakeBox(glm::max(hi - lo, glm::vec3(1e-3f)), 1.0f), At(0.5f * (lo + hi)));
}

void AddMirroredBlock(MeshBuilder& b, glm::vec3 lo, glm::vec3 hi) {
  AddBlock(b, lo, hi);
  // Negating swaps which x is the lower one: 0.5..0.8 becomes -0.8..-0.5.
  AddBlock(b, {-hi.x, lo.y, lo.z}, {-lo.x, hi.y, hi.z});
}

void AddFrustum(MeshBuilder& b, glm::vec3 base, float bottomRadius, float topRadius, float height, int segments,
                bool caps) {
  const glm::mat4 saved = b.Transform();
  b.SetTransform(saved * At(base));
  // Square to the side line (topRadius - bottomRadius, height): radii 0.3 and 0.1 over a height of
  // 0.2 give (0.2, 0.2), a normal tilted 45 degrees up.
  const glm::vec2 slope = glm::normalize(glm::vec2(height, bottomRadius - topRadius));
  const std::array<LatheRing, 2> side = {LatheRing{bottomRadius, 0.0f, slope, 1.0f},
                                         LatheRing{topRadius, height, slope, 0.0f}};
  AddLathe(b, side, segments);
  if (caps) {
    AddDisc(b, bottomRadius, 0.0f, false, segments);
    if (topRadius > 0.0f) AddDisc(b, topRadius, height, true, segments);
  }
  b.SetTransform(saved);
}

namespace {

// A small integer hash mapped to 0..1: lumps stay the same from run to run and machine to machine.
float Hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x & 0xffffU) / 65535.0f;
}

}  // namespace

void AddBlob(MeshBuilder& b, glm::vec3 centre, float radius, uint32_t seed) {
  constexpr int kSegments = 9, kRings = 6;
  constexpr float kPi = std::numbers::pi_v<float>;
  std::vector<glm::vec3> grid((kRings + 1) * kSegments);
  for (int r = 0; r <= kRings; ++r) {
    const float phi = -0.5f * kPi + kPi * r / kRings;
    for (int s = 0; s < kSegments; ++s) {
      const bool pole = r == 0 || r == kRings;
      const float theta = 2.0f * kPi * (s + 0.5f * (r % 2)) / kSegments;
      // Points of a pole share one key, hence one lump, and so meet; keys of their own would
      // spread them along the axis. The part after the seed stays below 977, so neighbouring seeds
      // use different keys.
      const uint32_t key = seed * 977u + static_cast<uint32_t>(pole ? r * kSegments : r * kSegments + s);
      // Between 0.86 and 1.14 times the radius; a hash of 0.5 gives the radius itself.
      const float lump = radius * (0.86f + 0.28f * Hash01(key));
      grid[r * kSegments + s] = centre + lump * glm::vec3(std::cos(phi) * std::cos(theta), std::sin(phi) * 0.85f,
                                                          std::cos(phi) * std::sin(theta));
    }
  }
  auto at = [&](int r, int s) { return grid[r * kSegments + (s % kSegments)]; };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const std::array<glm::vec3, 3> t1 = {at(r, s), at(r, s + 1), at(r + 1, s + 1)};
      const std::array<glm::vec3, 3> t2 = {at(r, s), at(r + 1, s + 1), at(r + 1, s)};
      for (const auto& tri : {t1, t2}) {
        // Triangles with two corners on a pole collapse, and AddPolygonFacing drops them. The
        // others are turned away from the centre, so the corner order above does not matter.
        b.AddPolygonFacing(tri, (tri[0] + tri[1] + tri[2]) / 3.0f - centre);
      }
    }
  }
}

void AddFacetedCone(MeshBuilder& b, glm::vec3 base, float radius, float height, int segments) {
  const glm::vec3 apex = base + glm::vec3(0.0f, height, 0.0f);
  std::vector<glm::vec3> rim;
  for (int s = 0; s < segments; ++s) {
    const float a = 2.0f * std::numbers::pi_v<float> * s / segments;
    rim.push_back(base + radius * glm::vec3(std::cos(a), 0.0f, std::sin(a)));
  }
  for (int s = 0; s < segments; ++s) {
    const std::array<glm::vec3, 3> tri = {rim[s], rim[(s + 1) % segments], apex};
    const glm::vec3 mid = 0.5f * (tri[0] + tri[1]);
    // mid - base points straight out from the axis, enough to tell outside from inside whichever
    // way tri is wound.
    b.AddPolygonFacing(tri, mid - base + glm::vec3(0.0f, 0.01f, 0.0f));
  }
  b.AddPolygonFacing(rim, {0.0f, -1.0f, 0.0f});
}

glm::mat4 At(glm::vec3 position) { return glm::translate(glm::mat4(1.0f), position); }

glm::mat4 At(glm::vec3 position, glm::vec3 axis, float degrees) {
  // Turns about the part's own origin, then moves: at (5, 0, 0) with 90 degrees about Y, the point
  // (1, 0, 0) lands on (5, 0, -1).
  return glm::rotate(At(position), glm::radians(degrees), axis);
}

}  // namespace ds
