// The simulated networks' worker: callbacks arrive off the main thread, in due order, in lock-step with the clock.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ads/ad_worker.h"

namespace ds::ads {
namespace {

// Checks a worker that runs scheduled jobs on its own thread, against a clock moved only by
// Advance. Advance blocks until the due jobs are done, so a test can read their results straight
// after it. Jobs may schedule further jobs, and those not yet due are released with the worker.
TEST(AdWorker, RunsDueJobsOffTheMainThreadInDueOrder) {
  AdWorker worker;
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  auto job = [&](int n) {
    return [&, n] {
      std::lock_guard lock(mutex);
      order.push_back(n);
      threads.push_back(std::this_thread::get_id());
    };
  };
  worker.Schedule(0.5, job(2));
  worker.Schedule(0.2, job(1));
  worker.Schedule(0.5, job(3));  // same due time: in the order scheduled
  worker.Schedule(2.0, job(4));
  worker.Advance(0.1);
  EXPECT_TRUE(order.empty()) << "nothing is due yet";
  worker.Advance(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "Advance returns once every due job has run";
  EXPECT_EQ(worker.pendingJobs(), 1u);
  for (std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
  // Advance takes an absolute time: 0.3 lies before the 0.5 already reached, so nothing runs and
  // the job due at 2.0 stays pending.
  worker.Advance(0.3);
  EXPECT_EQ(order.size(), 3u) << "the clock never goes back";
}

TEST(AdWorker, JobsScheduledByJobsRunInTheSamePassWhenDue) {
  AdWorker worker;
  std::atomic<int> runs{0};
  worker.Schedule(0.0, [&] {
    ++runs;
    worker.Schedule(0.0, [&] {
      ++runs;
      worker.Schedule(1.0, [&] { ++runs; });
    });
  });
  worker.Advance(0.0);
  EXPECT_EQ(runs, 2);
  worker.Advance(1.0);
  EXPECT_EQ(runs, 3);
}

TEST(AdWorker, PendingJobsAreDroppedWithTheWorker) {
  auto alive = std::make_shared<int>(1);
  {
    AdWorker worker;
    // The job's captured copy raises the count to 2; it falls back to 1 only if the destructor
    // frees the job without waiting for its due time.
    worker.Schedule(5.0, [alive] {});
    EXPECT_EQ(alive.use_count(), 2);
  }
  EXPECT_EQ(alive.use_count(), 1);
}

}  // namespace
}  // namespace ds::ads
