#pragma once
// The physics world: bodies, trigger volumes, contact events, queries and raycast wheel rigs, on Bullet.
//
// Stepping: one Step() is exactly one fixed step of FixedStep() seconds. Forces applied before a step act for
// that step only. After the step the world diffs the sorted set of (trigger, body) overlaps, taken from the
// step's real contacts, against the previous step's (Enter, Stay every step inside, Exit), and the set of touching
// body pairs against the pairs in a contact episode (one CollisionEvent per episode), and appends the events to
// lists the caller drains.
//
// Handles: every call takes ids and ignores stale or null ones (getters then return zero values, setters false).
// Bad values (NaN, infinity, negative mass...) are rejected with a message or a false return, never passed on.
//
// Deactivation contract: once a body or trigger is disabled or destroyed, no later step reports it, and events
// about it that are still undrained are dropped. There is no Exit for it: a body re-enabled inside a trigger gets a
// fresh Enter. Events already drained are the caller's: re-check IsEnabled before dispatching each one.
//
// [SECTION] Lifetime and stepping
// [SECTION] Bodies and triggers
// [SECTION] Motion
// [SECTION] Events
// [SECTION] Queries
// [SECTION] Raycast wheel rigs
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/physics/physics_types.h"
#include "platform/physics/wheel_rig.h"

namespace ds {

// "" when the definition is usable, otherwise what is wrong with it ("mass must be > 0 for a dynamic body").
std::string ValidateBodyDef(const BodyDef& def);
std::string ValidateTriggerDef(const TriggerDef& def);
std::string ValidateWorldDef(const PhysicsWorldDef& def);

class PhysicsWorld {
 public:
  // [SECTION] Lifetime and stepping

  // An invalid definition falls back to the defaults (see ValidateWorldDef).
  explicit PhysicsWorld(const PhysicsWorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Advances the simulation by one fixed step and records the step's trigger and collision events.
  void Step();
  float FixedStep() const;
  glm::vec3 Gravity() const;

  // [SECTION] Bodies and triggers

  // Creates a body; a null id (and *error set) when the definition is invalid.
  BodyId CreateBody(const BodyDef& def, std::string* error = nullptr);
  // Creates a trigger volume; a null id (and *error set) when the definition is invalid.
  BodyId CreateTrigger(const TriggerDef& def, std::string* error = nullptr);
  // Removes a body or trigger for good (and the wheel rig on it). Stale ids are ignored.
  void DestroyBody(BodyId id);
  // Whether the id names a live body or trigger.
  bool IsValid(BodyId id) const;
  // A disabled body leaves the world (no contacts, no events, no queries) and keeps every setting for later.
  void SetEnabled(BodyId id, bool enabled);
  bool IsEnabled(BodyId id) const;
  uint64_t GetUserData(BodyId id) const;

  // [SECTION] Motion

  Pose GetPose(BodyId id) const;
  // Teleports a body. A kinematic body gets the velocity of the move for the next step, so it pushes what it meets.
  bool SetPose(BodyId id, const Pose& pose);
  glm::vec3 GetLinearVelocity(BodyId id) const;
  glm::vec3 GetAngularVelocity(BodyId id) const;
  bool SetLinearVelocity(BodyId id, glm::vec3 velocity);
  bool SetAngularVelocity(BodyId id, glm::vec3 velocity);
  // Velocities, impulses and forces act on enabled, unfrozen dynamic bodies only (false otherwise).
  // Impulses change the velocity at once; forces act during the next step.
  bool ApplyImpulse(BodyId id, glm::vec3 impulse);
  bool ApplyImpulseAt(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint);
  bool ApplyForce(BodyId id, glm::vec3 force);
  bool ApplyForceAt(BodyId id, glm::vec3 force, glm::vec3 worldPoint);
  // Frozen: velocities zeroed and the pose held exactly, deaf to gravity, impulses, forces and wheels, an
  // immovable obstacle for others. Unfreezing ("release") lets it move on from the held pose at rest.
  void SetFrozen(BodyId id, bool frozen);
  bool IsFrozen(BodyId id) const;

  // [SECTION] Events

  // Moves the events recorded since the last call into `out` (cleared first). Swaps buffers: no allocation
  // once both have grown to the usual size.
  void DrainTriggerEvents(std::vector<TriggerEvent>& out);
  void DrainCollisionEvents(std::vector<CollisionEvent>& out);

  // [SECTION] Queries

  // Closest hit along the segment; triggers are skipped unless the filter's mask asks for them.
  QueryHit Raycast(glm::vec3 from, glm::vec3 to, const QueryFilter& filter = {}) const;
  // Closest hit of a sphere swept along the segment (cameras use it to stay out of walls).
  QueryHit CastSphere(glm::vec3 from, glm::vec3 to, float radius, const QueryFilter& filter = {}) const;
  // Closest hit of an upright capsule (centre moving from -> to) swept along the segment.
  QueryHit CastCapsule(glm::vec3 from, glm::vec3 to, float radius, float height, const QueryFilter& filter = {}) const;

  // [SECTION] Raycast wheel rigs

  // Attaches suspension-ray wheels to a dynamic chassis body; a null id (and *error) when the input is invalid.
  VehicleId CreateVehicle(BodyId chassis, std::span<const WheelRig> wheels, std::string* error = nullptr);
  void DestroyVehicle(VehicleId id);
  bool IsValid(VehicleId id) const;
  // Sets what a wheel does during the next steps; false for a bad wheel index or non-finite values.
  bool SetWheelControl(VehicleId id, int wheel, const WheelControl& control);
  WheelState GetWheelState(VehicleId id, int wheel) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ds
