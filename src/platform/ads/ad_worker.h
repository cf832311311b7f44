#pragma once
// The simulated networks' worker thread. Jobs (load results, show events, consent answers) are due at a time on the
// ads clock and run on the worker, never on the main thread, so every SDK callback arrives off the main thread as
// it does from a real SDK. The clock is the host's unscaled time, advanced once a frame: Advance() lets the worker
// run what is due and waits for it, which keeps scripted runs deterministic. When nothing is due, Advance() is one
// lock and one comparison.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ds::ads {

class AdWorker {
 public:
  AdWorker();
  ~AdWorker();  // pending jobs are dropped
  AdWorker(const AdWorker&) = delete;
  AdWorker& operator=(const AdWorker&) = delete;

  // Runs `job` on the worker once the clock has reached now + `delay` seconds. Any thread, jobs included.
  void Schedule(double delay, std::function<void()> job);
  // Moves the clock to `now` (it never goes back) and returns when every job due by then has run. Main thread.
  void Advance(double now);
  size_t pendingJobs() const;

 private:
  struct Job {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  static bool Later(const Job& a, const Job& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Job> heap_;  // min-heap by (due, order)
  double now_ = 0.0;
  uint64_t nextOrder_ = 0;
  bool passRequested_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the rest is built
};

}  // namespace ds::ads
