#pragma once
// The daily reward's payout and the menu's timer label. A claimed day d pays coins by the table (day 1..7: 100 × d)
// when its prize's amount is 1 or more, and 700 on day 7 only when it is 0 or less; other days pay nothing. While a
// prize can be claimed the label MenuManager.instance.dailyRewardTimer reads "Reward Ready", while waiting the
// remaining time alone; nothing is written while no menu is live.
#include "platform/core/component.h"

namespace ds {

class DailyRewardPayout : public Component {
  DS_COMPONENT(DailyRewardPayout)
 public:
  void OnEnable() override;
  void OnDisable() override;
  // A new menu gets the label at once rather than at the next check.
  void Update() override;

  // Coins paid for claimed day `day` whose prize has `amount`.
  static int CoinsFor(int day, int amount);

 private:
  void OnPrizeClaimed(int day);
  void OnReady();
  void OnWaiting(std::string_view remaining);

  SlotId labelledMenu_;
};

}  // namespace ds
