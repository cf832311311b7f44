/*
 * Runs the timed gift: Awake restores the last claim and the seen time, Update refreshes the state
 * when the wall clock's second changes, and Claim picks a prize, records it and raises the event.
 * All three go through Check, which alone sets `ready` and `timeLeft`. Only the component held in
 * `instance` does any of this.
 */
#include "platform/rewards/timed_rewards.h"

#include <algorithm>
#include <cmath>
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
constexpr std::string_view kTimeKey = "TimedRewardsLastClaim";
}  // namespace

Ref<TimedRewards> TimedRewards::instance;

DS_DEFINE_COMPONENT(TimedRewards)
void TimedRewards::Describe(ClassBuilder<TimedRewards>& c) {
  c.Instance(&TimedRewards::instance)
      .Field("rewards", &TimedRewards::rewards)
      .Field("hours", &TimedRewards::hours)
      .Field("ready", &TimedRewards::ready)
      .Field("timeLeft", &TimedRewards::timeLeft)
      .Field("lastIndex", &TimedRewards::lastIndex)
      .Method("Claim", &TimedRewards::Claim);
}

void TimedRewards::Awake() {
  // A second component stops here with nothing loaded; Live() then keeps its Update and Claim
  // idle.
  if (instance) return;
  instance = this;
  if (!gameObject().parent()) world().DontDestroyOnLoad(gameObject());
  seen_.Load(world().Service<PrefsStore>(), RewardsSteady(world()));
  if (PrefsStore* prefs = world().Service<PrefsStore>()) {
    bool damaged = false;
    lastClaim_ = ReadStoredTime(*prefs, kTimeKey, damaged);
    if (damaged) {
      LogError("timed rewards: the stored gift time " + DescribeStored(*prefs, kTimeKey) +
               " is damaged; the next gift is ready now");
      WriteStoredTime(*prefs, kTimeKey, std::nullopt);
    }
  }
  Check(RewardsNow(world()));
}

void TimedRewards::Update() {
  if (!Live()) return;
  const int64_t now = RewardsNow(world());
  // Compared for inequality, so a clock set back also triggers a check.
  if (now != checkedAt_) Check(now);
}

void TimedRewards::Claim() {
  if (!Live() || rewards.empty()) return;
  const int64_t now = RewardsNow(world());
  // `ready` may be up to a second old or set from outside, so it is worked out again before it is
  // trusted.
  Check(now);
  if (!ready) return;
  lastIndex = world().random().Range(0, static_cast<int>(rewards.size()));
  lastClaim_ = std::max(lastClaim_.value_or(now), now);  // a clock behind the last claim never moves it back
  PrefsStore* prefs = world().Service<PrefsStore>();
  std::optional<PrefsStore::Batch> batch;  // the claim and what its handlers store land together
  if (prefs) batch.emplace(*prefs);
  seen_.Restart(RewardsSteady(world()), prefs);
  if (prefs) WriteStoredTime(*prefs, kTimeKey, lastClaim_);
  // Refreshed before the event, so handlers already see the gift as waiting and the new
  // `timeLeft`.
  Check(now);
  onClaimPrize.Raise(lastIndex);
}

const RewardPrize* TimedRewards::GetReward(int index) const {
  // Null for an index out of range, such as the -1 `lastIndex` holds before the first claim.
  return index >= 0 && index < static_cast<int>(rewards.size()) ? &rewards[index] : nullptr;
}

void TimedRewards::Check(int64_t now) {
  // Zero, negative or non-finite hours fall back to 4 hours, that is 14400 s.
  const double seconds = std::isfinite(hours) && hours > 0.0f ? static_cast<double>(hours) * 3600.0 : 4 * 3600.0;
  // The cap keeps the rounding within int64_t and the floor avoids a zero period: 0.0001 hours is
  // 0.36 s, which rounds to 0 and becomes 1.
  const int64_t period = std::max<int64_t>(1, std::llround(std::min(seconds, 1e12)));
  const bool behind = lastClaim_ && now < *lastClaim_;
  const int64_t seen = seen_.Update(RewardsSteady(world()), period, behind, world().Service<PrefsStore>());
  const TimedStatus status = EvaluateTimed(lastClaim_, period, now, seen);
  ready = status.ready;
  FormatRemaining(status.secondsLeft, timeLeft);
  checkedAt_ = now;
  ++version_;
}

}  // namespace ds
