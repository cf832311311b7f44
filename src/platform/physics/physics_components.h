#pragma once
// Physics as components: rigid bodies and colliders on scene objects, stepped by the PhysicsSystem in the world's
// fixed step. Game code sees only these types; PhysicsWorld stays behind them.
//
// - A collider on an object without a Rigidbody (on the same object) is static, placed at the object's world
//   transform (object scale scales the collider). A collider with `isTrigger` is a trigger volume.
// - Moving an object's transform from game code (SetPositionAndRotation) teleports its body at the next fixed step.
// - Dynamic bodies write their pose back to the object's transform after each step.
// - Triggers call OnTriggerEnter / OnTriggerStay (every step while inside) / OnTriggerExit on the components of the
//   trigger's object, with the object that owns the other body. Collision-enter calls OnCollisionEnter on both
//   objects' components with the other object and the impact speed, once per contact episode.
// - A disabled or destroyed collider or body leaves the world at once and produces no later callbacks.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace ds {

class PhysicsWorld;

class PhysicsSystem final : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsWorld& physics();
  void FixedStep(double dt) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Rigidbody : public Component {
  DS_COMPONENT(Rigidbody)
 public:
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float friction = 0.6f;
  float restitution = 0.1f;
  float linearDamping = 0.05f;
  float angularDamping = 0.05f;

  // Freezes the body on all axes: velocities zeroed, the pose held exactly, deaf to gravity, impulses and engine.
  void FreezeAll();
  // Removes all constraints: the body moves on from its held pose.
  void RemoveAllConstraints();
  bool isFrozen() const;
  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  void AddImpulse(Vec3 impulse);
};

class BoxCollider : public Component {
  DS_COMPONENT(BoxCollider)
 public:
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  bool isTrigger = false;
};

class SphereCollider : public Component {
  DS_COMPONENT(SphereCollider)
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;
  bool isTrigger = false;
};

class CapsuleCollider : public Component {
  DS_COMPONENT(CapsuleCollider)
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;  // total, along Y
  bool isTrigger = false;
};

// A static triangle mesh (roads, kerbs, ramps) from the mesh library.
class MeshCollider : public Component {
  DS_COMPONENT(MeshCollider)
 public:
  MeshRef mesh;
};

void RegisterPhysicsClasses();

}  // namespace ds
