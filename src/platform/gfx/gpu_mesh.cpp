/*
 * Checks mesh data on the CPU, then copies it into GL buffers and records its layout in a vertex
 * array. CheckMeshData has to pass first, because UploadMesh reads the first vertex and hands the
 * indices to the driver without looking at them again. The result can be drawn only after
 * PointInstanceAttributes has also set the instance pointers.
 */
#include "platform/gfx/gpu_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/vector_relational.hpp>

#include "platform/gfx/instance_layout.h"

namespace ds {

// Stops at the first problem, so the text names just one even if there are more.
std::string CheckMeshData(const MeshData& mesh) {
  const std::string label = "mesh \"" + mesh.name + "\": ";
  if (mesh.vertices.empty() || mesh.indices.empty()) return label + "no triangles";
  if (mesh.indices.size() % 3 != 0) return label + "index count is not a multiple of 3";
  for (uint32_t index : mesh.indices) {
    // With 8 vertices the highest valid index is 7.
    if (index >= mesh.vertices.size()) return label + "index " + std::to_string(index) + " is past the last vertex";
  }
  for (const MeshVertex& vertex : mesh.vertices) {
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(vertex.position[i]) || !std::isfinite(vertex.normal[i])) {
        return label + "a vertex position or normal is not a finite number";
      }
    }
  }
  if (mesh.submeshes.size() > kMaxSubmeshes) return label + "more than 64 parts";
  for (size_t i = 0; i < mesh.submeshes.size(); ++i) {
    const Submesh& part = mesh.submeshes[i];
    // The sum is taken in 64 bits: in 32, a first index of 4294967295 plus a count of 3 would wrap
    // to 2 and pass.
    if (part.firstIndex % 3 != 0 || part.indexCount % 3 != 0 ||
        static_cast<uint64_t>(part.firstIndex) + part.indexCount > mesh.indices.size()) {
      return label + "part " + std::to_string(i) + " is not a whole range of triangles inside the index list";
    }
  }
  return {};
}

GpuMesh UploadMesh(const MeshData& mesh) {
  GpuMesh gpu;
  gpu.submeshes = mesh.submeshes;
  gpu.indexCount = static_cast<uint32_t>(mesh.indices.size());
  // Draw code looks parts up by number, so even a mesh without any needs part 0.
  if (gpu.submeshes.empty()) gpu.submeshes.push_back(Submesh{0, gpu.indexCount, mesh.name});
  // Starting from a real vertex keeps the origin out of the box: x from 5 to 7 must not become 0
  // to 7.
  gpu.bounds = {mesh.vertices.front().position, mesh.vertices.front().position};
  for (const MeshVertex& vertex : mesh.vertices) {
    gpu.bounds.min = glm::min(gpu.bounds.min, vertex.position);
    gpu.bounds.max = glm::max(gpu.bounds.max, vertex.position);
  }
  // 36 indices are 12 triangles, two for each of six faces. Exact comparison works because the
  // bounds are copies of vertex coordinates; one vertex in the middle of a face makes this false.
  gpu.solidBox = gpu.indexCount >= 36 && std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [&](const auto& v) {
                   const glm::bvec3 atMin = glm::equal(v.position, gpu.bounds.min),
                                    atMax = glm::equal(v.position, gpu.bounds.max);
                   return glm::all(glm::bvec3(atMin.x || atMax.x, atMin.y || atMax.y, atMin.z || atMax.z));
                 });

  gpu.vertexArray = GlVertexArray::Create();
  gpu.vertices = GlBuffer::Create();
  gpu.indices = GlBuffer::Create();
  // Bound before the index buffer, because that binding is stored in the vertex array. The array
  // buffer is instead captured by each glVertexAttribPointer call.
  glBindVertexArray(gpu.vertexArray.Id());
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.Id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.Id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);

  constexpr GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kAttribNormal);
  glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(kAttribUv);
  glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  EnableInstanceAttributes();
  return gpu;
}

}  // namespace ds
