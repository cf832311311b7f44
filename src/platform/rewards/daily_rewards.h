#pragma once
// The daily rewards: a calendar of prizes for a run of consecutive daily visits (see reward_calendar.h), kept in
// the game's store under "DailyRewardsDay" (the day claimed last, 0 = none) and "DailyRewardsLastClaim" (its time,
// decimal seconds; it never moves back, see reward_calendar.h for a clock behind it), with "DailyRewardsSeen" (see
// seen_time.h). One per game: the first to wake becomes `instance` and keeps its root object alive. A claim and what
// its handlers store (the game's payout) are one store transaction.
//
// Events (main thread): onClaimPrize(day) after a claim is recorded (day 1-based); and once a second, and on
// Refresh(), the state: onReady() while a prize can be claimed, onWaiting(remaining) while it cannot, with the
// remaining time as "HH:MM:SS". A damaged or out-of-range stored state starts the run again at day 1, with one
// error line.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/rewards/reward_event.h"
#include "platform/rewards/reward_prize.h"
#include "platform/rewards/seen_time.h"

namespace ds {

class DailyRewards : public Component {
  DS_COMPONENT(DailyRewards)
 public:
  static Ref<DailyRewards> instance;

  std::vector<RewardPrize> rewards;  // one per day of the run

  // The state as last checked (read by the panel and the console).
  bool claimable = false;
  int day = 1;             // claimable: the day a claim gives; waiting: the day that comes next
  int claimedDays = 0;     // days of the current run already claimed
  int lastClaimedDay = 0;  // the day claimed last, as stored (0: none yet)
  std::string timeLeft;    // "HH:MM:SS" until claimable

  RewardEvent<int> onClaimPrize;
  RewardEvent<> onReady;
  RewardEvent<std::string_view> onWaiting;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Claims today's prize, if it can be claimed.
  void Claim();
  // Checks the clock and raises the state event now.
  void Refresh();
  // The prize of day `d` (1-based); nullptr outside the run.
  const RewardPrize* GetReward(int d) const;
  // Changes whenever the state above changes.
  uint64_t version() const { return version_; }

 private:
  void Load();
  void Save();
  void Check(int64_t now);
  void Notify();
  bool Live() const { return instance.get() == this; }

  int64_t lastClaim_ = 0;
  SeenTime seen_{"DailyRewardsSeen"};
  int64_t checkedAt_ = -1;
  uint64_t version_ = 0;
};

}  // namespace ds
