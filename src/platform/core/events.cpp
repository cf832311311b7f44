/*
 * Keeps one subscriber list per event type and calls the handlers inside the sender's own call.
 * Liveness is looked up in the component table on each use, so a dead owner's entry waits,
 * uncalled, until an outermost send of its type erases it.
 */
#include "platform/core/events.h"

#include <algorithm>

#include "platform/core/component.h"

namespace ds {

SlotId EventBus::OwnerId(const Component& owner) { return owner.id(); }

bool EventBus::Alive(const Subscriber& s) { return s.owner.IsNull() || ComponentTable().Get(s.owner) != nullptr; }

void EventBus::Add(std::type_index type, SlotId owner, std::function<void(const void*)> handler) {
  subscribers_[type].push_back(std::make_unique<Subscriber>(Subscriber{owner, std::move(handler)}));
}

void EventBus::Dispatch(std::type_index type, const void* event) {
  auto it = subscribers_.find(type);
  if (it == subscribers_.end()) return;
  // This reference stays good while handlers run: a map insert for a new event type may rehash,
  // but never moves existing elements.
  List& list = it->second;
  // Keeps a nested send of the same type from erasing entries this loop still walks by index.
  ++sending_;
  // The count is taken first: subscribers added by a handler hear the next event.
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Subscriber& s = *list[i];
    if (Alive(s)) s.handler(event);
  }
  if (--sending_ == 0)
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return !Alive(*s); }), list.end());
}

size_t EventBus::Count(std::type_index type) const {
  auto it = subscribers_.find(type);
  if (it == subscribers_.end()) return 0;
  return static_cast<size_t>(
      std::count_if(it->second.begin(), it->second.end(), [](const auto& s) { return Alive(*s); }));
}

}  // namespace ds
