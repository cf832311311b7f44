#pragma once
// The walker's capsule, moved by sweeps rather than forces: gravity, stairs up to a step height, a slope limit, and
// no tunnelling at any speed (every move is a swept test). It owns a kinematic capsule body on the Walker layer, so
// triggers see it and dynamic bodies are pushed by it. Destroy it before its world.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/physics/physics_world.h"

namespace ds {

struct CapsuleMoverDef {
  glm::vec3 feet{0.0f};  // world position of the bottom of the capsule
  float radius = 0.3f;
  float height = 1.8f;  // feet to top, at least twice the radius
  float stepHeight = 0.35f;
  float slopeLimitDegrees = 45.0f;  // steeper ground is a wall
  float skinWidth = 0.02f;          // gap kept to surfaces so sweeps never start inside them
  uint32_t mask = CollisionLayer::Solid & ~CollisionLayer::Walker;  // what blocks it; triggers never do
  uint64_t userData = 0;
};

// "" when the definition is usable, otherwise what is wrong with it.
std::string ValidateCapsuleMoverDef(const CapsuleMoverDef& def);

class CapsuleMover {
 public:
  // A mover standing at def.feet; null (and *error set) when the definition is invalid.
  static std::unique_ptr<CapsuleMover> Create(PhysicsWorld& world, const CapsuleMoverDef& def,
                                              std::string* error = nullptr);
  ~CapsuleMover();
  CapsuleMover(const CapsuleMover&) = delete;
  CapsuleMover& operator=(const CapsuleMover&) = delete;

  // Walks with `velocity` (m/s; y adds to the fall speed) for `dt` seconds, applying gravity itself.
  // Non-finite input or dt <= 0 moves nothing.
  void Move(glm::vec3 velocity, float dt);
  // Puts the feet at `feet` with no fall speed.
  void Teleport(glm::vec3 feet);
  // Standing on walkable ground after the last move.
  bool IsGrounded() const { return grounded_; }
  glm::vec3 Feet() const;
  BodyId Body() const { return body_; }

 private:
  struct Attempt;
  CapsuleMover(PhysicsWorld& world, const CapsuleMoverDef& def, BodyId body);
  Attempt TryMove(glm::vec3 horizontal, float vertical, bool stepUp) const;
  glm::vec3 Slide(glm::vec3 centre, glm::vec3 motion, bool wallsOnly) const;
  bool WalkableBeyond(glm::vec3 contact, glm::vec3 centre) const;
  QueryHit Sweep(glm::vec3 from, glm::vec3 to) const;
  bool Walkable(glm::vec3 normal) const { return normal.y >= minGroundNormalY_; }

  PhysicsWorld& world_;
  CapsuleMoverDef def_;
  BodyId body_;
  float cylinder_;  // capsule height between the hemisphere centres
  float minGroundNormalY_;
  glm::vec3 centre_;
  float fallSpeed_ = 0.0f;  // m/s, negative downwards
  bool grounded_ = false;
};

}  // namespace ds
