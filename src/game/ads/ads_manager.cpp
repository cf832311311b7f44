#include "game/ads/ads_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {

Ref<AdsManager> AdsManager::instance;

DS_DEFINE_COMPONENT(AdsManager)
void AdsManager::Describe(ClassBuilder<AdsManager>& c) {
  c.Instance(&AdsManager::instance)
      .Method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
      .Method("ShowRectangleBannerAd", &AdsManager::ShowRectangleBannerAd)
      .Method("HideRectangleBannerAd", &AdsManager::HideRectangleBannerAd)
      .Method("ShowRewardedAd", &AdsManager::ShowRewardedAd);
}

void AdsManager::Start() {
  if (instance) return;  // the first ad manager stays the shared one
  instance = this;
  world().DontDestroyOnLoad(gameObject());
}

// Until the ad networks are wired in, each request is logged and returns at once.
void AdsManager::ShowInterstitialAd() { LogInfo("ads: interstitial requested"); }
void AdsManager::ShowRectangleBannerAd() { LogInfo("ads: rectangle banner shown"); }
void AdsManager::HideRectangleBannerAd() { LogInfo("ads: rectangle banner hidden"); }
void AdsManager::ShowRewardedAd() { LogInfo("ads: rewarded ad requested"); }

AdsManager* Ads() { return AdsManager::instance.get(); }

}  // namespace ds
