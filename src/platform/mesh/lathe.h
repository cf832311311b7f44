#pragma once
// Surfaces of revolution about the Y axis: the shared core of cylinders, cones, spheres, capsules and tori.
#include <span>

#include <glm/vec2.hpp>

#include "platform/mesh/mesh_builder.h"

namespace ds {

// One ring of a profile: radius and height, the profile's outward normal there, and the texture v of the ring.
struct LatheRing {
  float radius = 0.0f;
  float y = 0.0f;
  glm::vec2 normal{1.0f, 0.0f};  // (radial, up)
  float v = 0.0f;
};

// Revolves consecutive rings into a smooth band of `segments` columns; u runs 0..1 around, starting at +X.
// A ring of radius 0 closes the band to a point.
void AddLathe(MeshBuilder& builder, std::span<const LatheRing> rings, int segments);

// A flat disc at height y facing up (+Y) or down, uvs mapping the disc onto the square 0..1.
void AddDisc(MeshBuilder& builder, float radius, float y, bool facingUp, int segments);

}  // namespace ds
