#pragma once
// The game's hooks on the rewards components: while enabled, every claimed timed or daily reward is logged (its
// unit, then its amount) and its amount added to the stored total "MY_REWARD_KEY", which is then flushed. The total
// is read by nothing else; it pays no coins. Stars from timed gifts are also counted under "GiftStars", which the
// gift card shows.
#include "platform/core/component.h"

namespace ds {

class Text;

// The gift card's line with the stars won from gifts so far.
class GiftStarsLabel : public Component {
  DS_COMPONENT(GiftStarsLabel)
 public:
  Ref<Text> label;
  void Update() override;

 private:
  int shown_ = -1;
};

class IntegrationTimedRewards : public Component {
  DS_COMPONENT(IntegrationTimedRewards)
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnClaimPrizeTimedRewards(int index);
};

class IntegrationDailyRewards : public Component {
  DS_COMPONENT(IntegrationDailyRewards)
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnClaimPrizeDailyRewards(int day);
};

}  // namespace ds
