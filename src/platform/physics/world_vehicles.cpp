// Raycast wheel rigs: btRaycastVehicle on a chassis body, with forces set per wheel from outside each step.
#include <cmath>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bt_convert.h"
#include "platform/physics/world_impl.h"

namespace ds {
namespace {

// The limit is also spelled out in CreateVehicle's error text, so change both together.
constexpr int kMaxWheels = 8;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

// Returns the first problem found, or an empty string for a usable wheel. Finiteness is tested
// first in each condition because NaN would pass the range comparisons. A radius of 0.01 on the
// third wheel yields "wheels[2].radius must be finite and >= 0.05".
std::string ValidateWheel(const WheelRig& w, int index) {
  const std::string field = "wheels[" + std::to_string(index) + "].";
  if (!Finite(w.connection)) return field + "connection must be finite";
  if (!Finite(w.radius) || w.radius < 0.05f) return field + "radius must be finite and >= 0.05";
  if (!Finite(w.restLength) || w.restLength < 0.0f) return field + "restLength must be finite and >= 0";
  if (!Finite(w.travel) || w.travel < 0.0f) return field + "travel must be finite and >= 0";
  if (!Finite(w.stiffness) || w.stiffness <= 0.0f) return field + "stiffness must be finite and > 0";
  if (!Finite(w.dampingCompression) || w.dampingCompression < 0.0f) return field + "dampingCompression must be >= 0";
  if (!Finite(w.dampingRelaxation) || w.dampingRelaxation < 0.0f) return field + "dampingRelaxation must be >= 0";
  if (!Finite(w.grip) || w.grip < 0.0f) return field + "grip must be finite and >= 0";
  // Bullet scales the height at which side forces act by this factor: 0 keeps cornering from
  // rolling the chassis, 1 applies the full lever arm.
  if (!Finite(w.rollInfluence) || w.rollInfluence < 0.0f || w.rollInfluence > 1.0f) {
    return field + "rollInfluence must be between 0 and 1";
  }
  if (!Finite(w.maxSuspensionForce) || w.maxSuspensionForce <= 0.0f) return field + "maxSuspensionForce must be > 0";
  return {};
}

struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback {
  WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* c, int m)
      : ClosestRayResultCallback(from, to), chassis(c), mask(m) {
    // Bullet's default ray-versus-convex test drifts by centimetres on large boxes, which makes wheels hop.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  // The contact response test is what excludes triggers. Only the hit object's group is compared
  // with the chassis mask; the object's own mask is not consulted.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != chassis && object->hasContactResponse() && (proxy->m_collisionFilterGroup & mask) != 0;
  }
  const btCollisionObject* chassis;
  int mask;
};

}  // namespace

// Bullet calls this for each wheel while updating the vehicle. A null return means the wheel is in
// the air; otherwise `result` must be filled in, since Bullet reads it to place the wheel.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  WheelRayCallback callback(from, to, chassis_, mask_);
  world_->rayTest(from, to, callback);
  if (!callback.hasHit()) return nullptr;
  auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(callback.m_collisionObject));
  if (body == nullptr) return nullptr;
  result.m_hitPointInWorld = callback.m_hitPointWorld;
  result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
  // Bullet turns this into suspension length. With rest length 0.3 and radius 0.35 the ray is 0.65
  // long, so fraction 0.8 puts the ground 0.52 away and leaves 0.17 of suspension, before the
  // travel limits apply.
  result.m_distFraction = callback.m_closestHitFraction;
  return body;
}

// Expects a live slot. The action leaves the world before the vehicle is freed, or the next step
// would call into freed memory. The vehicle goes before the raycaster because it holds a raw
// pointer to it.
void PhysicsWorld::Impl::DestroyVehicleSlot(uint32_t index) {
  VehicleSlot& slot = vehicles[index];
  if (slot.inWorld) world.removeAction(slot.vehicle.get());
  bodies[slot.chassis].vehicle = kNoSlot;
  slot.vehicle.reset();
  slot.raycaster.reset();
  slot.rigGrip.clear();
  slot.live = false;
  slot.inWorld = false;
  // Ids given out earlier keep the old number and no longer match once the slot is reused. The
  // wrap skips 0.
  if (++slot.generation == 0) slot.generation = 1;
  freeVehicles.push_back(index);
}

