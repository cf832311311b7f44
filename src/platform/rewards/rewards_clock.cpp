#include "platform/rewards/rewards_clock.h"

#include <chrono>

#include "platform/core/world.h"

namespace ds {

int64_t RewardsClock::Now() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RewardsNow(const World& world) {
  static const RewardsClock kSystem;
  const RewardsClock* clock = world.Service<RewardsClock>();
  return (clock ? clock : &kSystem)->Now();
}

}  // namespace ds
