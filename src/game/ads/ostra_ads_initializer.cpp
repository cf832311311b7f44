/*
 * Brings up the second ad network from Awake and then has the rewarded placement request its
 * video. The outcome of the start-up comes back later through OnMainThread and is only logged, so
 * no other step here depends on it.
 */
#include "game/ads/ostra_ads_initializer.h"

#include "game/ads/main_thread.h"
#include "game/ads/ostra_rewarded_ad.h"
#include "platform/ads/ad_services.h"
#include "platform/core/log.h"

namespace ds {

DS_DEFINE_COMPONENT(OstraAdsInitializer)
void OstraAdsInitializer::Describe(ClassBuilder<OstraAdsInitializer>& c) {
  c.Field("_androidGameId", &OstraAdsInitializer::_androidGameId)
      .Field("_testMode", &OstraAdsInitializer::_testMode)
      .Field("_gameId", &OstraAdsInitializer::_gameId)
      .Method("InitializeAds", &OstraAdsInitializer::InitializeAds);
}

void OstraAdsInitializer::Awake() { InitializeAds(); }

void OstraAdsInitializer::InitializeAds() {
  _gameId = _androidGameId;
  ads::AdServices* services = world().Service<ads::AdServices>();
  if (!services) return;
  ads::OstraAds& sdk = services->ostra();
  // An SDK that is already running or isn't supported ends the method here, which also skips the
  // LoadAd below. A second initializer in the same run therefore requests no extra video.
  if (sdk.IsInitialized() || !sdk.IsSupported()) return;
  sdk.Initialize(_gameId, _testMode,
                 {OnMainThread(*this, &OstraAdsInitializer::OnInitializationComplete),
                  OnMainThread(*this, &OstraAdsInitializer::OnInitializationFailed)});
  if (OstraRewardedAd* placement = OstraRewardedAd::instance.get()) placement->LoadAd();
}

void OstraAdsInitializer::OnInitializationComplete() { LogInfo("Ostra Ads initialization complete."); }

void OstraAdsInitializer::OnInitializationFailed(ads::OstraInitializationError error, std::string message) {
  LogInfo("Ostra Ads Initialization Failed: " + std::string(ads::NameOf(error)) + " - " + message);
}

}  // namespace ds