// Every check runs before a slot is taken, so a refused call leaves the tables and the chassis
// unchanged. `error` may be null.
VehicleId PhysicsWorld::CreateVehicle(BodyId chassis, std::span<const WheelRig> wheels, std::string* error) {
  Impl& w = *impl_;
  const auto fail = [error](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return VehicleId{};
  };
  BodySlot* body = w.Find(chassis);
  if (body == nullptr || body->trigger || body->type != BodyType::Dynamic) {
    return fail("chassis must be a live dynamic body");
  }
  if (body->vehicle != kNoSlot) return fail("chassis already carries wheels");
  if (wheels.empty() || wheels.size() > kMaxWheels) return fail("wheels must number 1 to 8");
  for (size_t i = 0; i < wheels.size(); ++i) {
    if (std::string problem = ValidateWheel(wheels[i], static_cast<int>(i)); !problem.empty()) return fail(problem);
  }

  uint32_t index;
  // A reused slot keeps the generation raised when it was freed.
  if (!w.freeVehicles.empty()) {
    index = w.freeVehicles.back();
    w.freeVehicles.pop_back();
  } else {
    index = static_cast<uint32_t>(w.vehicles.size());
    w.vehicles.emplace_back();
  }
  // Taken only after `emplace_back`, which may move the slots. The raycaster and vehicle are
  // separate heap objects, so the pointers Bullet keeps to them survive later growth.
  VehicleSlot& slot = w.vehicles[index];
  btRigidBody* rigid = body->Rigid();
  slot.live = true;
  slot.chassis = chassis.index;
  // The mask is copied here, so a later change to the body's mask does not reach the wheel rays.
  slot.raycaster = std::make_unique<WheelRaycaster>(&w.world, rigid, static_cast<int>(body->mask));
  btRaycastVehicle::btVehicleTuning tuning;
  slot.vehicle = std::make_unique<btRaycastVehicle>(tuning, rigid, slot.raycaster.get());
  // Chassis frame: +X right, +Y up; an axle along +X makes Bullet's wheel forward -Z.
  slot.vehicle->setCoordinateSystem(0, 1, 2);
  // Wheels are added in span order, which makes the span position the wheel index used by
  // SetWheelControl and GetWheelState. The shared `tuning` carries nothing over, as each pass sets
  // all its fields.
  for (const WheelRig& rig : wheels) {
    tuning.m_suspensionStiffness = rig.stiffness;
    tuning.m_suspensionCompression = rig.dampingCompression;
    tuning.m_suspensionDamping = rig.dampingRelaxation;
    // Bullet wants centimetres: a travel of 0.2 m becomes 20.
    tuning.m_maxSuspensionTravelCm = rig.travel * 100.0f;
    tuning.m_frictionSlip = rig.grip;
    tuning.m_maxSuspensionForce = rig.maxSuspensionForce;
    // The reference points into Bullet's wheel array, which the next `addWheel` may move, so use
    // it only within this pass.
    btWheelInfo& info = slot.vehicle->addWheel(ToBt(rig.connection), btVector3(0, -1, 0), btVector3(1, 0, 0),
                                               rig.restLength, rig.radius, tuning, rig.front);
    info.m_rollInfluence = rig.rollInfluence;
    // Bullet fills these during the first step only; reads before then must not see garbage.
    info.m_wheelsSuspensionForce = 0;
    // 1 means full grip; Bullet lowers it as the tyre slides.
    info.m_skidInfo = 1;
    info.m_raycastInfo.m_contactPointWS = info.m_raycastInfo.m_hardPointWS;
    info.m_raycastInfo.m_groundObject = nullptr;
    slot.rigGrip.push_back(rig.grip);
  }
  // Puts each wheel at its rest length, so its state can be read before the first step.
  slot.vehicle->resetSuspension();
  // A sleeping chassis would not respond to wheel forces, so it is kept awake.
  rigid->setActivationState(DISABLE_DEACTIVATION);
  body->vehicle = index;
  // With a disabled chassis the rig is built but not stepped. `inWorld` records whether the action
  // was added, which DestroyVehicleSlot relies on.
  if (body->enabled) {
    w.world.addAction(slot.vehicle.get());
    slot.inWorld = true;
  }
  return {index, slot.generation};
}

void PhysicsWorld::DestroyVehicle(VehicleId id) {
  if (impl_->Find(id) != nullptr) impl_->DestroyVehicleSlot(id.index);
}

bool PhysicsWorld::IsValid(VehicleId id) const { return impl_->Find(id) != nullptr; }

// All inputs are checked before the wheel is touched, so false means nothing changed. Drive force
// and steering may take either sign, but brake force may not be negative.
bool PhysicsWorld::SetWheelControl(VehicleId id, int wheel, const WheelControl& control) {
  VehicleSlot* slot = impl_->Find(id);
  if (slot == nullptr || wheel < 0 || wheel >= slot->vehicle->getNumWheels()) return false;
  if (!Finite(control.driveForce) || !Finite(control.brakeForce) || control.brakeForce < 0.0f ||
      !Finite(control.steerAngle) || !Finite(control.grip)) {
    return false;
  }
  // As an example of the brake conversion below, a force of 1200 with a `fixedStep` of 1/60
  // becomes a limit of 20 per step.
  btRaycastVehicle& vehicle = *slot->vehicle;
  // Bullet ignores a wheel's brake while it is driven, so a braking wheel is not driven at all.
  vehicle.applyEngineForce(control.brakeForce > 0.0f ? 0.0f : control.driveForce, wheel);
  // Bullet's brake is the most impulse per step the wheel may resist rolling with.
  vehicle.setBrake(control.brakeForce * impl_->def.fixedStep, wheel);
  // In radians about the chassis up axis; with forward along -Z, a positive angle steers left.
  vehicle.setSteeringValue(control.steerAngle, wheel);
  // Any negative grip selects the rig's own value, while 0 is a real setting that leaves the tyre
  // without friction.
  vehicle.getWheelInfo(wheel).m_frictionSlip = control.grip < 0.0f ? slot->rigGrip[wheel] : control.grip;
  return true;
}

// Reports what Bullet last computed and casts no ray itself. An unknown vehicle or wheel index
// gives a default state.
WheelState PhysicsWorld::GetWheelState(VehicleId id, int wheel) const {
  const VehicleSlot* slot = impl_->Find(id);
  if (slot == nullptr || wheel < 0 || wheel >= slot->vehicle->getNumWheels()) return {};
  const btWheelInfo& info = slot->vehicle->getWheelInfo(wheel);
  const btWheelInfo::RaycastInfo& ray = info.m_raycastInfo;
  WheelState state;
  state.inContact = ray.m_isInContact;
  // The hub hangs below the suspension mount: a mount at height 1.0 with length 0.3 on a level
  // chassis puts it at 0.7.
  state.hub = ToGlm(ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength);
  state.contactPoint = ToGlm(ray.m_contactPointWS);
  state.contactNormal = ToGlm(ray.m_contactNormalWS);
  state.suspensionLength = ray.m_suspensionLength;
  state.suspensionForce = ray.m_isInContact ? info.m_wheelsSuspensionForce : 0.0f;
  state.skid = info.m_skidInfo;
  return state;
}

}  // namespace ds
