#pragma once
// Frame-stepped tasks: C++20 coroutines owned by a component and resumed by the world once a frame.
//   Task Clock() { while (running) { tick(); co_await NextFrame{}; } }
// Awaitables: NextFrame (the next frame's task phase), WaitSeconds (game time), WaitUntil (a predicate, checked once
// per frame from the next frame on).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace ds {

class World;

class Task {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Time, Until };
    World* world = nullptr;
    Wait wait = Wait::None;
    uint64_t suspendedFrame = 0;
    double resumeAt = 0.0;
    std::function<bool()> until;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // the game throws no exceptions of its own
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

// Helpers the awaitables use to stamp the wait with the world's clock.
uint64_t TaskWorldFrame(const World& world);
double TaskWorldTime(const World& world);

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const {
    auto& p = h.promise();
    p.wait = Task::promise_type::Wait::Frame;
    p.suspendedFrame = TaskWorldFrame(*p.world);
  }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const {
    auto& p = h.promise();
    p.wait = Task::promise_type::Wait::Time;
    p.suspendedFrame = TaskWorldFrame(*p.world);
    p.resumeAt = TaskWorldTime(*p.world) + seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Task::Handle h) {
    auto& p = h.promise();
    p.wait = Task::promise_type::Wait::Until;
    p.suspendedFrame = TaskWorldFrame(*p.world);
    p.until = std::move(predicate);
  }
  void await_resume() const noexcept {}
};

}  // namespace ds
