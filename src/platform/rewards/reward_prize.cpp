/*
 * Registers the prize's unit, amount and sprite for reflection under their field names.
 */
#include "platform/rewards/reward_prize.h"

namespace ds {

DS_DEFINE_RECORD(RewardPrize)
void RewardPrize::Describe(ClassBuilder<RewardPrize>& c) {
  c.Field("unit", &RewardPrize::unit).Field("amount", &RewardPrize::amount).Field("sprite", &RewardPrize::sprite);
}

}  // namespace ds
