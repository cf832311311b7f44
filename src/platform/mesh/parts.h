#pragma once
// Placing ready-made parts inside a MeshBuilder: the vocabulary the car and prop builders are written in.
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/mesh/mesh_builder.h"

namespace ds {

// Appends `part` into the current submesh at `placement`, relative to the builder's current transform.
void AddPart(MeshBuilder& b, const MeshData& part, const glm::mat4& placement);
// Axis-aligned box between two corners, uvs in metres.
void AddBlock(MeshBuilder& b, glm::vec3 lo, glm::vec3 hi);
// AddBlock plus its mirror image across x = 0.
void AddMirroredBlock(MeshBuilder& b, glm::vec3 lo, glm::vec3 hi);
// Smooth-sided frustum along Y standing at `base`; caps on request.
void AddFrustum(MeshBuilder& b, glm::vec3 base, float bottomRadius, float topRadius, float height, int segments,
                bool caps);
// Flat-shaded lumpy sphere (foliage); `seed` varies the lumps deterministically.
void AddBlob(MeshBuilder& b, glm::vec3 centre, float radius, uint32_t seed);
// Flat-shaded cone standing on its base disc at `base`.
void AddFacetedCone(MeshBuilder& b, glm::vec3 base, float radius, float height, int segments);

// Translation, and translation with a turn about Y, X or Z in degrees.
glm::mat4 At(glm::vec3 position);
glm::mat4 At(glm::vec3 position, glm::vec3 axis, float degrees);

}  // namespace ds
