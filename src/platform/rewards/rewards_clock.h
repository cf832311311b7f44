#pragma once
// The clock the rewards trust: the system's wall clock, in whole seconds since 1970. Tests install their own as the
// world's RewardsClock service.
#include <cstdint>

namespace ds {

class World;

class RewardsClock {
 public:
  virtual ~RewardsClock() = default;
  virtual int64_t Now() const;
};

// The world's RewardsClock service, or the system clock.
int64_t RewardsNow(const World& world);

}  // namespace ds
