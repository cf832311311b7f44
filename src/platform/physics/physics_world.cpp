// PhysicsWorld: lifetime, slots, stepping and body state. Events, queries and wheel rigs live in their own files.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/physics/bt_convert.h"
#include "platform/physics/world_impl.h"

namespace ds {
namespace {

// A touching pair must stay apart this long (seconds) before touching again counts as a new collision: a car
// that hits a barrier rebounds a few centimetres on its springs and rolls back into it within about half a second,
// which is still the same crash.
constexpr float kEpisodeGap = 1.0f;

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A rotation of near-zero length is refused as well as non-finite numbers, because Normalized
// divides by that length and would turn it into NaN or infinity.
bool Usable(const Pose& pose) {
  const glm::quat& q = pose.rotation;
  return Finite(pose.position) && Finite(glm::vec3(q.x, q.y, q.z)) && std::isfinite(q.w) && glm::length(q) > 1.0e-6f;
}

Pose Normalized(const Pose& pose) { return {pose.position, glm::normalize(pose.rotation)}; }

void SetError(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
}

}  // namespace

// [SECTION] Impl

PhysicsWorld::Impl::Impl(const PhysicsWorldDef& wanted)
    : def(ValidateWorldDef(wanted).empty() ? wanted : PhysicsWorldDef{}) {
  // From here on def is read instead of wanted, since def holds the defaults when the given
  // definition fails validation.
  world.setGravity(ToBt(def.gravity));
  // Converts the gap to whole steps, rounded up and at least one: with a step of 0.03 s, 1.0 /
  // 0.03 = 33.3 gives 34 steps.
  separationSteps = std::max(1, static_cast<int>(std::ceil(kEpisodeGap / def.fixedStep)));
  // This callback replaces Bullet's own group and mask test, so PairFilter has to check both masks
  // itself.
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  // Static bodies never move on their own; SetPose refreshes their bounds itself.
  world.setForceUpdateAllAabbs(false);
}

// Vehicles go first, while their chassis bodies are still in the world. Disabled bodies are
// skipped in the second loop because SetEnabled has already taken them out.
PhysicsWorld::Impl::~Impl() {
  for (uint32_t i = 0; i < vehicles.size(); ++i) {
    if (vehicles[i].live) DestroyVehicleSlot(i);
  }
  for (uint32_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i].live && bodies[i].enabled) RemoveFromWorld(i);
  }
}

// Resolves a handle to its slot, or null when it is stale. DestroyBody bumps the slot's
// generation, so an id with generation 1 stops matching once the slot has moved on to 2, even if a
// new body lives there.
BodySlot* PhysicsWorld::Impl::Find(BodyId id) {
  if (id.IsNull() || id.index >= bodies.size()) return nullptr;
  BodySlot& slot = bodies[id.index];
  return slot.live && slot.generation == id.generation ? &slot : nullptr;
}

const BodySlot* PhysicsWorld::Impl::Find(BodyId id) const { return const_cast<Impl*>(this)->Find(id); }

VehicleSlot* PhysicsWorld::Impl::Find(VehicleId id) {
  if (id.IsNull() || id.index >= vehicles.size()) return nullptr;
  VehicleSlot& slot = vehicles[id.index];
  return slot.live && slot.generation == id.generation ? &slot : nullptr;
}

const VehicleSlot* PhysicsWorld::Impl::Find(VehicleId id) const { return const_cast<Impl*>(this)->Find(id); }

// Hands out the most recently freed slot before growing the list. A reused slot still holds the
// old body's settings and its bumped generation, so the caller must set the other fields and leave
// the generation alone.
uint32_t PhysicsWorld::Impl::AllocateBody() {
  if (!freeBodies.empty()) {
    const uint32_t index = freeBodies.back();
    freeBodies.pop_back();
    return index;
  }
  bodies.emplace_back();
  return static_cast<uint32_t>(bodies.size() - 1);
}

