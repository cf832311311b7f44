/*
 * Creates the ad services inside the session's world and gives that one object to the service
 * lookup, the overlay link and the console command, so all of them act on the same state.
 */
#include "app/ads_install.h"

#include "app/ads_console.h"
#include "platform/ads/ad_overlay.h"

namespace ds {

ads::AdServices& InstallAds(GameSession& session) {
  World& world = session.world();
  const HostOptions& options = session.options();
  const std::filesystem::path prefs = options.prefsPath.empty() ? PrefsStore::DefaultPath() : options.prefsPath;
  ads::AdServices& services = world.AddSystem(std::make_unique<ads::AdServices>(
      world, world.platform().DeviceId(), prefs.parent_path() / "ad-consent", options.seed));
  world.SetService<ads::AdServices>(&services);
  services.SetOverlay(&CreateAdOverlay(world));
  session.console().RegisterCommand("ads", ads::kAdsUsage, ads::MakeAdsCommand(services));
  return services;
}

}  // namespace ds
