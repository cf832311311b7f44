#pragma once
// The advertisement manager: the one keep-alive object that the menu and the course ask for interstitials, the
// rectangle banner and rewarded ads. When created it starts the consent step; before its first frame it starts the
// primary ad SDK and, if it is the first, becomes `instance`; once the SDK has started it loads all four placements.
// The course and the menu reach it through RequestAds (game/state), never directly. Callers set a reward flag on the
// shared menu fields before asking for a rewarded ad; the grant arrives later as RewardEarned, or never. Every
// request returns at once. Every SDK callback is handed to the main thread before its step runs.
//
// Sections by file: ads_manager.cpp (fields, start-up, consent), ads_banners.cpp (both banners),
// ads_interstitial.cpp, ads_rewarded.cpp (rewarded ad and the grant).
#include <memory>
#include <optional>
#include <string>

#include "game/state/ad_requests.h"
#include "platform/ads/ad_types.h"
#include "platform/core/component.h"

namespace ds {

namespace ads {
class AdServices;
class BannerView;
class InterstitialAd;
class RewardedAd;
class ConsentForm;
}  // namespace ads

class AdsManager : public Component {
  DS_COMPONENT(AdsManager)
 public:
  static Ref<AdsManager> instance;

  std::shared_ptr<ads::BannerView> rectangleBanner;
  std::shared_ptr<ads::InterstitialAd> interstitial;
  std::shared_ptr<ads::RewardedAd> rewardedAd;
  std::string idApp;
  std::string idBanner;
  std::string idRectangleBanner;
  std::string idInterstitial;
  std::string idReward;
  bool testAds = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- Top banner ----
  void CreateBannerView();
  void LoadBannerAd();
  void ShowBannerAd();
  void HideBanner();
  void DestroyBannerView();
  // ---- Rectangle banner ----
  void CreateRectangleBannerView();
  void LoadRectangleBannerAd();
  void ShowRectangleBannerAd();
  void HideRectangleBannerAd();
  void DestroyRectangleBannerView();
  // ---- Interstitial ----
  void LoadInterstitialAd();
  void ShowInterstitialAd();
  // ---- Rewarded ----
  void LoadRewardedAd();
  void ShowRewardedAd();

  // Whether a consent form is held (tests read it; the handle itself is not content).
  bool hasConsentForm() const { return _consentForm != nullptr; }

 private:
  std::shared_ptr<ads::BannerView> banner;
  std::shared_ptr<ads::ConsentForm> _consentForm;
  std::string deviceId;

  ads::AdServices* Services();
  void InitializedAds();
  // ---- Consent ----
  void OnConsentInfoUpdated(std::optional<ads::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<ads::ConsentForm> consentForm, std::optional<ads::FormError> error);
  void OnShowForm(std::optional<ads::FormError> error);
  // ---- Banner events ----
  void ListenToAdEvents();
  void ListenToRectangleBannerAdEvents();
  void OnBannerLoaded();
  void OnRectangleBannerLoaded();
  // ---- Interstitial ----
  void OnInterstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error);
  void RegisterEventHandlers(ads::InterstitialAd& interstitialAd);
  void OnInterstitialClosed();
  void OnInterstitialFailed(ads::AdError error);
  // ---- Rewarded ----
  void OnRewardedLoaded(std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error);
  void RegisterEventHandlers(ads::RewardedAd& ad);
  void OnRewardedClosed();
  void OnRewardedFailed(ads::AdError error);
  void OnUserEarnedReward(ads::Reward reward);
  void GiveReward();
};

// The live ad manager, or nullptr.
AdsManager* Ads();
// Makes the ad manager answer the world's ad requests (RequestAds).
void InstallAdRequests(World& world);

}  // namespace ds
