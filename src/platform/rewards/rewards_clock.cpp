/*
 * Reads the wall and steady clocks through one lookup, so a RewardsClock service in the world
 * replaces both together.
 */
#include "platform/rewards/rewards_clock.h"

#include <chrono>

#include "platform/core/world.h"

namespace ds {

int64_t RewardsClock::Now() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RewardsClock::Steady() const {
  using namespace std::chrono;
  // The cast drops the fraction: 5.9 s reads as 5.
  return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
const RewardsClock& ClockOf(const World& world) {
  // Static, so the reference returned outlives the call.
  static const RewardsClock kSystem;
  const RewardsClock* clock = world.Service<RewardsClock>();
  return clock ? *clock : kSystem;
}
}  // namespace

int64_t RewardsNow(const World& world) { return ClockOf(world).Now(); }
int64_t RewardsSteady(const World& world) { return ClockOf(world).Steady(); }

}  // namespace ds