// Expects a slot that is fully filled in and not yet in the world. Triggers have no rigid body and
// take the plain collision object path.
void PhysicsWorld::Impl::AddToWorld(uint32_t index) {
  BodySlot& slot = bodies[index];
  const int group = static_cast<int>(slot.layer);
  const int mask = static_cast<int>(slot.mask);
  if (btRigidBody* body = slot.Rigid()) {
    world.addRigidBody(body, group, mask);
  } else {
    world.addCollisionObject(slot.object.get(), group, mask);
  }
  // A wheel rig follows its chassis in and out of the world; inWorld keeps the action from being
  // registered twice.
  if (slot.vehicle != kNoSlot && !vehicles[slot.vehicle].inWorld) {
    world.addAction(vehicles[slot.vehicle].vehicle.get());
    vehicles[slot.vehicle].inWorld = true;
  }
}

// Mirror of AddToWorld, called for enabled slots. The wheel rig's action is taken out before the
// chassis it works on.
void PhysicsWorld::Impl::RemoveFromWorld(uint32_t index) {
  BodySlot& slot = bodies[index];
  if (slot.vehicle != kNoSlot && vehicles[slot.vehicle].inWorld) {
    world.removeAction(vehicles[slot.vehicle].vehicle.get());
    vehicles[slot.vehicle].inWorld = false;
  }
  if (btRigidBody* body = slot.Rigid()) {
    world.removeRigidBody(body);
  } else {
    world.removeCollisionObject(slot.object.get());
  }
}

