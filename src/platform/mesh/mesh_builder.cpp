/*
 * Collects transformed vertices and an index list per submesh, then packs them into one MeshData.
 * Vertices are moved by the current transform as they are added, so a later SetTransform leaves
 * them where they are, and the polygon and Append calls all come down to AddVertex and
 * AddTriangle. Triangles refer to indices that AddVertex has already returned. Finish comes last:
 * it lays the submesh lists end to end.
 */
#include "platform/mesh/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/mesh/polygon.h"

namespace ds {
namespace {

// Zero-area or needle-thin triangles (height under a millionth of the longest side) only break normals and
// watertightness; collapsed edges produce them, so they are dropped.
constexpr float kMinDoubleArea = 1e-10f;

bool IsSliver(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const float doubleArea = glm::length(glm::cross(b - a, c - a));
  const float longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
  // Twice the area over the longest side is the height on that side, so the second test compares
  // height with side: for a side of 2 and a height of 1e-6, 2e-6 is under 4e-6 and the triangle
  // goes. The negated first test also catches NaN.
  return !(doubleArea > kMinDoubleArea) || doubleArea < 1e-6f * longest * longest;
}

// Uvs in metres for a point on a face, projected along the normal's main axis.
glm::vec2 PlanarUv(glm::vec3 p, glm::vec3 n) {
  const glm::vec3 a = glm::abs(n);
  // The sign of the normal picks the direction of u, or of v on level faces, so a picture is not
  // mirrored when seen from outside. Ties go to X, then Y.
  if (a.x >= a.y && a.x >= a.z) return {n.x > 0.0f ? -p.z : p.z, -p.y};
  if (a.y >= a.z) return {p.x, n.y > 0.0f ? p.z : -p.z};
  return {n.z > 0.0f ? p.x : -p.x, -p.y};
}

}  // namespace

MeshBuilder::MeshBuilder(std::string meshName, std::initializer_list<std::string_view> submeshOrder)
    : name_(std::move(meshName)) {
  for (std::string_view submesh : submeshOrder) UseSubmesh(submesh);
  // UseSubmesh leaves the last name current, so go back to the first. With no names given, 0 is
  // the slot AddTriangle creates as "main".
  current_ = 0;
}

void MeshBuilder::UseSubmesh(std::string_view submeshName) {
  for (size_t i = 0; i < submeshNames_.size(); ++i) {
    if (submeshNames_[i] == submeshName) {
      current_ = i;
      return;
    }
  }
  submeshNames_.emplace_back(submeshName);
  submeshIndices_.emplace_back();
  current_ = submeshNames_.size() - 1;
}

void MeshBuilder::SetTransform(const glm::mat4& transform) {
  transform_ = transform;
  const glm::mat3 linear(transform);
  // The inverse transpose keeps normals square to their surface under uneven scaling; it needs a
  // transform that does not flatten space.
  normalTransform_ = glm::transpose(glm::inverse(linear));
  mirrored_ = glm::determinant(linear) < 0.0f;
}

uint32_t MeshBuilder::AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  const glm::vec3 p = glm::vec3(transform_ * glm::vec4(position, 1.0f));
  glm::vec3 n = normalTransform_ * normal;
  const float len = glm::length(n);
  // A zero normal cannot be normalized, so it becomes straight up.
  n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  vertices_.push_back({p, n, uv});
  return static_cast<uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  if (IsSliver(vertices_[a].position, vertices_[b].position, vertices_[c].position)) return;
  if (submeshNames_.empty()) UseSubmesh("main");
  auto& list = submeshIndices_[current_];
  // A mirroring transform turns counter-clockwise into clockwise; swapping two corners turns it
  // back.
  if (mirrored_) std::swap(b, c);
  list.insert(list.end(), {a, b, c});
}

