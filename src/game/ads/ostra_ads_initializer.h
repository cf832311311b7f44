#pragma once
// Starts the second ad network once per run when created, and asks OstraRewardedAd.instance for the first video at
// once (so that placement must be created first). Its listener writes its lines at info level, failures included.
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/core/component.h"

namespace ds {

class OstraAdsInitializer : public Component {
  DS_COMPONENT(OstraAdsInitializer)
 public:
  void Awake() override;
  void InitializeAds();

 private:
  std::string _androidGameId;
  bool _testMode = true;
  std::string _gameId;

  void OnInitializationComplete();
  void OnInitializationFailed(ads::OstraInitializationError error, std::string message);
};

}  // namespace ds
