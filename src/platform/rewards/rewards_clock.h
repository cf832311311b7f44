#pragma once
// The clocks the rewards read: the system's wall clock, in whole seconds since 1970, which the player can set; and a
// steady clock, in whole seconds from an arbitrary origin, which only moves forward with real time while the game
// runs. Tests install their own as the world's RewardsClock service.
#include <cstdint>

namespace ds {

class World;

class RewardsClock {
 public:
  virtual ~RewardsClock() = default;
  virtual int64_t Now() const;
  virtual int64_t Steady() const;
};

// The world's RewardsClock service, or the system clock.
int64_t RewardsNow(const World& world);
// The world's RewardsClock service's steady clock, or the system's.
int64_t RewardsSteady(const World& world);

}  // namespace ds
