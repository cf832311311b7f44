#pragma once
// The grant of a watched rewarded ad, the same for every network: every pending reward flag of the shared menu
// fields is granted, in the order continue, coins, skip, and cleared, in one store transaction. What is stored is
// granted here; each grant then sends RewardEarned, which the course (a continue) and the menu (its level buttons)
// handle while they live. A continue whose course is gone (the player left while the ad showed) continues nothing;
// the flag is cleared all the same.
namespace ds {

class World;

enum class RewardKind { Continue, FreeCoins, SkipLevel };

// A value event: one reward was granted.
struct RewardEarned {
  RewardKind kind;
};

// Grants and clears every pending flag (the ad networks call it when the player has earned the reward).
void GrantRewards(World& world);
// The level skip's reward wherever the grant arrives: the unlock step on chapter `modeNo` with n = `levelNo` (which
// becomes the new counter when it rises), then RewardEarned{SkipLevel}.
void GrantSkipLevelReward(World& world);

}  // namespace ds
