#pragma once
// The timed rewards: a gift every few hours, picked at random from its prize list (the game's seeded random
// numbers), kept in the game's store under "TimedRewardsLastClaim" (decimal seconds; missing = never claimed; it
// never moves back) with "TimedRewardsSeen" (see seen_time.h). A claim and what its handlers store are one
// transaction.
// One per game: the first to wake becomes `instance` and keeps its root object alive.
// onClaimPrize(index) after a claim is recorded (the 0-based position in `rewards`).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/rewards/reward_event.h"
#include "platform/rewards/reward_prize.h"
#include "platform/rewards/seen_time.h"

namespace ds {

class TimedRewards : public Component {
  DS_COMPONENT(TimedRewards)
 public:
  static Ref<TimedRewards> instance;

  std::vector<RewardPrize> rewards;
  float hours = 4.0f;  // between gifts

  bool ready = false;
  std::string timeLeft;  // "HH:MM:SS" until the next gift
  int lastIndex = -1;    // the prize claimed last in this run

  RewardEvent<int> onClaimPrize;

  void Awake() override;
  void Update() override;

  void Claim();
  const RewardPrize* GetReward(int index) const;
  uint64_t version() const { return version_; }

 private:
  void Check(int64_t now);
  bool Live() const { return instance.get() == this; }

  std::optional<int64_t> lastClaim_;
  SeenTime seen_{"TimedRewardsSeen"};
  int64_t checkedAt_ = -1;
  uint64_t version_ = 0;
};

}  // namespace ds
