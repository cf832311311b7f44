#pragma once
// Physics as components: rigid bodies and colliders on scene objects, stepped by the PhysicsSystem in the world's
// fixed step. Game code sees only these types; PhysicsWorld stays behind them.
//
// - A collider on an object without a Rigidbody (on the same object) is static, placed at the object's world
//   transform (object scale scales the collider). A collider with `isTrigger` is a trigger volume.
// - A Rigidbody makes one dynamic (or kinematic) body from the first solid collider on its object; trigger
//   colliders beside it stay separate trigger volumes. Collider fields are read when the body is made.
// - Moving an object's transform from game code (SetPositionAndRotation) teleports its body at the next fixed step;
//   a teleported dynamic body comes to rest where it was put.
// - Dynamic bodies write their pose back to the object's transform after each step.
// - Triggers call OnTriggerEnter / OnTriggerStay (every step while inside) / OnTriggerExit on the components of the
//   trigger's object, with the object that owns the other body. Collision-enter calls OnCollisionEnter on both
//   objects' components with the other object and the impact speed, once per contact episode.
// - A disabled or destroyed collider or body leaves the world at once and produces no later callbacks. Bodies are
//   made at the first fixed step after their component is enabled on an active object, so objects that stay hidden
//   cost nothing; a hidden object's body is kept out of the world until it is shown again.
//
// Collision layers: cars on Vehicle, level geometry on Static, other bodies on Default, the walker on Walker; trigger
// volumes report every solid layer and never each other.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/physics/physics_types.h"

namespace ds {

class PhysicsWorld;

// Something that sets controls for the coming physics step (the car), called after teleports, before each step.
class PhysicsStepper {
 public:
  virtual void PrePhysicsStep() = 0;

 protected:
  ~PhysicsStepper() = default;
};

class PhysicsSystem final : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsWorld& physics();
  const PhysicsWorld& physics() const;
  // Makes pending bodies, teleports moved objects, runs the steppers, steps once, writes dynamic poses back and
  // delivers the step's trigger and collision callbacks.
  void FixedStep(double dt) override;
  void SceneSwitched(int index) override;

  // ---- Drawing between steps ----
  // The world clock's Time::fixedStepAlpha: how far it is from the last step towards the next, 0..1.
  float interpolationAlpha() const;
  // The world matrix of a dynamic body's object at `alpha` between its last two steps (scale from the transform);
  // children follow it by their local matrices. False for objects without a dynamic body: draw their transform.
  bool InterpolatedMatrix(const GameObject& object, float alpha, Mat4& out) const;

  // The body of an object: its rigidbody's, else its first collider's; null when it has none in the world.
  BodyId BodyOf(const GameObject& object) const;
  // The body a collider or rigidbody made (also while it is out of the world, hidden); null before it is made.
  BodyId BodyFor(const Component& component) const;
  // The object that owns a body (body user data); nullptr when gone.
  static GameObject* ObjectOfBody(uint64_t userData);
  static uint64_t UserDataOf(const GameObject& object);

  // ---- Used by the physics components ----
  // The object's bodies are brought up to date at the next step.
  void MarkChanged(const GameObject& object);
  // The component was disabled: its body leaves the world now.
  void Deactivate(const Component& component);
  // The component is being destroyed: its body goes for good.
  void Forget(const Component& component);
  // `stepper` is a component that is also a PhysicsStepper; it is called while it is active and enabled.
  void AddStepper(const Component& stepper);
  void RemoveStepper(const Component& stepper);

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

  // The body this rigidbody fronts; null before its first step in the world.
  BodyId body() const;
  // A vehicle hands its chassis over: the rigidbody then fronts that body instead of making one from a collider.
  // `bodyFromObject` is the body's pose in the object's frame; `teleport` moves the owner when game code moves
  // the object (it must put the body at the pose it is given). A null body hands it back.
  void AdoptBody(BodyId chassis, Pose bodyFromObject, std::function<void(const Pose&)> teleport);
  BodyId adoptedBody() const { return adopted_; }
  const Pose& adoptedOffset() const { return adoptedOffset_; }
  void Teleported(const Pose& bodyPose);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  PhysicsWorld* Physics() const;
  bool frozen_ = false;
  BodyId adopted_;
  Pose adoptedOffset_;
  std::function<void(const Pose&)> teleport_;
};

// What every collider shares: it makes a body (or a trigger) from its shape.
class ColliderComponent : public Component {
 public:
  virtual bool trigger() const = 0;
  // The shape at the object's world scale, and its centre in the object's (unscaled) frame.
  virtual ShapeDef Shape(Vec3 scale) const = 0;
  virtual Vec3 Centre(Vec3 scale) const = 0;
  // What stops the shape from being made, for the error line; "" when nothing does.
  virtual std::string Problem() const { return {}; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class BoxCollider : public ColliderComponent {
  DS_COMPONENT(BoxCollider)
 public:
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  bool isTrigger = false;

  bool trigger() const override { return isTrigger; }
  ShapeDef Shape(Vec3 scale) const override;
  Vec3 Centre(Vec3 scale) const override { return center * scale; }
};

class SphereCollider : public ColliderComponent {
  DS_COMPONENT(SphereCollider)
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;
  bool isTrigger = false;

  bool trigger() const override { return isTrigger; }
  ShapeDef Shape(Vec3 scale) const override;
  Vec3 Centre(Vec3 scale) const override { return center * scale; }
};

class CapsuleCollider : public ColliderComponent {
  DS_COMPONENT(CapsuleCollider)
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;  // total, along Y
  bool isTrigger = false;

  bool trigger() const override { return isTrigger; }
  ShapeDef Shape(Vec3 scale) const override;
  Vec3 Centre(Vec3 scale) const override { return center * scale; }
};

// A static triangle mesh (roads, kerbs, ramps) from the mesh library.
class MeshCollider : public ColliderComponent {
  DS_COMPONENT(MeshCollider)
 public:
  MeshRef mesh;

  bool trigger() const override { return false; }
  ShapeDef Shape(Vec3 scale) const override;
  Vec3 Centre(Vec3) const override { return Vec3(0.0f); }
  std::string Problem() const override;
};

void RegisterPhysicsClasses();

}  // namespace ds