// Wipes a slot from the overlap history, the contact episodes and the undrained events. Matching
// goes by index alone, so this must run before the index is handed out again, or the next body
// there would inherit the old one's history. For index 7, the pair keys (3, 7) and (7, 12) both
// match.
void PhysicsWorld::Impl::Forget(uint32_t index) {
  const auto names = [index](uint64_t key) {
    return static_cast<uint32_t>(key >> 32) == index || static_cast<uint32_t>(key) == index;
  };
  std::erase_if(previousOverlaps, names);
  // episodeKeys and episodeApart are parallel lists, so both lose the same position. Walking
  // backwards means an erase shifts just the entries already visited.
  for (size_t i = episodeKeys.size(); i-- > 0;) {
    if (names(episodeKeys[i])) {
      episodeKeys.erase(episodeKeys.begin() + static_cast<std::ptrdiff_t>(i));
      episodeApart.erase(episodeApart.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  std::erase_if(triggerEvents,
                [index](const TriggerEvent& e) { return e.trigger.index == index || e.other.index == index; });
  std::erase_if(collisionEvents, [index](const CollisionEvent& e) { return e.a.index == index || e.b.index == index; });
}

// Records the velocities that the contact solver is about to change; MakeCollisionEvent later
// needs them to tell how hard two bodies met.
void PhysicsWorld::Impl::SnapshotVelocities() {
  for (BodySlot& slot : bodies) {
    if (!slot.live || !slot.enabled || slot.type != BodyType::Dynamic || slot.trigger) continue;
    const btRigidBody* body = slot.Rigid();
    slot.preStepLinear = body->getLinearVelocity();
    slot.preStepAngular = body->getAngularVelocity();
  }
}

// Zero velocity alone still lets the rotation drift by rounding (Bullet renormalises it every step), so the exact
// pose taken at freeze time is written back after each step.
void PhysicsWorld::Impl::HoldFrozenPoses() {
  for (BodySlot& slot : bodies) {
    // The live test matters because a destroyed slot can keep its frozen flag although its object
    // is gone. Disabled bodies are held too.
    if (!slot.live || !slot.frozen) continue;
    btRigidBody* body = slot.Rigid();
    body->setWorldTransform(slot.heldPose);
    body->setInterpolationWorldTransform(slot.heldPose);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

// [SECTION] Lifetime and stepping

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>(def)) {}

// Defined here rather than in the header because destroying the unique_ptr needs the complete Impl
// type.
PhysicsWorld::~PhysicsWorld() = default;

// The order is fixed: velocities are saved before the solver changes them, frozen bodies are put
// back after it, and events are read last from the contacts this step left behind.
void PhysicsWorld::Step() {
  impl_->SnapshotVelocities();
  // Zero substeps tells Bullet to advance by exactly the time given, in a single step, without
  // accumulating or interpolating a remainder.
  impl_->world.stepSimulation(impl_->def.fixedStep, 0);
  impl_->HoldFrozenPoses();
  impl_->CollectEvents();
}

// Reads the validated definition, so after an invalid one this reports the default step and not
// the value passed in.
float PhysicsWorld::FixedStep() const { return impl_->def.fixedStep; }

glm::vec3 PhysicsWorld::Gravity() const { return impl_->def.gravity; }

// [SECTION] Bodies and triggers

BodyId PhysicsWorld::CreateBody(const BodyDef& def, std::string* error) {
  if (std::string problem = ValidateBodyDef(def); !problem.empty()) {
    SetError(error, std::move(problem));
    return {};
  }
  // Slots are taken after validation, so a rejected definition uses none up.
  Impl& w = *impl_;
  const uint32_t index = w.AllocateBody();
  BodySlot& slot = w.bodies[index];
  // Each setting is written explicitly because the slot may be a reused one that still carries the
  // previous body's values.
  slot.live = true;
  slot.trigger = false;
  slot.enabled = true;
  slot.frozen = false;
  slot.type = def.type;
  slot.layer = def.layer;
  slot.mask = def.mask;
  slot.userData = def.userData;
  slot.vehicle = kNoSlot;
  // Bullet's body keeps a bare pointer to the shape, so the slot owns the shape for as long as the
  // body exists.
  slot.shape = BuildShape(def.shape);

  const bool dynamic = def.type == BodyType::Dynamic;
  // Bullet treats mass 0 as immovable, so static and kinematic bodies ignore def.mass and keep
  // zero inertia.
  const float mass = dynamic ? def.mass : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) slot.shape.root->calculateLocalInertia(mass, inertia);
  // There is no motion state: the pose is read from and written to the body's world transform
  // directly, starting with m_startWorldTransform.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, slot.shape.root.get(), inertia);
  info.m_startWorldTransform = ToBt(Normalized(def.pose));
  info.m_friction = def.friction;
  info.m_restitution = def.restitution;
  info.m_linearDamping = def.linearDamping;
  info.m_angularDamping = def.angularDamping;
  auto body = std::make_unique<btRigidBody>(info);
  if (def.type == BodyType::Kinematic) {
    // Mass 0 marks a body static; a kinematic one must not carry that flag or the pair rules misread it.
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    // SetPose wakes dynamic bodies only, so a kinematic body must not be allowed to fall asleep.
    body->setActivationState(DISABLE_DEACTIVATION);
  }
  // The flag has to be set before AddToWorld, because Bullet gives a dynamic body the world's
  // gravity on adding it unless this flag is present.
  if (!def.useGravity) {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // GatherContacts uses this index to get from a Bullet object in a contact back to its slot.
  body->setUserIndex(static_cast<int>(index));
  slot.object = std::move(body);
  w.AddToWorld(index);
  return w.IdOf(index);
}

// Builds a plain collision object instead of a rigid body, so a trigger has no mass or velocity.
// It shares the slots, ids and generations of bodies, which is why DestroyBody and SetEnabled work
// on both.
BodyId PhysicsWorld::CreateTrigger(const TriggerDef& def, std::string* error) {
  if (std::string problem = ValidateTriggerDef(def); !problem.empty()) {
    SetError(error, std::move(problem));
    return {};
  }
  Impl& w = *impl_;
  const uint32_t index = w.AllocateBody();
  BodySlot& slot = w.bodies[index];
  slot.live = true;
  slot.trigger = true;
  slot.enabled = true;
  slot.frozen = false;
  slot.type = BodyType::Static;
  slot.layer = CollisionLayer::Trigger;
  slot.mask = def.mask;
  slot.userData = def.userData;
  slot.vehicle = kNoSlot;
  slot.shape = BuildShape(def.shape);
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(slot.shape.root.get());
  object->setWorldTransform(ToBt(Normalized(def.pose)));
  // The missing contact response stops the solver from pushing bodies out of the volume, and is
  // also the mark by which PairFilter recognises a trigger.
  object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
  object->setUserIndex(static_cast<int>(index));
  slot.object = std::move(object);
  w.AddToWorld(index);
  return w.IdOf(index);
}

// Takes things apart from the outside in: wheel rig, world membership, history, then the object
// before the shape it points at. The index is released last, when nothing refers to it any more.
void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *impl_;
  BodySlot* slot = w.Find(id);
  if (slot == nullptr) return;
  if (slot->vehicle != kNoSlot) w.DestroyVehicleSlot(slot->vehicle);
  if (slot->enabled) w.RemoveFromWorld(id.index);
  w.Forget(id.index);
  slot->object.reset();
  slot->shape = {};
  slot->live = false;
  // Makes ids still held by callers stale. A counter that wraps round to 0 is moved on to 1.
  if (++slot->generation == 0) slot->generation = 1;
  w.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->Find(id) != nullptr; }

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  BodySlot* slot = impl_->Find(id);
  // Leaving early when nothing changes keeps additions to and removals from the Bullet world
  // balanced.
  if (slot == nullptr || slot->enabled == enabled) return;
  slot->enabled = enabled;
  if (enabled) {
    impl_->AddToWorld(id.index);
  } else {
    impl_->RemoveFromWorld(id.index);
    // This ends contact episodes too, so a touch right after re-enabling counts as a new collision
    // even within the separation gap.
    impl_->Forget(id.index);
  }
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot != nullptr && slot->enabled;
}

uint64_t PhysicsWorld::GetUserData(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  // A result of 0 can also be the stored value; IsValid tells the two cases apart.
  return slot != nullptr ? slot->userData : 0;
}

// [SECTION] Motion

Pose PhysicsWorld::GetPose(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot != nullptr ? ToPose(slot->object->getWorldTransform()) : Pose{};
}

// Also works on triggers and on disabled or frozen bodies. The velocity of a dynamic body is left
// as it was.
bool PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
  BodySlot* slot = impl_->Find(id);
  if (slot == nullptr || !Usable(pose)) return false;
  const btTransform transform = ToBt(Normalized(pose));
  btCollisionObject* object = slot->object.get();
  object->setWorldTransform(transform);
  // A kinematic body keeps its last interpolation pose, so the step derives its velocity from the move.
  if (slot->type != BodyType::Kinematic) object->setInterpolationWorldTransform(transform);
  // Without this, HoldFrozenPoses would pull the body back to its old place after the next step.
  if (slot->frozen) slot->heldPose = transform;
  if (slot->type == BodyType::Dynamic) object->activate(true);
  // The world does not refresh the bounds of inactive objects by itself, so a moved static body or
  // trigger would still be found at its old place. A disabled one gets its bounds when it is added
  // again.
  if (slot->enabled) impl_->world.updateSingleAabb(object);
  return true;
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot != nullptr && !slot->trigger ? ToGlm(slot->Rigid()->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot != nullptr && !slot->trigger ? ToGlm(slot->Rigid()->getAngularVelocity()) : glm::vec3(0.0f);
}

namespace {

// The body a velocity, impulse or force may act on: live, in the world, dynamic and not frozen.
btRigidBody* Movable(BodySlot* slot) {
  // Accepts the null that Find returns for a stale id, so the setters below need one check for
  // every refusal.
  if (slot == nullptr || slot->trigger || !slot->enabled || slot->type != BodyType::Dynamic || slot->frozen) {
    return nullptr;
  }
  return slot->Rigid();
}

}  // namespace

bool PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
  btRigidBody* body = Movable(impl_->Find(id));
  if (body == nullptr || !Finite(velocity)) return false;
  body->setLinearVelocity(ToBt(velocity));
  // Bullet does not move a sleeping body, so without waking it the new velocity would have no
  // effect.
  body->activate(true);
  return true;
}

bool PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
  btRigidBody* body = Movable(impl_->Find(id));
  if (body == nullptr || !Finite(velocity)) return false;
  body->setAngularVelocity(ToBt(velocity));
  body->activate(true);
  return true;
}

