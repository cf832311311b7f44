/*
 * Turns a shape definition into a Bullet shape together with the memory that shape refers to.
 * BuildShape picks the builder by type and returns one ShapeStorage, whose root is the shape to
 * use. Bullet keeps bare pointers to mesh arrays and compound children, so the storage has to
 * outlive whatever uses the root.
 */
#include "platform/physics/shape_factory.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/physics/bt_convert.h"

namespace ds {
namespace {

// Bullet keeps a box's collision margin inside its extents; a margin larger than a thin box would turn it inside out.
std::unique_ptr<btCollisionShape> MakeBox(glm::vec3 halfExtents) {
  auto box = std::make_unique<btBoxShape>(ToBt(halfExtents));
  const float thinnest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  // With a thinnest half extent of 0.02 the limit is 0.01, so a margin of 0.04 would be cut to
  // 0.01.
  if (box->getMargin() > 0.5f * thinnest) box->setMargin(0.5f * thinnest);
  return box;
}

void BuildTriangleMesh(const ShapeDef& def, ShapeStorage& out) {
  out.meshVertices.reserve(def.points.size() * 3);
  for (const glm::vec3& p : def.points) out.meshVertices.insert(out.meshVertices.end(), {p.x, p.y, p.z});
  out.meshIndices.assign(def.indices.begin(), def.indices.end());
  // Takes pointers into both vectors, so they must be complete by now and not grow later. Four
  // points and six indices give 12 scalars and two triangles.
  out.mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(def.points.size()), out.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  out.root = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
}

}  // namespace

ShapeStorage BuildShape(const ShapeDef& def) {
  ShapeStorage out;
  switch (def.type) {
    case ShapeType::Box: out.root = MakeBox(def.halfExtents); break;
    case ShapeType::Sphere: out.root = std::make_unique<btSphereShape>(def.radius); break;
    // Bullet's height excludes the caps: radius 0.5 and height 1 stand 2 tall along Y.
    case ShapeType::Capsule: out.root = std::make_unique<btCapsuleShape>(def.radius, def.height); break;
    case ShapeType::ConvexHull: {
      auto hull = std::make_unique<btConvexHullShape>();
      // Passing false delays the bounds, which are then computed once after the last point.
      for (const glm::vec3& p : def.points) hull->addPoint(ToBt(p), false);
      hull->recalcLocalAabb();
      out.root = std::move(hull);
      break;
    }
    case ShapeType::TriangleMesh: BuildTriangleMesh(def, out); break;
    case ShapeType::Compound: {
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(def.boxes.size()));
      for (const BoxPart& part : def.boxes) {
        out.parts.push_back(MakeBox(part.halfExtents));
        compound->addChildShape(ToBt(part.pose), out.parts.back().get());
      }
      out.root = std::move(compound);
      break;
    }
  }
  return out;
}

}  // namespace ds
