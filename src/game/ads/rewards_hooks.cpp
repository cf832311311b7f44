/*
 * Records claimed timed and daily rewards in the preferences store and shows the star count. Each
 * hook subscribes to its rewards component in OnEnable and unsubscribes in OnDisable, using its
 * own component id as the key. A claim passes an index or day, which is turned into a prize and
 * added to the shared total; timed star prizes also raise a second counter. GiftStarsLabel isn't
 * notified of claims but polls that counter each frame.
 */
#include "game/ads/rewards_hooks.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/prefs/prefs_store.h"
#include "platform/rewards/daily_rewards.h"
#include "platform/rewards/timed_rewards.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

void AddToTotal(const Component& hook, const RewardPrize* prize) {
  if (!prize) return;
  LogInfo(prize->unit);
  LogInfo(std::to_string(prize->amount));
  PrefsStore& prefs = Prefs(hook);
  // Unbounded as the rule says, but kept inside the stored integer's range.
  const int64_t total = int64_t{prefs.GetInt(keys::kRewardTotal, 0)} + prize->amount;
  prefs.SetInt(keys::kRewardTotal, static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                                            std::numeric_limits<int32_t>::max())));
  prefs.Flush();
}

}  // namespace

DS_DEFINE_COMPONENT(IntegrationTimedRewards)
void IntegrationTimedRewards::Describe(ClassBuilder<IntegrationTimedRewards>& c) {
  c.Method("OnClaimPrizeTimedRewards", &IntegrationTimedRewards::OnClaimPrizeTimedRewards);
}

void IntegrationTimedRewards::OnEnable() {
  // With no live TimedRewards at this moment nothing is subscribed, so that component must exist
  // before this hook is enabled.
  if (TimedRewards* timed = TimedRewards::instance.get())
    timed->onClaimPrize.Add(id(), [self = Ref<IntegrationTimedRewards>(this)](int index) {
      if (IntegrationTimedRewards* hook = self.get()) hook->OnClaimPrizeTimedRewards(index);
    });
}

void IntegrationTimedRewards::OnDisable() {
  if (TimedRewards* timed = TimedRewards::instance.get()) timed->onClaimPrize.Remove(id());
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
  const TimedRewards* timed = TimedRewards::instance.get();
  if (!timed) return;
  const RewardPrize* prize = timed->GetReward(index);
  AddToTotal(*this, prize);
  // Star prizes count twice: 5 stars add 5 to the total above and 5 to the gift stars. The unit
  // must be exactly "stars", and zero or negative amounts leave the counter alone.
  if (prize && prize->unit == "stars" && prize->amount > 0) {
    PrefsStore& prefs = Prefs(*this);
    prefs.SetInt(keys::kGiftStars, SaturatingAdd(prefs.GetInt(keys::kGiftStars), prize->amount));
  }
}

DS_DEFINE_COMPONENT(GiftStarsLabel)
void GiftStarsLabel::Describe(ClassBuilder<GiftStarsLabel>& c) { c.Field("label", &GiftStarsLabel::label); }

void GiftStarsLabel::Update() {
  const int stars = std::max(0, Prefs(*this).GetInt(keys::kGiftStars));
  // The text is rebuilt only when the count changes. shown_ starts at -1 while the count is held
  // at 0 or more, so the first update writes the label even for 0 stars.
  if (stars == shown_) return;
  shown_ = stars;
  if (Text* t = label.get()) t->text = "\u2605 " + std::to_string(stars) + (stars == 1 ? " star" : " stars");
}

DS_DEFINE_COMPONENT(IntegrationDailyRewards)
void IntegrationDailyRewards::Describe(ClassBuilder<IntegrationDailyRewards>& c) {
  c.Method("OnClaimPrizeDailyRewards", &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::OnEnable() {
  if (DailyRewards* daily = DailyRewards::instance.get())
    daily->onClaimPrize.Add(id(), [self = Ref<IntegrationDailyRewards>(this)](int day) {
      if (IntegrationDailyRewards* hook = self.get()) hook->OnClaimPrizeDailyRewards(day);
    });
}

void IntegrationDailyRewards::OnDisable() {
  if (DailyRewards* daily = DailyRewards::instance.get()) daily->onClaimPrize.Remove(id());
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  // A daily prize goes into the total only, whatever its unit; a null prize is ignored by
  // AddToTotal.
  if (const DailyRewards* daily = DailyRewards::instance.get()) AddToTotal(*this, daily->GetReward(day));
}

}  // namespace ds
