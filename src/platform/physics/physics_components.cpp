// The physics components: what they ask the PhysicsSystem for, and their shapes.
#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/mesh/mesh_registry.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"

namespace ds {
namespace {

// Null when the component's world has no PhysicsSystem. Each caller in these components tests for
// that, so they then skip the physics work.
PhysicsSystem* SystemOf(const Component& c) { return c.world().GetSystem<PhysicsSystem>(); }

float Largest(Vec2 v) { return std::max(v.x, v.y); }

}  // namespace

// ---- Rigidbody ------------------------------------------------------------------------------------------------------

DS_DEFINE_COMPONENT(Rigidbody)
void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) {
  // The frozen field reaches frozen_ directly, while FreezeAll and RemoveAllConstraints also pass
  // the state on to the body.
  c.Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("friction", &Rigidbody::friction)
      .Field("restitution", &Rigidbody::restitution)
      .Field("linearDamping", &Rigidbody::linearDamping)
      .Field("angularDamping", &Rigidbody::angularDamping)
      .Field("frozen", [](Rigidbody& r) -> bool& { return r.frozen_; })
      .Method("FreezeAll", &Rigidbody::FreezeAll)
      .Method("RemoveAllConstraints", &Rigidbody::RemoveAllConstraints)
      .Method("SetVelocity", &Rigidbody::SetVelocity)
      .Method("AddImpulse", &Rigidbody::AddImpulse);
}

PhysicsWorld* Rigidbody::Physics() const {
  PhysicsSystem* s = SystemOf(*this);
  return s ? &s->physics() : nullptr;
}

// An adopted body wins over the one the system keeps for this component. With neither an adopted
// body nor a system the id is null.
BodyId Rigidbody::body() const {
  if (!adopted_.IsNull()) return adopted_;
  PhysicsSystem* s = SystemOf(*this);
  return s ? s->BodyFor(*this) : BodyId{};
}

void Rigidbody::FreezeAll() {
  // The flag is stored even when there is no physics to tell, so AdoptBody can apply it to a body
  // that arrives later.
  frozen_ = true;
  if (PhysicsWorld* p = Physics()) p->SetFrozen(body(), true);
}

void Rigidbody::RemoveAllConstraints() {
  frozen_ = false;
  if (PhysicsWorld* p = Physics()) p->SetFrozen(body(), false);
}

bool Rigidbody::isFrozen() const { return frozen_; }

// Reads as standing still when the world has no physics system.
Vec3 Rigidbody::velocity() const {
  PhysicsWorld* p = Physics();
  return p ? p->GetLinearVelocity(body()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (PhysicsWorld* p = Physics()) p->SetLinearVelocity(body(), v);
}

void Rigidbody::AddImpulse(Vec3 impulse) {
  if (PhysicsWorld* p = Physics()) p->ApplyImpulse(body(), impulse);
}

// Takes over a body made elsewhere in place of the system's own. The three members are stored
// before the system is looked up, so body() returns the chassis even without one. A null chassis
// ends the adoption: body() goes back to asking the system, and the object is still marked as
// changed.
void Rigidbody::AdoptBody(BodyId chassis, Pose bodyFromObject, std::function<void(const Pose&)> teleport) {
  adopted_ = chassis;
  adoptedOffset_ = bodyFromObject;
  teleport_ = std::move(teleport);
  PhysicsSystem* s = SystemOf(*this);
  if (!s) return;
  if (!chassis.IsNull()) {
    s->physics().SetFrozen(chassis, frozen_);
    s->physics().SetEnabled(chassis, false);  // joins the world through this rigidbody at the next step
  }
  s->MarkChanged(gameObject());
}

// Moves the adopted body to a new pose, given for the body and not for the object. A teleport
// callback replaces the plain SetPose entirely, so it must place the chassis itself along with
// whatever moves with it.
void Rigidbody::Teleported(const Pose& bodyPose) {
  if (teleport_) {
    teleport_(bodyPose);
  } else if (PhysicsWorld* p = Physics()) {
    p->SetPose(adopted_, bodyPose);
  }
}

void Rigidbody::OnEnable() {
  if (PhysicsSystem* s = SystemOf(*this)) s->MarkChanged(gameObject());
}

void Rigidbody::OnDisable() {
  if (PhysicsSystem* s = SystemOf(*this)) s->Deactivate(*this);
}

void Rigidbody::OnDestroy() {
  if (PhysicsSystem* s = SystemOf(*this)) s->Forget(*this);
}

// ---- Colliders ------------------------------------------------------------------------------------------------------

void ColliderComponent::OnEnable() {
  // Marks the whole object, as Rigidbody::OnEnable does, while disabling and destroying name the
  // single component.
  if (PhysicsSystem* s = SystemOf(*this)) s->MarkChanged(gameObject());
}

void ColliderComponent::OnDisable() {
  if (PhysicsSystem* s = SystemOf(*this)) s->Deactivate(*this);
}

void ColliderComponent::OnDestroy() {
  if (PhysicsSystem* s = SystemOf(*this)) s->Forget(*this);
}

DS_DEFINE_COMPONENT(BoxCollider)
void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
  c.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size).Field("isTrigger", &BoxCollider::isTrigger);
}

