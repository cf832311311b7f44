#pragma once
// Geometry facts about a MeshData that the mesh tests assert.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/mesh/mesh_data.h"

namespace ds::test {

// Every structural fault found (indices, submesh ranges, normals, bounds, NaN, slivers), one line each.
std::vector<std::string> FindFaults(const MeshData& mesh);

// Volume enclosed by the triangles (divergence theorem); positive when a closed mesh faces outward.
double SignedVolume(const MeshData& mesh);

// True when, with vertices welded by position, every edge is shared by exactly two triangles running it in
// opposite directions: a watertight, consistently wound surface.
bool IsClosed(const MeshData& mesh);

// Share of the visible surface that shows its back, over views from the side and above (nothing is seen from
// under the ground). A wrongly wound face shows as back-facing; a well-wound mesh of closed parts shows none.
double VisibleBackFaceShare(const MeshData& mesh);

// Vertices used by one submesh.
std::vector<MeshVertex> SubmeshVertices(const MeshData& mesh, size_t submesh);
// Index of the submesh with that name, or -1.
int FindSubmesh(const MeshData& mesh, const std::string& name);
std::vector<std::string> SubmeshNames(const MeshData& mesh);

}  // namespace ds::test
