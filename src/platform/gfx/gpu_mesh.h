#pragma once
// Meshes in GPU buffers: one vertex array per mesh with its vertex and index buffers and its parts.
#include <string>
#include <vector>

#include "platform/gfx/frustum.h"
#include "platform/gfx/gl_object.h"
#include "platform/mesh/mesh_data.h"

namespace ds {

struct GpuMesh {
  GlVertexArray vertexArray;
  GlBuffer vertices;
  GlBuffer indices;
  std::vector<Submesh> submeshes;  // never empty
  uint32_t indexCount = 0;
  BoundingBox bounds;     // from the vertices themselves, not trusted from the data
  bool solidBox = false;  // twelve triangles or more, every vertex on a corner of the bounds: a box filling them
  // A plainer mesh with the same parts (an index among the renderer's meshes), drawn where this one's detail is too
  // small to see, and which may have a plainer one in turn; 0: none. `farError` is how far its surface strays from
  // the full mesh's, in mesh units.
  uint32_t far = 0;
  float farError = 0.0f;
};

// The most parts a mesh may have (each takes one material slot).
constexpr size_t kMaxSubmeshes = 64;

// Empty when `mesh` can be drawn safely; otherwise what is wrong with it.
std::string CheckMeshData(const MeshData& mesh);

// Uploads a mesh that passed CheckMeshData. A mesh without parts gets one part over all its indices.
// Leaves the new vertex array bound.
GpuMesh UploadMesh(const MeshData& mesh);

}  // namespace ds
