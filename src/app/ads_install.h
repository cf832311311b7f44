#pragma once
// Installs the simulated ad networks into a game session: the ad services (a world system, reachable as
// world.Service<ads::AdServices>()), the ad overlay canvas and the console's `ads` command. The consent SDK keeps
// its answer in "ad-consent" beside the preferences store.
#include "platform/ads/ad_services.h"
#include "platform/host/session.h"

namespace ds {

ads::AdServices& InstallAds(GameSession& session);

}  // namespace ds
