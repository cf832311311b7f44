#pragma once
// The second network's rewarded-video placement: the fallback of AdsManager::ShowRewardedAd. `rewardedAdReady` is
// true from a load request until the next show request; a video watched to its end grants the rewards and loads
// the next one. `instance` is the placement created last. Every SDK listener call is handed to the main thread.
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/core/component.h"

namespace ds {

class OstraRewardedAd : public Component {
  DS_COMPONENT(OstraRewardedAd)
 public:
  static Ref<OstraRewardedAd> instance;

  bool rewardedAdReady = false;

  void Awake() override;
  void LoadAd();
  void ShowAd();

 private:
  std::string _androidAdUnitId = "Rewarded_Android";
  std::string _iOSAdUnitId = "Rewarded_iOS";
  std::string _adUnitId;

  void GiveReward();
  void OnAdLoaded(std::string placementId);
  void OnAdFailedToLoad(std::string placementId, ads::OstraLoadError error, std::string message);
  void OnShowFailure(std::string placementId, ads::OstraShowError error, std::string message);
  void OnShowComplete(std::string placementId, ads::OstraShowCompletionState state);
};

}  // namespace ds
