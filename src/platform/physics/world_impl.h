#pragma once
// Private: the Bullet objects behind PhysicsWorld and the slot tables its ids index.
// Bullet objects carry their slot index in userIndex, never a pointer of ours.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/shape_factory.h"

namespace ds {

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

struct BodySlot {
  uint32_t generation = 1;
  bool live = false;
  bool trigger = false;
  bool enabled = true;
  bool frozen = false;
  BodyType type = BodyType::Static;
  uint32_t layer = 0;
  uint32_t mask = 0;
  uint64_t userData = 0;
  ShapeStorage shape;
  std::unique_ptr<btCollisionObject> object;          // a btRigidBody unless trigger
  btTransform heldPose = btTransform::getIdentity();  // while frozen
  btVector3 preStepLinear{0, 0, 0};                   // velocities at the start of the step, for impact speeds
  btVector3 preStepAngular{0, 0, 0};
  uint32_t vehicle = kNoSlot;  // the wheel rig riding on this chassis

  btRigidBody* Rigid() const { return trigger ? nullptr : static_cast<btRigidBody*>(object.get()); }
};

// Wheel rays: skip the chassis and every trigger, see only what the chassis itself collides with.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld* world, const btCollisionObject* chassis, int mask)
      : world_(world), chassis_(chassis), mask_(mask) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  btDynamicsWorld* world_;
  const btCollisionObject* chassis_;
  int mask_;
};

struct VehicleSlot {
  uint32_t generation = 1;
  bool live = false;
  uint32_t chassis = kNoSlot;
  bool inWorld = false;
  std::vector<float> rigGrip;  // per wheel, restored when a control asks for the rig's own grip
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

// Broadphase rules on top of the layer masks; see CollisionLayer.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// A touching body pair found in this step's manifolds; key = (lower slot << 32) | higher slot.
struct Touch {
  uint64_t key;
  const btPersistentManifold* manifold;
};

struct PhysicsWorld::Impl {
  explicit Impl(const PhysicsWorldDef& def);
  ~Impl();

  BodySlot* Find(BodyId id);
  const BodySlot* Find(BodyId id) const;
  BodyId IdOf(uint32_t index) const { return {index, bodies[index].generation}; }
  VehicleSlot* Find(VehicleId id);
  const VehicleSlot* Find(VehicleId id) const;
  uint32_t AllocateBody();
  void AddToWorld(uint32_t index);
  void RemoveFromWorld(uint32_t index);
  // Drops remembered pairs and undrained events naming the body: the deactivation contract.
  void Forget(uint32_t index);
  void DestroyVehicleSlot(uint32_t index);

  // Queries (world_queries.cpp).
  const btCollisionObject* ObjectOf(BodyId id) const;
  QueryHit HitOf(const btCollisionObject* object, float fraction, const btVector3& point,
                 const btVector3& normal) const;
  QueryHit Sweep(const btConvexShape& shape, glm::vec3 from, glm::vec3 to, const QueryFilter& filter) const;

  // Bullet's default pools hold 4096 contact manifolds and algorithms, 4 MB of memory touched at start-up; a course
  // has a few dozen contacts at most, and a full pool falls back to the heap.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  void SnapshotVelocities();
  void HoldFrozenPoses();
  // Events (world_events.cpp): this step's manifolds into sorted pair sets, then diffed against the last step's.
  void CollectEvents();
  void GatherContacts();
  void EmitTriggerEvents();
  void EmitCollisionEvents();
  CollisionEvent MakeCollisionEvent(std::span<const Touch> manifolds) const;

  PhysicsWorldDef def;
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter pairFilter;

  std::vector<BodySlot> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<VehicleSlot> vehicles;
  std::vector<uint32_t> freeVehicles;

  // Sorted (trigger << 32 | body) overlaps and touching pairs of the last step, and this step's scratch lists.
  std::vector<uint64_t> overlaps, previousOverlaps;
  std::vector<Touch> touches;
  std::vector<uint64_t> touchKeys;
  // Pairs in a contact episode, sorted, with the steps they have been apart (an episode outlives short gaps).
  std::vector<uint64_t> episodeKeys, nextEpisodeKeys;
  std::vector<int> episodeApart, nextEpisodeApart;
  int separationSteps = 1;  // steps apart that end an episode
  std::vector<TriggerEvent> triggerEvents;
  std::vector<CollisionEvent> collisionEvents;
};

}  // namespace ds
