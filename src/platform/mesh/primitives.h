#pragma once
// Basic solids with smooth or flat normals and uvs. Sizes are in metres; centred on the origin unless noted.
// Every builder throws std::invalid_argument naming the bad parameter (non-finite, non-positive, too few segments).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/mesh/mesh_data.h"

namespace ds {

// Box with uvs 0..1 on each face.
MeshData MakeBox(glm::vec3 size = glm::vec3(1.0f));
// Box whose uvs count metres times `uvPerMetre`, so a texture tiles by world size on every face.
MeshData MakeBox(glm::vec3 size, float uvPerMetre);
// Rounded box: edges and corners rounded with `radius` (at most half the smallest side) in `segments` steps.
MeshData MakeRoundedBox(glm::vec3 size, float radius, int segments);
// Cylinder along Y with both caps; side u runs around, v top to bottom; caps map onto 0..1.
MeshData MakeCylinder(float radius, float height, int segments);
// Cone along Y: base disc at -height/2, apex at +height/2.
MeshData MakeCone(float radius, float height, int segments);
// UV sphere: `segments` around, `rings` from pole to pole.
MeshData MakeSphere(float radius, int segments, int rings);
// Capsule along Y; `height` is the whole length including both caps (at least 2 * radius).
MeshData MakeCapsule(float radius, float height, int segments, int rings);
// Flat XZ grid at y = 0 facing +Y, `subdivisions` cells a side. uvPerMetre 0 maps the whole plane onto 0..1.
MeshData MakePlane(glm::vec2 size, int subdivisions, float uvPerMetre = 0.0f);
// Ramp: full-size bottom, vertical face at -Z (height size.y), slope down to the bottom edge at +Z.
// A car driving forward (-Z) from beyond +Z climbs it.
MeshData MakeWedge(glm::vec3 size);
// Ring lying in the XZ plane around Y: `segments` around the ring, `sides` around the tube.
MeshData MakeTorus(float majorRadius, float minorRadius, int segments, int sides);

}  // namespace ds
