#pragma once
// The grant of a watched rewarded ad, shared by both networks: every reward flag that is set is granted, in the
// order continue, coins, skip, and cleared. A continue whose course is gone (the player left while the ad showed)
// continues nothing; the flag is cleared all the same.
namespace ds {

class World;

void GrantRewards(World& world);

}  // namespace ds
