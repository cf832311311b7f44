// The rewarded ad: the single entry for rewarded requests (with the second network as the fallback), its handlers,
// and the grant.
#include <charconv>

#include "game/ads/ads_manager.h"
#include "game/ads/main_thread.h"
#include "game/ads/ostra_rewarded_ad.h"
#include "game/state/reward_grant.h"
#include "platform/ads/ad_services.h"
#include "platform/core/log.h"

namespace ds {
namespace {

// Response details are optional, so an ad without them gives empty text and the log line is still
// written.
std::string ResponseText(const ads::FullScreenAd& ad) {
  std::optional<ads::ResponseInfo> info = ad.GetResponseInfo();
  return info ? info->ToString() : std::string();
}

// A double in its shortest decimal form: 10 → "10", 2.5 → "2.5".
std::string Decimal(double value) {
  char buffer[32];
  // The shortest form of a double needs at most 24 characters, so the buffer can't run out.
  // to_chars writes no terminating zero, hence the string is built from the range up to
  // result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

constexpr const char* kFailedToOpen = "Rewarded ad failed to open full screen content with error : ";

}  // namespace

void AdsManager::LoadRewardedAd() {
  // The old ad is released before the new request goes out. Until OnRewardedLoaded stores a new
  // one, rewardedAd stays null and ShowRewardedAd turns to the second network.
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd = nullptr;
  }
  LogInfo("Loading the rewarded ad.");
  if (ads::AdServices* services = Services())
    services->mobileAds().LoadRewardedAd(idReward, ads::AdRequest{},
                                         OnMainThread(*this, &AdsManager::OnRewardedLoaded));
}

void AdsManager::OnRewardedLoaded(std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
  // A missing ad counts as a failure even without an error. Nothing is retried here: rewardedAd
  // stays null, and a later ShowRewardedAd that finds neither network ready asks again.
  if (!ad || error) {
    LogError(std::string("Rewarded ad failed to load an ad with error : ") + (error ? error->ToString() : ""));
    return;
  }
  LogInfo("Rewarded ad loaded with response : " + ResponseText(*ad));
  rewardedAd = std::move(ad);
  // The move has emptied `ad`, so the handlers are attached through the member.
  RegisterEventHandlers(*rewardedAd);
}

void AdsManager::RegisterEventHandlers(ads::RewardedAd& ad) {
  // The callback keeps only the pointer and runs a frame or more later, so pass string literals,
  // which outlive it.
  auto info = [this](const char* text) { return OnMainThread(*this, [text](AdsManager&) { LogInfo(text); }); };
  ad.OnAdPaid += OnMainThread(*this, [](AdsManager&, const ads::AdValue& v) {
    LogInfo("Rewarded ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
  });
  ad.OnAdImpressionRecorded += info("Rewarded ad recorded an impression.");
  ad.OnAdClicked += info("Rewarded ad was clicked.");
  ad.OnAdFullScreenContentOpened += info("Rewarded ad full screen content opened.");
  ad.OnAdFullScreenContentClosed += info("Rewarded ad full screen content closed.");
  ad.OnAdFullScreenContentFailed +=
      OnMainThread(*this, [](AdsManager&, const ads::AdError& error) { LogError(kFailedToOpen + error.ToString()); });
  // Both endings load the next ad, and LoadRewardedAd destroys the one that raised the event.
  // Going through OnMainThread delays that to a later frame, so the ad isn't destroyed inside its
  // own callback.
  ad.OnAdFullScreenContentClosed += OnMainThread(*this, &AdsManager::OnRewardedClosed);
  ad.OnAdFullScreenContentFailed += OnMainThread(*this, &AdsManager::OnRewardedFailed);
}

void AdsManager::OnRewardedClosed() {
  LogInfo("Rewarded Ad full screen content closed.");
  LoadRewardedAd();
}

void AdsManager::OnRewardedFailed(ads::AdError error) {
  LogError(kFailedToOpen + error.ToString());
  LoadRewardedAd();
}

void AdsManager::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->CanShowAd()) {
    rewardedAd->Show(OnMainThread(*this, &AdsManager::OnUserEarnedReward));
    return;
  }
  // A missing second-network placement counts as not ready.
  if (OstraRewardedAd* second = OstraRewardedAd::instance.get(); second && second->rewardedAdReady) {
    second->ShowAd();
    return;
  }
  // Reached when neither network is ready: this request shows nothing and only fetches an ad for a
  // later one.
  LoadRewardedAd();
}

// The reward's type and amount are only logged; what the player gets depends on the flags that
// GrantRewards reads. An amount of 10 is logged as "10".
void AdsManager::OnUserEarnedReward(ads::Reward reward) {
  GiveReward();
  LogInfo("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + Decimal(reward.amount) + ".");
}

void AdsManager::GiveReward() { GrantRewards(world()); }

}  // namespace ds
