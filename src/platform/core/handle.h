#pragma once
// Generation-checked handles to objects and components. A handle to something destroyed reads as null; handles are
// the only references kept across frames (class-wide `instance` references included).
#include <cstdint>
#include <vector>

namespace ds {

class GameObject;
class Component;

struct SlotId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is the null handle
  bool IsNull() const { return generation == 0; }
  friend bool operator==(SlotId, SlotId) = default;
  friend auto operator<=>(SlotId, SlotId) = default;
};

// A table of live pointers addressed by SlotId. Main thread only.
template <class T>
class SlotTable {
 public:
  SlotId Add(T* ptr) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    slots_[index].ptr = ptr;
    return {index, slots_[index].generation};
  }
  void Remove(SlotId id) {
    if (Get(id) == nullptr) return;
    Slot& s = slots_[id.index];
    s.ptr = nullptr;
    s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
    free_.push_back(id.index);
  }
  T* Get(SlotId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
  }

 private:
  struct Slot {
    T* ptr = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// The process-wide tables. One game world runs per process; handles resolve through these so that a class-wide
// `instance` handle needs no world pointer to be checked.
SlotTable<GameObject>& ObjectTable();
SlotTable<Component>& ComponentTable();

// Handle to a scene object.
class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(SlotId id) : id_(id) {}
  GameObject* get() const { return ObjectTable().Get(id_); }
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  SlotId id() const { return id_; }
  // Shows or hides the object; does nothing on a null handle.
  void SetActive(bool active) const;
  friend bool operator==(ObjectRef a, ObjectRef b) { return a.id_ == b.id_; }

 private:
  SlotId id_;
};

// Typed handle to a component.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(SlotId id) : id_(id) {}
  Ref(const T* component);  // defined in component.h
  T* get() const { return static_cast<T*>(ComponentTable().Get(id_)); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  SlotId id() const { return id_; }
  void Reset() { id_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  SlotId id_;
};

}  // namespace ds
