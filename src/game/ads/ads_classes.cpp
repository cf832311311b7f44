/*
 * Registers the advertising and rewards classes with the reflection registry in one pass over a
 * list.
 */
#include "game/ads/ads_manager.h"
#include "game/ads/ostra_ads_initializer.h"
#include "game/ads/ostra_rewarded_ad.h"
#include "game/ads/rewards_hooks.h"
#include "game/game_classes.h"
#include "platform/ads/ad_overlay.h"
#include "platform/rewards/daily_rewards.h"
#include "platform/rewards/daily_rewards_panel.h"
#include "platform/rewards/timed_rewards.h"

namespace ds {

// A new advertising component has to be added to this list to be registered here. The list holds
// pointers to the classes' static descriptions, so nothing is copied while looping.
void RegisterAdsClasses() {
  // The game's advertising components, and the platform's ad overlay and rewards components they work with.
  for (const ClassInfo* cls :
       {&AdsManager::StaticClass(), &OstraRewardedAd::StaticClass(), &OstraAdsInitializer::StaticClass(),
        &IntegrationTimedRewards::StaticClass(), &IntegrationDailyRewards::StaticClass(),
        &GiftStarsLabel::StaticClass(), &AdOverlay::StaticClass(), &DailyRewards::StaticClass(),
        &TimedRewards::StaticClass(), &DailyRewardsPanel::StaticClass(), &RewardTile::StaticClass()})
    RegisterClass(*cls);
}

}  // namespace ds