void MeshBuilder::AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c) {
  const glm::vec3 pa = vertices_[a].position;
  const glm::vec3 face = glm::cross(vertices_[b].position - pa, vertices_[c].position - pa);
  const glm::vec3 wanted = vertices_[a].normal + vertices_[b].normal + vertices_[c].normal;
  // Vertices are already transformed, so undo the mirror swap AddTriangle would apply.
  const bool flip = (glm::dot(face, wanted) < 0.0f) != mirrored_;
  // Under a mirror, a face that already agrees with its normals gives false != true: b and c are
  // swapped here and AddTriangle swaps them back.
  if (flip) {
    AddTriangle(a, c, b);
  } else {
    AddTriangle(a, b, c);
  }
}

void MeshBuilder::AddPolygon(std::span<const glm::vec3> points, std::span<const glm::vec2> uvs) {
  if (points.size() < 3 || uvs.size() != points.size()) return;
  const glm::vec3 n = PolygonNormal(points);
  if (!(glm::length(n) > kMinDoubleArea)) return;
  const glm::vec3 normal = glm::normalize(n);
  const uint32_t first = AddVertex(points[0], normal, uvs[0]);
  for (size_t i = 1; i < points.size(); ++i) AddVertex(points[i], normal, uvs[i]);
  // A fan from the first corner, which fits only a convex polygon. AddVertex hands out consecutive
  // indices, so corner i is first + i.
  for (uint32_t i = 1; i + 1 < points.size(); ++i) AddTriangle(first, first + i, first + i + 1);
}

void MeshBuilder::AddPolygonFacing(std::span<const glm::vec3> points, glm::vec3 outward) {
  std::vector<glm::vec3> pts = WithoutRepeats(points);
  if (pts.size() < 3) return;
  const glm::vec3 n = PolygonNormal(pts);
  if (!(glm::length(n) > kMinDoubleArea)) return;
  if (glm::dot(n, outward) < 0.0f) std::reverse(pts.begin(), pts.end());
  // n was taken before the reversal, so it needs the same change of sign as the points.
  const glm::vec3 normal = glm::normalize(glm::dot(n, outward) < 0.0f ? -n : n);
  std::vector<glm::vec2> uvs;
  uvs.reserve(pts.size());
  for (const glm::vec3& p : pts) uvs.push_back(PlanarUv(p, normal));
  AddPolygon(pts, uvs);
}

void MeshBuilder::Append(const MeshData& part) {
  // Taken before the part's vertices go in, so that its indices shift to where they land. The
  // part's own submeshes are ignored.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (const MeshVertex& v : part.vertices) AddVertex(v.position, v.normal, v.uv);
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    AddTriangle(base + part.indices[i], base + part.indices[i + 1], base + part.indices[i + 2]);
  }
}

MeshData MeshBuilder::Finish() {
  MeshData mesh;
  mesh.name = name_;
  // Keep only vertices that a triangle uses: dropped slivers can leave some behind.
  std::vector<uint32_t> remap(vertices_.size(), std::numeric_limits<uint32_t>::max());
  for (size_t s = 0; s < submeshIndices_.size(); ++s) {
    Submesh sub;
    sub.firstIndex = static_cast<uint32_t>(mesh.indices.size());
    sub.name = submeshNames_[s];
    for (uint32_t index : submeshIndices_[s]) {
      // The first use of a vertex gives it its new index; later uses, from other submeshes too,
      // share it.
      if (remap[index] == std::numeric_limits<uint32_t>::max()) {
        remap[index] = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back(vertices_[index]);
      }
      mesh.indices.push_back(remap[index]);
    }
    // A submesh without triangles stays, with a count of 0, so the slots after it keep their
    // numbers.
    sub.indexCount = static_cast<uint32_t>(mesh.indices.size()) - sub.firstIndex;
    mesh.submeshes.push_back(std::move(sub));
  }
  if (!mesh.vertices.empty()) {
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
      mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
      mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
    }
  }
  return mesh;
}

}  // namespace ds
