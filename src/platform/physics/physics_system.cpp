// PhysicsSystem: which bodies the scene's components ask for, keeping them in step with the transforms, and the
// delivery of trigger and collision callbacks.
//
// Sections: Bodies for components (entries made, hidden and remade), Callbacks, PhysicsSystem (the step, drawing
// between steps, lookups, what the components call).
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/physics/object_placement.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"

namespace ds {
namespace {

enum class EntryKind : uint8_t { Static, Trigger, Dynamic, Kinematic, Adopted };

// One body asked for by one component.
struct Entry {
  SlotId component;  // the collider or rigidbody it belongs to
  ObjectRef object;
  SlotId shapeSource;  // the collider whose shape a rigidbody's body has
  BodyId body;
  EntryKind kind = EntryKind::Static;
  bool inWorld = true;
  Pose offset;             // the body's pose in the object's unscaled frame
  ObjectPlacement placed;  // the object's world placement when the body was last put there or written back
  Pose previous, current;  // moving bodies: the object's pose after the last two steps, for drawing

  bool moves() const { return kind == EntryKind::Dynamic || kind == EntryKind::Adopted; }
};

uint64_t SlotKey(SlotId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

bool Live(const GameObject* o) { return o && !o->destroyed() && o->activeInHierarchy(); }

Pose BodyPose(const ObjectPlacement& p, const Pose& offset) {
  return {p.position + p.rotation * offset.position, p.rotation * offset.rotation};
}

Pose ObjectPose(const Pose& body, const Pose& offset) {
  const Quat rotation = body.rotation * glm::inverse(offset.rotation);
  return {body.position - rotation * offset.position, rotation};
}

// The first solid collider of the object that is active and enabled, skipping `except`.
ColliderComponent* SolidCollider(const GameObject& o, const Component* except = nullptr) {
  for (int i = 0; i < o.componentCount(); ++i) {
    auto* c = dynamic_cast<ColliderComponent*>(o.GetComponentAt(i));
    if (c && c != except && !c->trigger() && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

}  // namespace

struct PhysicsSystem::Impl {
  explicit Impl(World& w) : world(w) {}

  Entry* Find(SlotId component) {
    auto it = index.find(SlotKey(component));
    return it == index.end() ? nullptr : &entries[it->second];
  }
  // Drops the entries Remove left behind, once they are most of the list; only between the passes over it.
  void Compact();
  void Reconcile(GameObject& o);
  bool Create(Component& c, GameObject& o, Rigidbody* rb, ColliderComponent* shape);
  void Destroy(Entry& e);
  void Remove(SlotId component);
  void SetInWorld(Entry& e, bool in);
  void Place(Entry& e, const ObjectPlacement& p);
  void SyncMovedObjects();
  void WriteBack();
  void DispatchTriggers();
  void DispatchCollisions();

  World& world;
  // Made afresh for every scene: Bullet's broadphase and solver keep state shaped by every body they have held, so
  // a course simulated after other scenes would not step exactly as it does after none.
  std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>();
  // Removed entries stay in place, emptied (no component, no object, out of the world), so removing one costs no
  // shift of the rest and the passes keep their order; Compact drops them. `index` finds an entry by component.
  std::vector<Entry> entries;
  std::unordered_map<uint64_t, size_t> index;
  size_t removed = 0;
  std::vector<ObjectRef> changed;
  std::unordered_set<uint64_t> changedKeys;  // the objects in `changed`
  std::vector<ObjectRef> changing;           // the list being worked through
  std::vector<SlotId> steppers;              // components that are PhysicsSteppers
  std::vector<TriggerEvent> triggerEvents;
  std::vector<CollisionEvent> collisionEvents;
};

// ---- Bodies for components ----------------------------------------------------------------------------------------

bool PhysicsSystem::Impl::Create(Component& c, GameObject& o, Rigidbody* rb, ColliderComponent* shapeFrom) {
  const ObjectPlacement p = ObjectPlacementOf(o);
  const Vec3 scale = glm::abs(p.scale);
  Entry e;
  e.component = c.id();
  e.object = o.ref();
  e.placed = p;
  const uint64_t user = UserDataOf(o);
  std::string error = shapeFrom ? shapeFrom->Problem() : std::string();
  if (const auto* col = dynamic_cast<const ColliderComponent*>(&c); col && error.empty()) error = col->Problem();
  if (!error.empty()) {
    LogError(o.path() + ": " + c.classInfo().name + " makes no body: " + error);
    return false;
  }
  if (rb && !rb->adoptedBody().IsNull()) {
    e.kind = EntryKind::Adopted;
    e.body = rb->adoptedBody();
    e.offset = rb->adoptedOffset();
    physics->SetEnabled(e.body, true);
    rb->Teleported(BodyPose(p, e.offset));  // the chassis was made before game code placed the object
  } else if (rb) {
    e.kind = rb->isKinematic ? EntryKind::Kinematic : EntryKind::Dynamic;
    e.shapeSource = shapeFrom->id();
    e.offset = {shapeFrom->Centre(scale), Quat(1, 0, 0, 0)};
    BodyDef def;
    def.type = rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    def.shape = shapeFrom->Shape(scale);
    def.mass = rb->mass;
    def.friction = rb->friction;
    def.restitution = rb->restitution;
    def.linearDamping = rb->linearDamping;
    def.angularDamping = rb->angularDamping;
    def.useGravity = rb->useGravity;
    def.pose = BodyPose(p, e.offset);
    def.userData = user;
    e.body = physics->CreateBody(def, &error);
    if (rb->isFrozen()) physics->SetFrozen(e.body, true);
  } else {
    auto& col = static_cast<ColliderComponent&>(c);
    e.offset = {col.Centre(scale), Quat(1, 0, 0, 0)};
    if (col.trigger()) {
      e.kind = EntryKind::Trigger;
      TriggerDef def;
      def.shape = col.Shape(scale);
      def.pose = BodyPose(p, e.offset);
      def.userData = user;
      e.body = physics->CreateTrigger(def, &error);
    } else {
      e.kind = EntryKind::Static;
      BodyDef def;
      def.type = BodyType::Static;
      def.shape = col.Shape(scale);
      def.friction = 0.6f;
      def.pose = BodyPose(p, e.offset);
      def.layer = CollisionLayer::Static;
      def.userData = user;
      e.body = physics->CreateBody(def, &error);
    }
  }
  if (e.body.IsNull()) {
    LogError(o.path() + ": " + c.classInfo().name + " makes no body: " + error);
    return false;
  }
  e.previous = e.current = {p.position, p.rotation};
  index[SlotKey(e.component)] = entries.size();
  entries.push_back(e);
  return true;
}

void PhysicsSystem::Impl::Destroy(Entry& e) {
  if (e.kind == EntryKind::Adopted) physics->SetEnabled(e.body, false);  // the vehicle owns it
  else physics->DestroyBody(e.body);
}

void PhysicsSystem::Impl::Remove(SlotId component) {
  auto it = index.find(SlotKey(component));
  if (it == index.end()) return;
  Entry& e = entries[it->second];
  index.erase(it);
  Destroy(e);
  e = Entry{};
  e.inWorld = false;
  ++removed;
}

void PhysicsSystem::Impl::Compact() {
  if (removed * 2 <= entries.size()) return;
  std::erase_if(entries, [](const Entry& e) { return e.component == SlotId{}; });
  index.clear();
  for (size_t i = 0; i < entries.size(); ++i) index[SlotKey(entries[i].component)] = i;
  removed = 0;
}

void PhysicsSystem::Impl::SetInWorld(Entry& e, bool in) {
  if (e.inWorld == in) return;
  e.inWorld = in;
  physics->SetEnabled(e.body, in);
}

// Brings the object's bodies up to what its components ask for now.
void PhysicsSystem::Impl::Reconcile(GameObject& o) {
  Rigidbody* rb = o.GetComponent<Rigidbody>();
  for (int i = 0; i < o.componentCount(); ++i) {
    Component* c = o.GetComponentAt(i);
    auto* col = dynamic_cast<ColliderComponent*>(c);
    if (c != rb && !col) continue;
    bool wanted = c->isActiveAndEnabled();
    ColliderComponent* shape = nullptr;
    if (c == rb) {
      shape = rb->adoptedBody().IsNull() ? SolidCollider(o) : nullptr;
      wanted = wanted && (shape || !rb->adoptedBody().IsNull());
    } else if (rb && !col->trigger()) {
      wanted = false;  // part of the rigidbody's body
    }
    Entry* e = Find(c->id());
    // A rigidbody whose shape or adopted chassis changed is made afresh.
    if (e && c == rb && wanted &&
        ((e->kind == EntryKind::Adopted) != !rb->adoptedBody().IsNull() ||
         (e->kind == EntryKind::Adopted && e->body != rb->adoptedBody()) ||
         (e->kind != EntryKind::Adopted && e->shapeSource != shape->id()))) {
      Remove(c->id());
      e = nullptr;
    }
    if (!wanted) {
      if (e) SetInWorld(*e, false);
    } else if (!e) {
      Create(*c, o, rb, shape);
    } else if (!e->inWorld) {
      SetInWorld(*e, true);
      const ObjectPlacement p = ObjectPlacementOf(o);
      if (!(p == e->placed)) Place(*e, p);
    }
  }
}

// Puts the body where game code put the object.
void PhysicsSystem::Impl::Place(Entry& e, const ObjectPlacement& p) {
  const Pose body = BodyPose(p, e.offset);
  if (e.kind == EntryKind::Static || e.kind == EntryKind::Trigger) {
    if (p.scale != e.placed.scale) {  // a new size needs a new shape
      GameObject* o = e.object.get();
      Component* c = ComponentTable().Get(e.component);
      const SlotId id = e.component;
      Remove(id);
      if (o && c) Create(*c, *o, nullptr, nullptr);
      return;
    }
    physics->SetPose(e.body, body);
  } else if (e.kind == EntryKind::Adopted) {
    if (auto* rb = static_cast<Rigidbody*>(ComponentTable().Get(e.component))) rb->Teleported(body);
  } else {
    physics->SetPose(e.body, body);
    if (e.kind == EntryKind::Dynamic) {
      physics->SetLinearVelocity(e.body, Vec3(0.0f));
      physics->SetAngularVelocity(e.body, Vec3(0.0f));
    }
  }
  e.placed = p;
  e.previous = e.current = {p.position, p.rotation};
}

void PhysicsSystem::Impl::SyncMovedObjects() {
  // Index loop: placing a static with a new scale remakes its entry at the end of the list.
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (!e.inWorld) continue;
    const GameObject* o = e.object.get();
    if (!o) continue;
    const ObjectPlacement p = ObjectPlacementOf(*o);
    if (!(p == e.placed)) Place(e, p);
  }
}

void PhysicsSystem::Impl::WriteBack() {
  for (Entry& e : entries) {
    if (!e.inWorld || !e.moves()) continue;
    GameObject* o = e.object.get();
    if (!o) continue;
    const Pose pose = ObjectPose(physics->GetPose(e.body), e.offset);
    o->transform().SetPositionAndRotation(pose.position, pose.rotation);
    e.placed = ObjectPlacementOf(*o);
    e.previous = e.current;
    e.current = pose;
  }
}

// ---- Callbacks ------------------------------------------------------------------------------------------------------

void PhysicsSystem::Impl::DispatchTriggers() {
  physics->DrainTriggerEvents(triggerEvents);
  for (const TriggerEvent& ev : triggerEvents) {
    GameObject* zone = ObjectOfBody(ev.triggerUserData);
    GameObject* other = ObjectOfBody(ev.otherUserData);
    const auto stillOn = [&] {
      return physics->IsEnabled(ev.trigger) && physics->IsEnabled(ev.other) && Live(zone) && Live(other);
    };
    // Index loop: a callback may add components; each call re-checks that both sides are still there.
    for (int i = 0; stillOn() && i < zone->componentCount(); ++i) {
      Component* c = zone->GetComponentAt(i);
      if (!c->isActiveAndEnabled()) continue;
      switch (ev.phase) {
        case TriggerPhase::Enter: c->OnTriggerEnter(*other); break;
        case TriggerPhase::Stay: c->OnTriggerStay(*other); break;
        case TriggerPhase::Exit: c->OnTriggerExit(*other); break;
      }
    }
  }
}

void PhysicsSystem::Impl::DispatchCollisions() {
  physics->DrainCollisionEvents(collisionEvents);
  for (const CollisionEvent& ev : collisionEvents) {
    GameObject* a = ObjectOfBody(ev.userDataA);
    GameObject* b = ObjectOfBody(ev.userDataB);
    const auto stillOn = [&] { return physics->IsEnabled(ev.a) && physics->IsEnabled(ev.b) && Live(a) && Live(b); };
    for (int side = 0; side < 2; ++side) {
      GameObject* self = side == 0 ? a : b;
      GameObject* with = side == 0 ? b : a;
      const Collision collision{with, ev.impactSpeed, side == 0 ? ev.normal : -ev.normal};
      for (int i = 0; stillOn() && i < self->componentCount(); ++i) {
        Component* c = self->GetComponentAt(i);
        if (c->isActiveAndEnabled()) c->OnCollisionEnter(collision);
      }
    }
  }
}

// ---- PhysicsSystem --------------------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsWorld& PhysicsSystem::physics() { return *impl_->physics; }
const PhysicsWorld& PhysicsSystem::physics() const { return *impl_->physics; }

void PhysicsSystem::FixedStep(double) {
  Impl& s = *impl_;
  s.Compact();
  s.changing.swap(s.changed);
  s.changedKeys.clear();
  for (ObjectRef ref : s.changing)
    if (GameObject* o = ref.get(); o && !o->destroyed()) s.Reconcile(*o);
  s.changing.clear();
  s.SyncMovedObjects();
  for (size_t i = 0; i < s.steppers.size(); ++i) {  // index loop: a stepper may hide another car
    Component* c = ComponentTable().Get(s.steppers[i]);
    if (auto* stepper = dynamic_cast<PhysicsStepper*>(c); stepper && c->isActiveAndEnabled()) stepper->PrePhysicsStep();
  }
  s.physics->Step();
  s.WriteBack();
  s.DispatchTriggers();
  s.DispatchCollisions();
}

void PhysicsSystem::SceneSwitched(int) {
  // Only an empty world is made afresh: a body of a keep-alive object keeps the one it is in.
  if (!impl_->index.empty()) return;
  impl_->entries.clear();  // only emptied entries are left
  impl_->removed = 0;
  impl_->physics = std::make_unique<PhysicsWorld>();
}

float PhysicsSystem::interpolationAlpha() const { return impl_->world.time().fixedStepAlpha; }

bool PhysicsSystem::InterpolatedMatrix(const GameObject& object, float alpha, Mat4& out) const {
  const ObjectRef ref = object.ref();
  for (const Entry& e : impl_->entries) {
    if (!e.moves() || !e.inWorld || !(e.object == ref)) continue;
    const float t = std::clamp(alpha, 0.0f, 1.0f);
    const Vec3 position = glm::mix(e.previous.position, e.current.position, t);
    const Quat rotation = glm::slerp(e.previous.rotation, e.current.rotation, t);
    out = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), e.placed.scale);
    return true;
  }
  return false;
}

BodyId PhysicsSystem::BodyOf(const GameObject& object) const {
  const ObjectRef ref = object.ref();
  BodyId found;
  for (const Entry& e : impl_->entries) {
    if (!(e.object == ref) || !e.inWorld) continue;
    if (e.kind != EntryKind::Static && e.kind != EntryKind::Trigger) return e.body;
    if (found.IsNull()) found = e.body;
  }
  return found;
}

BodyId PhysicsSystem::BodyFor(const Component& component) const {
  for (const Entry& e : impl_->entries)
    if (e.component == component.id()) return e.body;
  return {};
}

GameObject* PhysicsSystem::ObjectOfBody(uint64_t userData) {
  return ObjectTable().Get(SlotId{static_cast<uint32_t>(userData >> 32), static_cast<uint32_t>(userData)});
}

uint64_t PhysicsSystem::UserDataOf(const GameObject& object) {
  const SlotId id = object.ref().id();
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

void PhysicsSystem::MarkChanged(const GameObject& object) {
  const ObjectRef ref = object.ref();
  if (impl_->changedKeys.insert(SlotKey(ref.id())).second) impl_->changed.push_back(ref);
}

void PhysicsSystem::Deactivate(const Component& component) {
  Impl& s = *impl_;
  if (Entry* e = s.Find(component.id())) s.SetInWorld(*e, false);
  // A solid collider under a rigidbody takes the rigidbody's body out with it; another collider may replace it.
  const GameObject& o = component.gameObject();
  if (const Rigidbody* rb = o.GetComponent<Rigidbody>(); rb && &component != rb) {
    if (Entry* e = s.Find(rb->id()); e && e->shapeSource == component.id()) s.SetInWorld(*e, false);
  }
  MarkChanged(o);
}

void PhysicsSystem::Forget(const Component& component) {
  Impl& s = *impl_;
  s.Remove(component.id());
  RemoveStepper(component);
}

void PhysicsSystem::AddStepper(const Component& stepper) {
  RemoveStepper(stepper);
  impl_->steppers.push_back(stepper.id());
}

void PhysicsSystem::RemoveStepper(const Component& stepper) { std::erase(impl_->steppers, stepper.id()); }

}  // namespace ds
