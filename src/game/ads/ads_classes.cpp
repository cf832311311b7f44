#include "game/ads/ads_manager.h"
#include "game/game_classes.h"

namespace ds {

void RegisterAdsClasses() { RegisterClass(AdsManager::StaticClass()); }

}  // namespace ds