ShapeDef BoxCollider::Shape(Vec3 scale) const {
  ShapeDef s;
  s.type = ShapeType::Box;
  // The size is a full edge length, the shape wants halves: size (2, -4, 6) at scale 1 gives (1,
  // 2, 3). The center is not part of the shape.
  s.halfExtents = glm::abs(size) * scale * 0.5f;
  return s;
}

DS_DEFINE_COMPONENT(SphereCollider)
void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
  c.Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius)
      .Field("isTrigger", &SphereCollider::isTrigger);
}

ShapeDef SphereCollider::Shape(Vec3 scale) const {
  ShapeDef s;
  s.type = ShapeType::Sphere;
  // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3) becomes
  // 1.5 and encloses the stretched form.
  s.radius = radius * std::max(scale.y, Largest({scale.x, scale.z}));
  return s;
}

DS_DEFINE_COMPONENT(CapsuleCollider)
void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
  c.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("isTrigger", &CapsuleCollider::isTrigger);
}

ShapeDef CapsuleCollider::Shape(Vec3 scale) const {
  ShapeDef s;
  s.type = ShapeType::Capsule;
  // The capsule stands along Y, so only x and z widen it, and the larger of them keeps it round.
  s.radius = radius * Largest({scale.x, scale.z});
  // The collider's height includes both caps. Height 2 with radius 0.5 leaves 1; at scale (2, 1,
  // 1) the radius grows to 1 and leaves 0, a sphere. The clamp stops a wide, short capsule from
  // going negative, which ValidateShape refuses.
  s.height = std::max(0.0f, height * scale.y - 2.0f * s.radius);  // between the hemisphere centres
  return s;
}

// Only the mesh is exposed, with no center or isTrigger as on the other colliders;
// ValidateTriggerDef takes no triangle meshes.
DS_DEFINE_COMPONENT(MeshCollider)
void MeshCollider::Describe(ClassBuilder<MeshCollider>& c) { c.Field("mesh", &MeshCollider::mesh); }

ShapeDef MeshCollider::Shape(Vec3 scale) const {
  ShapeDef s;
  s.type = ShapeType::TriangleMesh;
  const std::string_view name = mesh.name.str();
  // The shape returned here has no points, which ValidateMesh rejects.
  if (!HasMesh(name)) return s;  // Problem() names it
  const MeshData& data = GetMesh(name);
  s.points.reserve(data.vertices.size());
  // The scale is baked into the copied vertices, so a new scale needs a new shape. The indices
  // stay valid because the vertex order is kept.
  for (const MeshVertex& v : data.vertices) s.points.push_back(v.position * scale);
  s.indices = data.indices;
  return s;
}

// Empty when the mesh is registered, like the Validate functions' results.
std::string MeshCollider::Problem() const {
  return HasMesh(mesh.name.str()) ? std::string() : "no mesh named '" + std::string(mesh.name.str()) + "'";
}

void RegisterPhysicsClasses() {
  // A component class added above must also be listed here to be registered by this call.
  for (const ClassInfo* c : {&Rigidbody::StaticClass(), &BoxCollider::StaticClass(), &SphereCollider::StaticClass(),
                             &CapsuleCollider::StaticClass(), &MeshCollider::StaticClass()})
    RegisterClass(*c);
}

}  // namespace ds
