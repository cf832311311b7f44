#pragma once
// An SDK event: handlers attached in order, raised on the SDK's worker thread. Attaching the same handler twice
// attaches it twice (each raise then calls both), as with the real SDKs' multicast events.
#include <functional>
#include <mutex>
#include <vector>

namespace ds::ads {

template <class... Args>
class EventList {
 public:
  using Handler = std::function<void(Args...)>;

  // Any thread.
  void operator+=(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
  }
  // Calls every handler in the order attached. Handlers run outside the lock, so they may attach more.
  void Raise(const Args&... args) const {
    std::vector<Handler> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (const Handler& h : snapshot) h(args...);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace ds::ads
