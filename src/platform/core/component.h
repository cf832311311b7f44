#pragma once
// Components: the behaviour attached to scene objects.
//
// Lifecycle contract (one frame of World::Frame, in this order):
//   0. Hand-over: the input fed since the last frame is latched (the world's input tap sees it first); callbacks
//      queued from other threads run; a pending scene switch is applied (old scene's objects are destroyed with
//      OnDisable/OnDestroy, the world systems hear of the switch, the new scene is instantiated: for every object
//      active in the hierarchy, in tree order, each component gets Awake and then, when enabled, OnEnable — all
//      Awakes of the scene before the first Start). A background load is applied on the frame it lands (LoadTiming).
//   1. Start: every component that became active and enabled since the last frame and has not started gets Start,
//      all of them before any Update of this frame. A component created or activated during Start starts next frame.
//   2. Fixed steps: zero or more steps of 1/120 s of game time from an accumulator; in each, FixedUpdate of every
//      started component, then the world systems (physics) step and deliver trigger and collision callbacks.
//   3. Update of every started, active and enabled component, in the order they started.
//   4. Delayed calls (Invoke) whose game time has come, in due order; dropped when their component is gone.
//   5. Task steps: every waiting task whose condition holds resumes once; dropped with their component.
//   6. LateUpdate (cameras).
//   7. Destroy sweep: objects destroyed during the frame get OnDisable (if active) and OnDestroy, children first,
//      and their handles read null from here on.
//   (The desktop host draws after the frame.)
// Activation changes inside any phase take effect at once: SetActive(false) runs OnDisable on the components that
// leave the hierarchy; SetActive(true) runs Awake (first time) and OnEnable, and queues Start for the next Start phase.
#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/reflection.h"

namespace ds {

class GameObject;
class Transform;
class World;
class Task;

// What a collision callback learns about the other party.
struct Collision {
  GameObject* other = nullptr;
  float impactSpeed = 0.0f;  // relative speed along the contact normal, m/s
  Vec3 normal{0.0f};         // world contact normal, pointing from the other party towards this one
};

class Component {
 public:
  virtual ~Component() = default;
  virtual const ClassInfo& classInfo() const = 0;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  SlotId id() const { return id_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // Runs the handler named `handler` (described with Method or Handler) after `seconds` of game time.
  void Invoke(std::string_view handler, float seconds);
  void CancelInvoke(std::string_view handler);
  bool IsInvoking(std::string_view handler) const;
  // Starts a frame-stepped task owned by this component; its first step runs at once.
  void StartTask(Task task);

  // ---- Lifecycle hooks (see the contract above) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // ---- Physics callbacks (delivered during fixed steps) ----
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerStay(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  SlotId id_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableNotified_ = false;  // OnEnable delivered and OnDisable not yet
};

template <class T>
Ref<T>::Ref(const T* component) : id_(component ? component->id() : SlotId{}) {}

}  // namespace ds
