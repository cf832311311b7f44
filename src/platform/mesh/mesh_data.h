#pragma once
// CPU-side triangle meshes: what the procedural builders produce and what the renderer uploads.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ds {

// uv (0,0) is the top-left of a picture, u to the right, v down: image rows as stb_image loads them.
struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

// A range of indices drawn with one material; a renderer's material list is indexed by submesh.
// The name says which material the slot wants ("paint", "glass", "rim"...), so content can be checked against it.
struct Submesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  std::string name;
};

struct MeshData {
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;   // triangles, counter-clockwise front faces, +Y up, -Z forward
  std::vector<Submesh> submeshes;  // at least one
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
};

}  // namespace ds
