// Trigger and collision events: this step's contact manifolds turned into sorted pair sets and diffed.
#include <algorithm>

#include "platform/physics/bt_convert.h"
#include "platform/physics/sorted_pair_diff.h"
#include "platform/physics/world_impl.h"

namespace ds {
namespace {

// A body's velocity at a world point as it was when the step began (what the contact solver then removed).
btVector3 VelocityBefore(const BodySlot& slot, const btVector3& point) {
  const btRigidBody* body = slot.Rigid();
  // Events are collected after the solver has run, so a dynamic body's current velocity is already
  // the rebound. The saved one is used instead, including spin: turning at (0, 0, 2), a point 1 m
  // along +X moves at (0, 2, 0).
  if (slot.type == BodyType::Dynamic) {
    return slot.preStepLinear + slot.preStepAngular.cross(point - body->getCenterOfMassPosition());
  }
  return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

}  // namespace

// Decides which pairs Bullet examines for contacts at all; a pair refused here can produce neither
// an event nor a push.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // Both sides must accept each other: one mask that leaves out the other's group is enough to
  // drop the pair.
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
      (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
    return false;
  }
  const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
  const bool triggerA = !objectA->hasContactResponse();
  const bool triggerB = !objectB->hasContactResponse();
  if (triggerA && triggerB) return false;
  // A static body can neither enter nor leave a trigger; skipping it keeps triggers on level meshes free.
  if (triggerA) return !objectB->isStaticObject();
  if (triggerB) return !objectA->isStaticObject();
  // Two bodies that cannot be pushed need no contact. A frozen body is still dynamic here, so it
  // keeps colliding.
  return !(objectA->isStaticOrKinematicObject() && objectB->isStaticOrKinematicObject());
}

// Gathering comes first because both emitters read its sets. It must follow the step directly,
// since touches holds bare pointers to Bullet's manifolds.
void PhysicsWorld::Impl::CollectEvents() {
  GatherContacts();
  EmitTriggerEvents();
  EmitCollisionEvents();
}

void PhysicsWorld::Impl::GatherContacts() {
  overlaps.clear();
  touches.clear();
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    // Bullet keeps manifolds for pairs whose bounds overlap without the shapes touching; those
    // have no contact points.
    if (manifold->getNumContacts() == 0) continue;
    const auto a = static_cast<uint32_t>(manifold->getBody0()->getUserIndex());
    const auto b = static_cast<uint32_t>(manifold->getBody1()->getUserIndex());
    const bool triggerA = bodies[a].trigger;
    if (triggerA != bodies[b].trigger) {
      // The trigger's slot goes in the first half of the key, which is where EmitTriggerEvents
      // looks for it.
      overlaps.push_back(triggerA ? PairKey(a, b) : PairKey(b, a));
    } else if (!triggerA) {
      // The lower slot goes first, so slots 9 and 4 give the key (4, 9) in whichever order Bullet
      // lists them.
      touches.push_back({PairKey(std::min(a, b), std::max(a, b)), manifold});
    }
  }
  // DiffSortedKeys relies on sorted lists without duplicates, and one pair can own several
  // manifolds.
  std::sort(overlaps.begin(), overlaps.end());
  overlaps.erase(std::unique(overlaps.begin(), overlaps.end()), overlaps.end());
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  touchKeys.clear();
  // touches keeps its repeated keys so that an event can look at all manifolds of a pair, while
  // touchKeys holds each key once.
  for (const Touch& touch : touches) {
    if (touchKeys.empty() || touchKeys.back() != touch.key) touchKeys.push_back(touch.key);
  }
}

