#pragma once
// Value events between subsystems. A sender sends a small struct of values (ids, numbers, names of static text,
// never pointers); each subscriber is a component, held by its handle and skipped (then dropped) once it is gone,
// or a world system, which lives as long as the world. Delivery is immediate and in the order of subscription, so a
// grant lands in the same step as before; a handler may subscribe others, who hear the next event, not this one.
// Main thread only.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"

namespace ds {

class Component;

class EventBus {
 public:
  // `handler` runs for every `E` sent while `owner` lives.
  template <class E>
  void Subscribe(const Component& owner, std::function<void(const E&)> handler) {
    Add(typeid(E), OwnerId(owner), Erase(std::move(handler)));
  }
  // `handler` runs for every `E` sent while the world lives (world systems).
  template <class E>
  void SubscribeForever(std::function<void(const E&)> handler) {
    Add(typeid(E), {}, Erase(std::move(handler)));
  }
  template <class E>
  void Send(const E& event) {
    Dispatch(typeid(E), &event);
  }
  // Subscribers of `E` whose owner still lives (tests).
  template <class E>
  size_t SubscriberCount() const {
    return Count(typeid(E));
  }

 private:
  struct Subscriber {
    SlotId owner;  // null: lives as long as the world
    std::function<void(const void*)> handler;
  };
  using List = std::vector<std::unique_ptr<Subscriber>>;  // stable addresses: a handler may add to its own list

  template <class E>
  static std::function<void(const void*)> Erase(std::function<void(const E&)> handler) {
    return [h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); };
  }
  static SlotId OwnerId(const Component& owner);
  static bool Alive(const Subscriber& s);
  void Add(std::type_index type, SlotId owner, std::function<void(const void*)> handler);
  void Dispatch(std::type_index type, const void* event);
  size_t Count(std::type_index type) const;

  std::unordered_map<std::type_index, List> subscribers_;
  int sending_ = 0;  // nested sends: the lists are pruned only when the outermost send ends
};

}  // namespace ds
