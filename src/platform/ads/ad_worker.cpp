/*
 * Runs scheduled jobs on one thread in lockstep with the frame: Advance moves the clock, wakes
 * Loop and blocks until the pass is over. One mutex guards the shared state and is released while
 * a job runs, so jobs can call Schedule.
 */
#include "platform/ads/ad_worker.h"

#include <algorithm>

namespace ds::ads {

AdWorker::AdWorker() : thread_([this] { Loop(); }) {}

AdWorker::~AdWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void AdWorker::Schedule(double delay, std::function<void()> job) {
  std::lock_guard lock(mutex_);
  // A negative delay counts as zero; the running number keeps jobs with equal due times in
  // scheduling order.
  heap_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(job)});
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void AdWorker::Advance(double now) {
  std::unique_lock lock(mutex_);
  now_ = std::max(now_, now);
  if (heap_.empty() || heap_.front().due > now_) return;
  passRequested_ = true;
  wake_.notify_one();
  // The main thread stands still here, so a job that waits for it would deadlock.
  idle_.wait(lock, [this] { return !passRequested_; });
}

size_t AdWorker::pendingJobs() const {
  std::lock_guard lock(mutex_);
  return heap_.size();
}

void AdWorker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || passRequested_; });
    if (stop_) return;
    // Jobs that schedule more work due by now run in this same pass.
    while (!heap_.empty() && heap_.front().due <= now_) {
      std::pop_heap(heap_.begin(), heap_.end(), Later);
      std::function<void()> run = std::move(heap_.back().run);
      heap_.pop_back();
      lock.unlock();
      run();
      run = nullptr;  // captured state is released off the lock too
      lock.lock();
    }
    passRequested_ = false;
    idle_.notify_all();
  }
}

}  // namespace ds::ads
