#pragma once
// The daily-rewards panel: a tile per day of the run with its prize, the claim button and the state line, the
// timed gift with its own button and line, and a result card after a claim. It shows the state of
// DailyRewards.instance and TimedRewards.instance and redraws when they change (once a second while waiting).
#include "platform/core/component.h"

namespace ds {

class Text;
class Image;
class Button;
struct RewardPrize;

// One day of the run on the panel.
class RewardTile : public Component {
  DS_COMPONENT(RewardTile)
 public:
  Ref<Text> dayText;
  Ref<Text> amountText;
  Ref<Image> icon;
  ObjectRef claimedMark;  // shown on the days of this run already claimed
  ObjectRef todayMark;    // shown on the day that can be claimed now, or comes next
};

class DailyRewardsPanel : public Component {
  DS_COMPONENT(DailyRewardsPanel)
 public:
  ObjectRef tiles;  // its RewardTile children, in day order
  Ref<Button> claimButton;
  Ref<Text> statusText;
  Ref<Button> giftButton;
  Ref<Text> giftText;
  ObjectRef resultPanel;
  Ref<Text> resultText;
  Ref<Image> resultIcon;

  void OnEnable() override;
  void Update() override;

  // The claim button: claims today's prize and shows what it gave.
  void Claim();
  // The gift button: opens the timed gift.
  void ClaimGift();
  void CloseResult();

 private:
  void Redraw();
  void ShowResult(const RewardPrize& prize);

  uint64_t dailyVersion_ = 0;
  uint64_t timedVersion_ = 0;
};

}  // namespace ds
