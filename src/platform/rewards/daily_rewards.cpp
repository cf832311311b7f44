/*
 * Runs the calendar of daily prizes for the one component held by `instance`; others do nothing in
 * their callbacks or in Claim. Awake loads the stored claim, Check has EvaluateDaily work out the
 * state and copies it into the public fields, and Notify raises the matching event. Update repeats
 * this when the clock changes. The stored facts are lastClaimedDay and lastClaim_; the other state
 * fields are derived from them.
 */
#include "platform/rewards/daily_rewards.h"

#include <algorithm>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/rewards/reward_calendar.h"
#include "platform/rewards/reward_store.h"
#include "platform/rewards/rewards_clock.h"

namespace ds {
namespace {
constexpr std::string_view kDayKey = "DailyRewardsDay";
constexpr std::string_view kTimeKey = "DailyRewardsLastClaim";
}  // namespace

Ref<DailyRewards> DailyRewards::instance;

DS_DEFINE_COMPONENT(DailyRewards)
void DailyRewards::Describe(ClassBuilder<DailyRewards>& c) {
  c.Instance(&DailyRewards::instance)
      .Field("rewards", &DailyRewards::rewards)
      .Field("claimable", &DailyRewards::claimable)
      .Field("day", &DailyRewards::day)
      .Field("claimedDays", &DailyRewards::claimedDays)
      .Field("lastClaimedDay", &DailyRewards::lastClaimedDay)
      .Field("timeLeft", &DailyRewards::timeLeft)
      .Method("Claim", &DailyRewards::Claim)
      .Method("Refresh", &DailyRewards::Refresh);
}

void DailyRewards::Awake() {
  if (instance) return;  // the first one serves the whole game
  instance = this;
  if (!gameObject().parent()) world().DontDestroyOnLoad(gameObject());
  // Check reads the seen time and the stored claim, so both loads come first.
  seen_.Load(world().Service<PrefsStore>(), RewardsSteady(world()));
  Load();
  Check(RewardsNow(world()));
}

void DailyRewards::Start() {
  if (Live()) Notify();
}

void DailyRewards::Update() {
  if (!Live()) return;
  const int64_t now = RewardsNow(world());
  // Tests for a different time, not a later one, so a clock set back is checked again too.
  if (now == checkedAt_) return;
  Check(now);
  Notify();
}

void DailyRewards::Refresh() {
  if (!Live()) return;
  Check(RewardsNow(world()));
  Notify();
}

void DailyRewards::Claim() {
  if (!Live() || rewards.empty()) return;
  const int64_t now = RewardsNow(world());
  // `claimable` and `day` may be as old as the last check, so they are brought up to date before
  // being relied on.
  Check(now);
  if (!claimable) return;
  PrefsStore* prefs = world().Service<PrefsStore>();
  {
    // The claim and its payout land together, or neither does.
    std::optional<PrefsStore::Batch> batch;
    if (prefs) batch.emplace(*prefs);
    // Kept aside because the Check below overwrites `day`, while the handlers must get the day
    // just claimed.
    const int claimed = day;
    lastClaimedDay = claimed;
    lastClaim_ = std::max(lastClaim_, now);  // a clock behind the last claim never moves it back
    seen_.Restart(RewardsSteady(world()), prefs);
    Save();
    Check(now);
    // Handlers run before the batch ends, so their writes join it; they already see the state
    // after the claim.
    onClaimPrize.Raise(claimed);
  }
  Notify();
}

const RewardPrize* DailyRewards::GetReward(int d) const {
  return d >= 1 && d <= static_cast<int>(rewards.size()) ? &rewards[d - 1] : nullptr;
}

void DailyRewards::Load() {
  PrefsStore* prefs = world().Service<PrefsStore>();
  if (!prefs) return;  // the calendar then lives for this run only
  const PrefType dayType = prefs->TypeOf(kDayKey);
  const int stored = prefs->GetInt(kDayKey);
  bool damaged = dayType != PrefType::Missing && dayType != PrefType::Int;
  const std::optional<int64_t> time = ReadStoredTime(*prefs, kTimeKey, damaged);
  // A claimed day must have its time and lie within `rewards`, which must therefore be filled
  // before Awake: with the list cut from 7 days to 5, a stored day 6 restarts the run.
  damaged = damaged || stored < 0 || stored > static_cast<int>(rewards.size()) || (stored > 0 && !time);
  if (damaged) {
    // Logged before the repair, since Save overwrites the keys described here.
    LogError("daily rewards: the stored calendar (day " + DescribeStored(*prefs, kDayKey) + ", claimed at " +
             DescribeStored(*prefs, kTimeKey) + ") is damaged or out of range; the run starts again at day 1");
    lastClaimedDay = 0;
    lastClaim_ = 0;
    const PrefsStore::Batch repair(*prefs);
    Save();
    return;
  }
  lastClaimedDay = stored;
  lastClaim_ = time.value_or(0);
}

void DailyRewards::Save() {
  PrefsStore* prefs = world().Service<PrefsStore>();
  if (!prefs) return;
  prefs->SetInt(kDayKey, lastClaimedDay);
  // Day 0 is saved without a time, which Load accepts only for day 0.
  WriteStoredTime(*prefs, kTimeKey, lastClaimedDay > 0 ? std::optional<int64_t>(lastClaim_) : std::nullopt);
}

void DailyRewards::Check(int64_t now) {
  // Counted past two days, the seen time decides everything the rules ask of it.
  const bool behind = lastClaimedDay > 0 && now < lastClaim_;
  const int64_t seen = seen_.Update(RewardsSteady(world()), 2 * kSecondsPerDay, behind, world().Service<PrefsStore>());
  const DailyStatus status = EvaluateDaily(lastClaimedDay, lastClaim_, static_cast<int>(rewards.size()), now, seen);
  claimable = status.claimable;
  // A claimable day is not claimed yet: day 4 gives 3, and a run back at day 1 gives 0 even if
  // lastClaimedDay is 6.
  claimedDays = status.claimable ? status.day - 1 : lastClaimedDay;
  day = status.day;
  FormatRemaining(status.secondsLeft, timeLeft);
  checkedAt_ = now;
  ++version_;
}

void DailyRewards::Notify() {
  if (claimable) onReady.Raise();
  else onWaiting.Raise(timeLeft);
}

}  // namespace ds
