// Validation of body, trigger and world definitions: every number is checked once, here, before Bullet sees it.
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "platform/physics/physics_world.h"

namespace ds {
namespace {

constexpr float kMinSize = 1.0e-3f;  // metres; smaller shapes make Bullet's margins and solver misbehave

bool Finite(float v) { return std::isfinite(v); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const glm::quat& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
// Stricter than above zero: each component must reach kMinSize, so a box 0.0005 thick on one axis
// fails.
bool Positive(glm::vec3 v) { return Finite(v) && v.x >= kMinSize && v.y >= kMinSize && v.z >= kMinSize; }

// An empty string means the pose is usable. The caller's field prefix makes nested errors precise,
// such as shape.boxes[2].pose.rotation.
std::string ValidatePose(const Pose& pose, const std::string& field) {
  if (!Finite(pose.position)) return field + ".position must be finite";
  // Unit length is not required, only a length that gives a direction: a quaternion of length 2
  // passes. The finite test comes first because a NaN length would slip past the comparison.
  if (!Finite(pose.rotation) || glm::length(pose.rotation) < 1.0e-6f) {
    return field + ".rotation must be a finite, non-zero quaternion";
  }
  return {};
}

std::string ValidateMesh(const ShapeDef& shape) {
  if (shape.points.size() < 3) return "shape.points needs at least 3 vertices for a triangle mesh";
  // Keeps three times the vertex count within int; with a 32-bit int the limit is 715827882
  // vertices.
  if (shape.points.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 3)) {
    return "shape.points has too many vertices";
  }
  // Zero is itself a multiple of 3, so an empty list needs its own test.
  if (shape.indices.empty() || shape.indices.size() % 3 != 0) {
    return "shape.indices must hold whole triangles (a non-zero multiple of 3)";
  }
  for (size_t i = 0; i < shape.points.size(); ++i) {
    if (!Finite(shape.points[i])) return "shape.points[" + std::to_string(i) + "] must be finite";
  }
  for (size_t i = 0; i < shape.indices.size(); ++i) {
    // Indices count from zero: with 3 points, 2 is the last one accepted.
    if (shape.indices[i] >= shape.points.size()) {
      return "shape.indices[" + std::to_string(i) + "] is past the last vertex";
    }
  }
  return {};
}

// Reads only the fields that the shape's type uses, so leftovers in the others are ignored. The
// first problem found is the one returned.
std::string ValidateShape(const ShapeDef& shape) {
  switch (shape.type) {
    case ShapeType::Box:
      if (!Positive(shape.halfExtents)) return "shape.halfExtents must be finite and >= 0.001";
      return {};
    case ShapeType::Sphere:
      if (!Finite(shape.radius) || shape.radius < kMinSize) return "shape.radius must be finite and >= 0.001";
      return {};
    case ShapeType::Capsule:
      if (!Finite(shape.radius) || shape.radius < kMinSize) return "shape.radius must be finite and >= 0.001";
      // Zero is allowed here, unlike the radius: the height spans only the hemisphere centres, so
      // 0 leaves a sphere.
      if (!Finite(shape.height) || shape.height < 0.0f) return "shape.height must be finite and >= 0";
      return {};
    case ShapeType::ConvexHull:
      if (shape.points.size() < 4) return "shape.points needs at least 4 points for a convex hull";
      for (size_t i = 0; i < shape.points.size(); ++i) {
        if (!Finite(shape.points[i])) return "shape.points[" + std::to_string(i) + "] must be finite";
      }
      return {};
    case ShapeType::TriangleMesh: return ValidateMesh(shape);
    case ShapeType::Compound:
      if (shape.boxes.empty()) return "shape.boxes needs at least one box";
      for (size_t i = 0; i < shape.boxes.size(); ++i) {
        const std::string field = "shape.boxes[" + std::to_string(i) + "]";
        if (!Positive(shape.boxes[i].halfExtents)) return field + ".halfExtents must be finite and >= 0.001";
        if (std::string e = ValidatePose(shape.boxes[i].pose, field + ".pose"); !e.empty()) return e;
      }
      return {};
  }
  // Reached only when the type holds a value outside the enumerators above, for example after a
  // cast from an integer.
  return "shape.type is unknown";
}

std::string ValidateUnit(float v, const char* field) {
  // Both ends are allowed. The range tests alone would let NaN through, since each comparison with
  // it is false.
  if (!Finite(v) || v < 0.0f || v > 1.0f) return std::string(field) + " must be between 0 and 1";
  return {};
}

}  // namespace

std::string ValidateBodyDef(const BodyDef& def) {
  if (def.type != BodyType::Static && def.type != BodyType::Kinematic && def.type != BodyType::Dynamic) {
    return "type is unknown";
  }
  if (std::string e = ValidateShape(def.shape); !e.empty()) return e;
  // Runs after the shape check, so a broken mesh on a moving body is reported for its mesh data
  // first.
  if (def.shape.type == ShapeType::TriangleMesh && def.type != BodyType::Static) {
    return "a triangle mesh shape needs a static body";
  }
  if (!Finite(def.mass) || def.mass < 0.0f) return "mass must be finite and >= 0";
  // Zero mass is accepted for static and kinematic bodies; a negative one was already refused
  // above for every type.
  if (def.type == BodyType::Dynamic && def.mass <= 0.0f) return "mass must be > 0 for a dynamic body";
  if (!Finite(def.friction) || def.friction < 0.0f) return "friction must be finite and >= 0";
  if (std::string e = ValidateUnit(def.restitution, "restitution"); !e.empty()) return e;
  if (std::string e = ValidateUnit(def.linearDamping, "linearDamping"); !e.empty()) return e;
  if (std::string e = ValidateUnit(def.angularDamping, "angularDamping"); !e.empty()) return e;
  if (std::string e = ValidatePose(def.pose, "pose"); !e.empty()) return e;
  // A popcount of 1 rules out both no layer and several: 0b0110 counts 2 and fails. The other
  // tests refuse a single bit outside the known layers, and the trigger bit.
  if (std::popcount(def.layer) != 1 || (def.layer & CollisionLayer::All) == 0 || def.layer == CollisionLayer::Trigger) {
    return "layer must be exactly one non-trigger layer bit";
  }
  // Unlike the layer, a mask may combine several bits or be 0.
  if ((def.mask & ~CollisionLayer::All) != 0) return "mask has bits outside the known layers";
  return {};
}

std::string ValidateTriggerDef(const TriggerDef& def) {
  const ShapeType type = def.shape.type;
  // Tested before the shape's own fields, so a convex hull gets this message even when its points
  // are also bad.
  if (type != ShapeType::Box && type != ShapeType::Sphere && type != ShapeType::Capsule) {
    return "shape.type must be a box, a sphere or a capsule for a trigger";
  }
  if (std::string e = ValidateShape(def.shape); !e.empty()) return e;
  if (std::string e = ValidatePose(def.pose, "pose"); !e.empty()) return e;
  if ((def.mask & ~CollisionLayer::All) != 0) return "mask has bits outside the known layers";
  return {};
}

std::string ValidateWorldDef(const PhysicsWorldDef& def) {
  if (!Finite(def.gravity)) return "gravity must be finite";
  // Zero is refused because time would not advance; 1/60 passes and 0.2 does not.
  if (!Finite(def.fixedStep) || def.fixedStep <= 0.0f || def.fixedStep > 0.1f) {
    return "fixedStep must be > 0 and <= 0.1 seconds";
  }
  return {};
}

}  // namespace ds