void PhysicsWorld::Impl::EmitTriggerEvents() {
  const auto emit = [this](TriggerPhase phase) {
    return [this, phase](uint64_t key) {
      const uint32_t trigger = KeyFirst(key);
      const uint32_t other = KeySecond(key);
      triggerEvents.push_back({phase, IdOf(trigger), IdOf(other), bodies[trigger].userData, bodies[other].userData});
    };
  };
  DiffSortedKeys(previousOverlaps, overlaps, emit(TriggerPhase::Enter), emit(TriggerPhase::Stay),
                 emit(TriggerPhase::Exit));
  // This step's set becomes the history; the old one is cleared by the next GatherContacts and its
  // memory reused.
  std::swap(previousOverlaps, overlaps);
}

// Expects a non-empty run of touches with the same key and merges them into one event.
CollisionEvent PhysicsWorld::Impl::MakeCollisionEvent(std::span<const Touch> manifolds) const {
  const uint32_t lower = KeyFirst(manifolds.front().key);
  const uint32_t higher = KeySecond(manifolds.front().key);
  CollisionEvent event{IdOf(lower), IdOf(higher), bodies[lower].userData, bodies[higher].userData};
  float deepest = BT_LARGE_FLOAT;
  for (const Touch& touch : manifolds) {
    const btPersistentManifold& manifold = *touch.manifold;
    // Bullet's normal points from body1 to body0; events want it from b (higher slot) to a (lower slot).
    const bool lowerIsBody0 = static_cast<uint32_t>(manifold.getBody0()->getUserIndex()) == lower;
    const BodySlot& slot0 = bodies[lowerIsBody0 ? lower : higher];
    const BodySlot& slot1 = bodies[lowerIsBody0 ? higher : lower];
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold.getContactPoint(i);
      const btVector3 relative =
          VelocityBefore(slot0, point.getPositionWorldOnA()) - VelocityBefore(slot1, point.getPositionWorldOnB());
      // The normal points towards body0, so approaching gives a negative product and the sign is
      // flipped. A body0 falling at (0, -5, 0) on a still floor with normal (0, 1, 0) has an
      // impact speed of 5.
      event.impactSpeed = std::max(event.impactSpeed, static_cast<float>(-relative.dot(point.m_normalWorldOnB)));
      // A smaller distance means deeper overlap. The reported point is the deepest one, which need
      // not be where the impact speed was highest.
      if (point.getDistance() < deepest) {
        deepest = point.getDistance();
        event.point = ToGlm(point.getPositionWorldOnB());
        event.normal = ToGlm(lowerIsBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
      }
    }
  }
  return event;
}

// An episode starts at first touch and survives short separations. With separationSteps at 3, a
// pair is remembered through two steps apart and dropped on the third; touching again before that
// raises no new event.
void PhysicsWorld::Impl::EmitCollisionEvents() {
  nextEpisodeKeys.clear();
  nextEpisodeApart.clear();
  const auto remember = [this](uint64_t key, int apart) {
    nextEpisodeKeys.push_back(key);
    nextEpisodeApart.push_back(apart);
  };
  size_t episode = 0;  // index into episodeKeys of the next kept or lapsed key; both come in key order
  size_t touch = 0;    // index into touches, walked the same way for the entered keys
  const auto entered = [&](uint64_t key) {
    while (touches[touch].key != key) ++touch;
    const size_t first = touch;
    while (touch < touches.size() && touches[touch].key == key) ++touch;
    collisionEvents.push_back(MakeCollisionEvent(std::span(touches).subspan(first, touch - first)));
    remember(key, 0);
  };
  const auto kept = [&](uint64_t key) {
    // Renewed contact sets the time apart back to zero.
    remember(key, 0);
    ++episode;
  };
  const auto lapsed = [&](uint64_t key) {
    // kept and lapsed together visit each old key once and in order, so episode stays in line with
    // episodeApart.
    const int apart = episodeApart[episode++] + 1;
    if (apart < separationSteps) remember(key, apart);
  };
  DiffSortedKeys(episodeKeys, touchKeys, entered, kept, lapsed);
  std::swap(episodeKeys, nextEpisodeKeys);
  std::swap(episodeApart, nextEpisodeApart);
}

}  // namespace ds
