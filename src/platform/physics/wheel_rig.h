#pragma once
// The raycast wheel rig the physics layer attaches to a chassis body: each wheel is a suspension ray, not a body.
// Chassis frame: +X right, +Y up, -Z forward. The vehicle layer decides the forces; this layer only applies them.
#include <glm/vec3.hpp>

namespace ds {

struct WheelRig {
  glm::vec3 connection{0.0f};  // suspension top in the chassis frame (relative to the centre of mass)
  float radius = 0.3f;
  float restLength = 0.25f;           // suspension length at which the spring pushes nothing
  float travel = 0.2f;                // how far the suspension may compress below its rest length
  float stiffness = 40.0f;            // spring force per metre of compression per kg of chassis
  float dampingCompression = 3.0f;    // damper per kg of chassis while compressing
  float dampingRelaxation = 4.5f;     // ... while extending
  float grip = 1.3f;                  // tyre friction coefficient
  float rollInfluence = 0.2f;         // 0 applies side forces at the centre of mass height (no roll), 1 at the ground
  float maxSuspensionForce = 1.0e5f;  // N
  bool front = false;
};

// What the vehicle layer sets before each step, per wheel. Brake wins over drive on the same wheel.
struct WheelControl {
  float driveForce = 0.0f;  // N along the wheel's forward direction; negative drives backwards
  float brakeForce = 0.0f;  // N, the most the brake may resist rolling with (>= 0)
  float steerAngle = 0.0f;  // radians, positive turns left (about +Y)
  float grip = -1.0f;       // friction coefficient for this step; negative keeps the rig's own
};

// A wheel after the last step.
struct WheelState {
  bool inContact = false;
  glm::vec3 hub{0.0f};            // world position of the wheel centre
  glm::vec3 contactPoint{0.0f};   // world, meaningful when inContact
  glm::vec3 contactNormal{0.0f};  // world
  float suspensionLength = 0.0f;  // current, metres
  float suspensionForce = 0.0f;   // N
  float skid = 1.0f;              // 1 while gripping, towards 0 while sliding
};

}  // namespace ds
