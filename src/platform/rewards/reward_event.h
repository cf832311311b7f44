#pragma once
// A claim or state event of the rewards components. Each subscriber (a component, by its handle) holds at most one
// handler: adding again replaces it, so enabling a hook twice never doubles its calls. Main thread only.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace ds {

template <class... Args>
class RewardEvent {
 public:
  void Add(SlotId subscriber, std::function<void(Args...)> handler) {
    for (Entry& e : entries_)
      if (e.subscriber == subscriber && e.handler) {
        e.handler = std::move(handler);
        return;
      }
    entries_.push_back({subscriber, std::move(handler)});
  }
  void Remove(SlotId subscriber) {
    for (Entry& e : entries_)
      if (e.subscriber == subscriber) e.handler = nullptr;
    if (raising_ == 0) Compact();
  }
  // Handlers removed while raising are skipped; handlers added while raising wait for the next raise.
  void Raise(Args... args) {
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
      if (entries_[i].handler) entries_[i].handler(args...);
    if (--raising_ == 0) Compact();
  }
  size_t size() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.handler ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    SlotId subscriber;
    std::function<void(Args...)> handler;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
  }
  std::vector<Entry> entries_;
  int raising_ = 0;
};

}  // namespace ds
