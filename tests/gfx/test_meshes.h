#pragma once
// Small meshes with exactly known faces for the drawing tests.
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/mesh/mesh_data.h"

namespace ds::testing {

// A square in the XY plane facing +Z, `size` a side, centred. With `parts` 2, the left and right halves are
// separate parts (each its own material slot).
inline MeshData MakeQuad(float size, int parts = 1) {
  MeshData mesh;
  mesh.name = "test quad";
  const float h = size * 0.5f;
  const float xs[3] = {-h, 0.0f, h};
  for (int half = 0; half < 2; ++half) {
    const float x0 = xs[half], x1 = xs[half + 1];
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (glm::vec2 corner : {glm::vec2(x0, -h), glm::vec2(x1, -h), glm::vec2(x1, h), glm::vec2(x0, h)}) {
      const glm::vec2 uv(corner.x / size + 0.5f, 0.5f - corner.y / size);
      mesh.vertices.push_back({{corner.x, corner.y, 0.0f}, {0, 0, 1}, uv});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
  }
  if (parts == 2) {
    mesh.submeshes = {{0, 6, "left"}, {6, 6, "right"}};
  } else {
    mesh.submeshes = {{0, 12, "quad"}};
  }
  return mesh;
}

// An axis-aligned box with flat faces, centred.
inline MeshData MakeTestBox(glm::vec3 size) {
  MeshData mesh;
  mesh.name = "test box";
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes across the face, chosen so that (u × v) = n, which makes the corners counter-clockwise.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(n.y, 0, 0) : glm::vec3(-n.z, 0, n.x);
    const glm::vec3 v = glm::cross(n, u);
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      mesh.vertices.push_back({(n + u * c.x + v * c.y) * h, n, {c.x * 0.5f + 0.5f, 0.5f - c.y * 0.5f}});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
  }
  mesh.submeshes = {{0, 36, "box"}};
  return mesh;
}

}  // namespace ds::testing
