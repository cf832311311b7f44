#pragma once
// Writes triangles into named submeshes under a current transform; every procedural mesh is made with one.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/mesh/mesh_data.h"

namespace ds {

class MeshBuilder {
 public:
  // `submeshOrder` fixes the first submeshes and their order; the first is current. Without it, triangles
  // go to a submesh named "main".
  explicit MeshBuilder(std::string meshName, std::initializer_list<std::string_view> submeshOrder = {});

  // Makes the named submesh current, appending it if new. Submesh order is the order of first use.
  void UseSubmesh(std::string_view submeshName);

  // Transform applied to everything added from now on (positions and normals; a mirroring transform keeps
  // faces counter-clockwise).
  void SetTransform(const glm::mat4& transform);
  const glm::mat4& Transform() const { return transform_; }

  // A vertex given in local space; returns its index.
  uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
  // A triangle wound as given; near-zero-area triangles are dropped.
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // A triangle wound so that its face agrees with the average of its vertex normals.
  void AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c);

  // A flat convex polygon with its own uvs, counter-clockwise as given.
  void AddPolygon(std::span<const glm::vec3> points, std::span<const glm::vec2> uvs);
  // A flat convex polygon turned to face `outward` (local space), uvs projected along its main axis in metres.
  void AddPolygonFacing(std::span<const glm::vec3> points, glm::vec3 outward);

  // Every triangle of `part` goes into the current submesh, under the current transform.
  void Append(const MeshData& part);

  // The finished mesh with its bounds; submeshes in order of first use.
  MeshData Finish();

 private:
  std::string name_;
  std::vector<MeshVertex> vertices_;
  std::vector<std::string> submeshNames_;
  std::vector<std::vector<uint32_t>> submeshIndices_;
  size_t current_ = 0;
  glm::mat4 transform_{1.0f};
  glm::mat3 normalTransform_{1.0f};
  bool mirrored_ = false;
};

}  // namespace ds
