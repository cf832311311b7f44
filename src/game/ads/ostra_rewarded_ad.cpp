/*
 * Loads and shows the second network's rewarded video and pays out when it has been watched. Awake
 * publishes the placement and picks its unit id, LoadAd and ShowAd pass that id to the SDK, and
 * the listener steps come back on the main thread. A completed show grants the reward and calls
 * LoadAd again, which closes the cycle.
 */
#include "game/ads/ostra_rewarded_ad.h"

#include "game/ads/main_thread.h"
#include "game/state/reward_grant.h"
#include "platform/ads/ad_services.h"
#include "platform/core/log.h"

namespace ds {

Ref<OstraRewardedAd> OstraRewardedAd::instance;

DS_DEFINE_COMPONENT(OstraRewardedAd)
void OstraRewardedAd::Describe(ClassBuilder<OstraRewardedAd>& c) {
  c.Instance(&OstraRewardedAd::instance)
      .Field("_androidAdUnitId", &OstraRewardedAd::_androidAdUnitId)
      .Field("_iOSAdUnitId", &OstraRewardedAd::_iOSAdUnitId)
      .Field("_adUnitId", &OstraRewardedAd::_adUnitId)
      .Field("rewardedAdReady", &OstraRewardedAd::rewardedAdReady)
      .Method("LoadAd", &OstraRewardedAd::LoadAd)
      .Method("ShowAd", &OstraRewardedAd::ShowAd)
      .Handler("GiveReward", &OstraRewardedAd::GiveReward);
}

void OstraRewardedAd::Awake() {
  instance = this;
  // LoadAd, ShowAd and the check in OnShowComplete all use this copy, so Awake must run before
  // them.
  _adUnitId = _androidAdUnitId;
}

void OstraRewardedAd::LoadAd() {
  LogInfo("Loading Ad: " + _adUnitId);
  if (ads::AdServices* services = world().Service<ads::AdServices>())
    services->ostra().Load(_adUnitId, {OnMainThread(*this, &OstraRewardedAd::OnAdLoaded),
                                       OnMainThread(*this, &OstraRewardedAd::OnAdFailedToLoad)});
  rewardedAdReady = true;
}

void OstraRewardedAd::OnAdLoaded(std::string placementId) { LogInfo("Ad Loaded: " + placementId); }

void OstraRewardedAd::OnAdFailedToLoad(std::string placementId, ads::OstraLoadError error, std::string message) {
  LogInfo("Error loading Ad Unit " + placementId + ": " + std::string(ads::NameOf(error)) + " - " + message);
}

void OstraRewardedAd::ShowAd() {
  // The first two listener slots are left null; only a failed show and a finished one have a step
  // here.
  if (ads::AdServices* services = world().Service<ads::AdServices>())
    services->ostra().Show(_adUnitId, {nullptr, nullptr, OnMainThread(*this, &OstraRewardedAd::OnShowFailure),
                                       OnMainThread(*this, &OstraRewardedAd::OnShowComplete)});
  rewardedAdReady = false;
}

void OstraRewardedAd::OnShowFailure(std::string placementId, ads::OstraShowError error, std::string message) {
  LogInfo("Error showing Ad Unit " + placementId + ": " + std::string(ads::NameOf(error)) + " - " + message);
}

void OstraRewardedAd::OnShowComplete(std::string placementId, ads::OstraShowCompletionState state) {
  // Another placement's id, or any state but COMPLETED, returns before both the grant and the next
  // load.
  if (placementId != _adUnitId || state != ads::OstraShowCompletionState::COMPLETED) return;
  LogInfo("Ostra Ads Rewarded Ad Completed");
  GiveReward();
  LoadAd();
}

// Uses the same grant as AdsManager, so the reward flags are read and cleared alike whichever
// network showed the ad.
void OstraRewardedAd::GiveReward() { GrantRewards(world()); }

}  // namespace ds
