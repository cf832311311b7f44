/*
 * Turns the signals of DailyRewards into coins and label text. While enabled, the component
 * listens for claims, readiness and waiting: a claim runs through GetReward and CoinsFor to
 * AddCoins, and the other two write the timer label of the live menu. Update watches for a change
 * of menu and has the service refresh for the new one.
 */
#include "game/menu/daily_reward_payout.h"

#include "game/menu/menu_manager.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/prefs/prefs_store.h"
#include "platform/rewards/daily_rewards.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

Text* TimerLabel() {
  MenuManager* menu = MenuManager::instance.get();
  return menu ? menu->dailyRewardTimer.get() : nullptr;
}

}  // namespace

DS_DEFINE_COMPONENT(DailyRewardPayout)
void DailyRewardPayout::Describe(ClassBuilder<DailyRewardPayout>&) {}

// Day 3 with amount 1 pays 300. Day 7 pays 700 in either branch, and day 8 pays 0 in both.
int DailyRewardPayout::CoinsFor(int day, int amount) {
  if (amount >= 1) return day >= 1 && day <= 7 ? 100 * day : 0;
  return day == 7 ? 700 : 0;
}

void DailyRewardPayout::OnEnable() {
  DailyRewards* daily = DailyRewards::instance.get();
  if (!daily) return;
  // The handlers hold a Ref and resolve it on each call, so a signal that finds the component gone
  // does nothing.
  const Ref<DailyRewardPayout> self(this);
  daily->onClaimPrize.Add(id(), [self](int day) {
    if (DailyRewardPayout* p = self.get()) p->OnPrizeClaimed(day);
  });
  daily->onReady.Add(id(), [self] {
    if (DailyRewardPayout* p = self.get()) p->OnReady();
  });
  daily->onWaiting.Add(id(), [self](std::string_view remaining) {
    if (DailyRewardPayout* p = self.get()) p->OnWaiting(remaining);
  });
}

void DailyRewardPayout::OnDisable() {
  if (DailyRewards* daily = DailyRewards::instance.get()) {
    daily->onClaimPrize.Remove(id());
    daily->onReady.Remove(id());
    daily->onWaiting.Remove(id());
  }
}

void DailyRewardPayout::Update() {
  const SlotId menu = MenuManager::instance.id();
  // Compared by id, so the refresh runs once per menu and not every frame.
  if (menu == labelledMenu_ || !MenuManager::instance) return;
  labelledMenu_ = menu;
  if (DailyRewards* daily = DailyRewards::instance.get()) daily->Refresh();
}

void DailyRewardPayout::OnPrizeClaimed(int day) {
  const DailyRewards* daily = DailyRewards::instance.get();
  const RewardPrize* prize = daily ? daily->GetReward(day) : nullptr;
  // A missing service or prize counts as amount 0, which leaves day 7 as the only paying day.
  const int coins = CoinsFor(day, prize ? prize->amount : 0);
  if (coins == 0) return;
  AddCoins(Prefs(*this), coins);
}

void DailyRewardPayout::OnReady() {
  if (Text* label = TimerLabel()) label->text = "Reward Ready";
}

void DailyRewardPayout::OnWaiting(std::string_view remaining) {
  if (Text* label = TimerLabel()) label->text.assign(remaining);
}

}  // namespace ds
