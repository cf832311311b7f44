#pragma once
// Private: builds the Bullet shape for a validated ShapeDef and owns everything the shape points at.
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/physics/physics_types.h"

namespace ds {

// Members are declared in dependency order, so the root shape is destroyed before what it references.
struct ShapeStorage {
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  std::unique_ptr<btCollisionShape> root;
};

// The definition must have passed validation.
ShapeStorage BuildShape(const ShapeDef& def);

}  // namespace ds