bool PhysicsWorld::ApplyImpulse(BodyId id, glm::vec3 impulse) {
  btRigidBody* body = Movable(impl_->Find(id));
  if (body == nullptr || !Finite(impulse)) return false;
  // The velocity changes by impulse / mass: 1000 N s on a 500 kg body adds 2 m/s.
  body->applyCentralImpulse(ToBt(impulse));
  body->activate(true);
  return true;
}

bool PhysicsWorld::ApplyImpulseAt(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
  btRigidBody* body = Movable(impl_->Find(id));
  if (body == nullptr || !Finite(impulse) || !Finite(worldPoint)) return false;
  // Bullet wants the offset from the centre of mass, not a world point. An impulse of (10, 0, 0)
  // applied 1 m above the centre also adds the angular impulse (0, 1, 0) x (10, 0, 0) = (0, 0,
  // -10).
  body->applyImpulse(ToBt(impulse), ToBt(worldPoint) - body->getCenterOfMassPosition());
  body->activate(true);
  return true;
}

bool PhysicsWorld::ApplyForce(BodyId id, glm::vec3 force) {
  btRigidBody* body = Movable(impl_->Find(id));
  if (body == nullptr || !Finite(force)) return false;
  // Forces add up until the next step uses them, so two calls of 100 N act as 200 N.
  body->applyCentralForce(ToBt(force));
  body->activate(true);
  return true;
}

