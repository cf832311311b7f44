// Ray and shape casts against the world.
#include <cmath>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bt_convert.h"
#include "platform/physics/world_impl.h"

namespace ds {
namespace {

// Callers test this before comparing lengths or ranges, because a NaN makes every `<` false and
// would slip through such a check.
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shared by the ray and sweep callbacks to drop objects before any exact shape test. The match is
// one way: the object's layer group must meet the query's mask, while the object's own mask has no
// say. A zero mask therefore hits nothing, and a null `ignore` excludes nobody.
bool Wanted(const btBroadphaseProxy* proxy, const QueryFilter& filter, const btCollisionObject* ignore) {
  return proxy->m_clientObject != ignore && (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & filter.mask) != 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f, const btCollisionObject* i)
      : ClosestRayResultCallback(from, to), filter(f), ignore(i) {
    // Bullet's default ray-versus-convex test drifts by centimetres on large boxes such as ground slabs.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wanted(proxy, filter, ignore); }
  QueryFilter filter;
  const btCollisionObject* ignore;
};

// Skips surfaces the motion leaves or slides along, so a shape resting on a floor can still move across it.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  // `from` and `to` must differ, or there is no direction to normalize; Sweep turns away shorter
  // motions first.
  SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f, const btCollisionObject* i)
      : ClosestConvexResultCallback(from, to), direction((to - from).normalized()), filter(f), ignore(i) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wanted(proxy, filter, ignore); }
  // Returning the unchanged closest fraction discards a contact without shortening the search, so
  // a wall behind a skipped floor is still found.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btMatrix3x3& basis = result.m_hitCollisionObject->getWorldTransform().getBasis();
    const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : basis * result.m_hitNormalLocal;
    // The normal of an approached surface points against the motion. Moving along +X, a floor
    // normal (0, 1, 0) gives 0 and is skipped, while a wall normal (-1, 0, 0) gives -1 and counts.
    if (normal.dot(direction) > -1.0e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  btVector3 direction;
  QueryFilter filter;
  const btCollisionObject* ignore;
};

}  // namespace

const btCollisionObject* PhysicsWorld::Impl::ObjectOf(BodyId id) const {
  const BodySlot* slot = Find(id);
  return slot != nullptr ? slot->object.get() : nullptr;
}

// Reads the slot index back from the object's user index without a check, so the object must
// belong to a body slot.
QueryHit PhysicsWorld::Impl::HitOf(const btCollisionObject* object, float fraction, const btVector3& point,
                                   const btVector3& normal) const {
  const auto index = static_cast<uint32_t>(object->getUserIndex());
  return {true, IdOf(index), bodies[index].userData, fraction, ToGlm(point), ToGlm(normal.normalized())};
}

// Both ends use the identity rotation, so the shape never turns on the way. The fraction measures
// the travel of its centre: a sphere of radius 0.5 going from x = 0 to 10 meets a wall at x = 6
// near fraction 0.55.
QueryHit PhysicsWorld::Impl::Sweep(const btConvexShape& shape, glm::vec3 from, glm::vec3 to,
                                   const QueryFilter& filter) const {
  if (!Finite(from) || !Finite(to) || glm::length(to - from) < 1.0e-6f) return {};
  const btTransform start(btQuaternion::getIdentity(), ToBt(from));
  const btTransform end(btQuaternion::getIdentity(), ToBt(to));
  SweepCallback callback(start.getOrigin(), end.getOrigin(), filter, ObjectOf(filter.ignore));
  world.convexSweepTest(&shape, start, end, callback);
  if (!callback.hasHit()) return {};
  return HitOf(callback.m_hitCollisionObject, callback.m_closestHitFraction, callback.m_hitPointWorld,
               callback.m_hitNormalWorld);
}

// The fraction runs along the segment: from y = 10 down to 0, ground at y = 2 gives 0.8.
QueryHit PhysicsWorld::Raycast(glm::vec3 from, glm::vec3 to, const QueryFilter& filter) const {
  if (!Finite(from) || !Finite(to) || glm::length(to - from) < 1.0e-6f) return {};
  RayCallback callback(ToBt(from), ToBt(to), filter, impl_->ObjectOf(filter.ignore));
  impl_->world.rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
  if (!callback.hasHit()) return {};
  return impl_->HitOf(callback.m_collisionObject, callback.m_closestHitFraction, callback.m_hitPointWorld,
                      callback.m_hitNormalWorld);
}

QueryHit PhysicsWorld::CastSphere(glm::vec3 from, glm::vec3 to, float radius, const QueryFilter& filter) const {
  if (!std::isfinite(radius) || radius <= 0.0f) return {};
  const btSphereShape sphere(radius);
  return impl_->Sweep(sphere, from, to, filter);
}

QueryHit PhysicsWorld::CastCapsule(glm::vec3 from, glm::vec3 to, float radius, float height,
                                   const QueryFilter& filter) const {
  if (!std::isfinite(radius) || radius <= 0.0f || !std::isfinite(height) || height < 0.0f) return {};
  // Bullet's height is the distance between the cap centres along Y, so radius 0.5 and height 1
  // stand 2 tall. Height 0 is allowed and acts as a sphere.
  const btCapsuleShape capsule(radius, height);
  return impl_->Sweep(capsule, from, to, filter);
}

}  // namespace ds
