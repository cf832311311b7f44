#pragma once
// SDK callbacks arrive on the ads worker thread. OnMainThread wraps a component's step (a member function, or a
// callable taking the component first) as such a callback: the call is handed to the main thread (World::Post) and
// the step runs there at the start of the next frame, with copies of the arguments, and only if the component still
// lives. A callback that reaches a component whose scene has ended is dropped, touching nothing.
#include <functional>
#include <tuple>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace ds {

template <class C, class Step>
auto OnMainThread(C& self, Step step) {
  World* world = &self.world();
  Ref<C> ref(&self);
  return [world, ref, step](const auto&... args) {
    world->Post([ref, step, copies = std::make_tuple(std::decay_t<decltype(args)>(args)...)]() mutable {
      if (C* c = ref.get()) std::apply([&](auto&... a) { std::invoke(step, *c, a...); }, copies);
    });
  };
}

}  // namespace ds
