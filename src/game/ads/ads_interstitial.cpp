// The interstitial: at most one loaded, shown on request when the network says it can be, reloaded after each close
// or failed show.
#include "game/ads/ads_manager.h"
#include "game/ads/main_thread.h"
#include "platform/ads/ad_services.h"
#include "platform/core/log.h"

namespace ds {
namespace {

// Response info is optional; without it the log line simply ends after its fixed text.
std::string ResponseText(const ads::FullScreenAd& ad) {
  std::optional<ads::ResponseInfo> info = ad.GetResponseInfo();
  return info ? info->ToString() : std::string();
}

constexpr const char* kFailedToOpen = "Interstitial ad failed to open full screen content with error : ";

}  // namespace

// The previous ad is destroyed and the field cleared before the request, so from here until
// OnInterstitialLoaded succeeds there is nothing to show and ShowInterstitialAd logs "not ready".
void AdsManager::LoadInterstitialAd() {
  if (interstitial) {
    interstitial->Destroy();
    interstitial = nullptr;
  }
  LogInfo("Loading the interstitial ad.");
  if (ads::AdServices* services = Services())
    services->mobileAds().LoadInterstitialAd(idInterstitial, ads::AdRequest{},
                                             OnMainThread(*this, &AdsManager::OnInterstitialLoaded));
}

void AdsManager::OnInterstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
  // Either sign of failure is enough: a missing ad or an error. The error may be absent even then,
  // hence the empty text in its place. The field is not touched and no new request is made from
  // here.
  if (!ad || error) {
    LogError(std::string("interstitial ad failed to load an ad with error : ") + (error ? error->ToString() : ""));
    return;
  }
  // Logged before the move below, which leaves `ad` empty.
  LogInfo("Interstitial ad loaded with response : " + ResponseText(*ad));
  interstitial = std::move(ad);
  // Handlers are attached once the field holds the ad, so they are in place before
  // ShowInterstitialAd can show it.
  RegisterEventHandlers(*interstitial);
}

void AdsManager::RegisterEventHandlers(ads::InterstitialAd& interstitialAd) {
  // Captures the text by pointer, which is fine for the string literals passed below.
  auto info = [this](const char* text) { return OnMainThread(*this, [text](AdsManager&) { LogInfo(text); }); };
  interstitialAd.OnAdPaid += OnMainThread(*this, [](AdsManager&, const ads::AdValue& v) {
    LogInfo("Interstitial ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
  });
  interstitialAd.OnAdImpressionRecorded += info("Interstitial ad recorded an impression.");
  interstitialAd.OnAdClicked += info("Interstitial ad was clicked.");
  interstitialAd.OnAdFullScreenContentOpened += info("Interstitial ad full screen content opened.");
  interstitialAd.OnAdFullScreenContentClosed += info("Interstitial ad full screen content closed.");
  interstitialAd.OnAdFullScreenContentFailed +=
      OnMainThread(*this, [](AdsManager&, const ads::AdError& error) { LogError(kFailedToOpen + error.ToString()); });
  // Closing and failing have a second handler besides the logging one; these two are what keep the
  // cycle of show and reload going.
  interstitialAd.OnAdFullScreenContentClosed += OnMainThread(*this, &AdsManager::OnInterstitialClosed);
  interstitialAd.OnAdFullScreenContentFailed += OnMainThread(*this, &AdsManager::OnInterstitialFailed);
}

void AdsManager::OnInterstitialClosed() {
  LogInfo("Interstitial Ad full screen content closed.");
  // The shown ad is spent; loading destroys it and requests its successor, so the next request to
  // show can be met.
  LoadInterstitialAd();
}

void AdsManager::OnInterstitialFailed(ads::AdError error) {
  LogError(kFailedToOpen + error.ToString());
  // An ad that failed to show is replaced in the same way as one that was closed.
  LoadInterstitialAd();
}

void AdsManager::ShowInterstitialAd() {
  // Holding an ad is not enough: the network is asked as well, since a loaded ad may no longer be
  // showable.
  if (interstitial && interstitial->CanShowAd()) {
    LogInfo("Showing interstitial ad.");
    interstitial->Show();
    return;
  }
  LogError("Interstitial ad is not ready yet.");
}

}  // namespace ds
