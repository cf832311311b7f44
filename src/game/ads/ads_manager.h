#pragma once
// The advertisement manager: the one keep-alive object that the menu and the course ask for interstitials, the
// rectangle banner and rewarded ads. Callers set a reward flag on the shared menu fields before asking for a
// rewarded ad; the grant arrives later, or never. Every request returns at once.
#include "platform/core/component.h"

namespace ds {

class AdsManager : public Component {
  DS_COMPONENT(AdsManager)
 public:
  static Ref<AdsManager> instance;

  void Start() override;

  void ShowInterstitialAd();
  void ShowRectangleBannerAd();
  void HideRectangleBannerAd();
  void ShowRewardedAd();
};

// The live ad manager, or nullptr (callers then skip the request).
AdsManager* Ads();

}  // namespace ds