bool PhysicsWorld::ApplyForceAt(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
  btRigidBody* body = Movable(impl_->Find(id));
  if (body == nullptr || !Finite(force) || !Finite(worldPoint)) return false;
  body->applyForce(ToBt(force), ToBt(worldPoint) - body->getCenterOfMassPosition());
  body->activate(true);
  return true;
}

void PhysicsWorld::SetFrozen(BodyId id, bool frozen) {
  BodySlot* slot = impl_->Find(id);
  // The test for an unchanged state matters: releasing a body that is not frozen would otherwise
  // stop it in mid-motion.
  if (slot == nullptr || slot->trigger || slot->type != BodyType::Dynamic || slot->frozen == frozen) return;
  btRigidBody* body = slot->Rigid();
  slot->frozen = frozen;
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  // Drops forces gathered since the last step, so that none of them act on release.
  body->clearForces();
  // Zero factors make gravity, forces, impulses, contacts and wheels move it by exactly nothing.
  const btScalar factor = frozen ? 0 : 1;
  body->setLinearFactor(btVector3(factor, factor, factor));
  body->setAngularFactor(factor);
  if (frozen) {
    // The body type stays Dynamic, so the body still collides; this pose is what HoldFrozenPoses
    // restores.
    slot->heldPose = body->getWorldTransform();
  } else {
    // A body held at rest may have fallen asleep, and would then hang in the air after release.
    body->activate(true);
  }
}

bool PhysicsWorld::IsFrozen(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot != nullptr && slot->frozen;
}

// [SECTION] Events

void PhysicsWorld::DrainTriggerEvents(std::vector<TriggerEvent>& out) {
  // The caller's buffer becomes the world's next event list, so it must be emptied first or old
  // events would come back in the next drain.
  out.clear();
  std::swap(out, impl_->triggerEvents);
}

void PhysicsWorld::DrainCollisionEvents(std::vector<CollisionEvent>& out) {
  out.clear();
  std::swap(out, impl_->collisionEvents);
}

}  // namespace ds
