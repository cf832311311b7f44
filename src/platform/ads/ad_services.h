#pragma once
// The simulated ad services of one game session: the primary network, its consent SDK and the second network, the
// worker thread their callbacks arrive on, the settings that steer them and the overlay the player sees them on.
// A world system: once a frame it lets the worker deliver what is due, then brings the banners on screen up to date.
// The game reaches it as world.Service<ads::AdServices>().
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/ad_config.h"
#include "platform/ads/ad_worker.h"
#include "platform/ads/consent.h"
#include "platform/ads/mobile_ads.h"
#include "platform/ads/ostra_ads.h"
#include "platform/core/world.h"

namespace ds {
class AdOverlay;
}

namespace ds::ads {

class AdServices final : public WorldSystem {
 public:
  // `deviceId` is the device the debug geography is matched against; the consent answer is kept in `consentFile`;
  // `seed` drives the fill decisions.
  AdServices(World& world, std::string deviceId, std::filesystem::path consentFile, uint64_t seed = 1);
  ~AdServices() override;

  MobileAds& mobileAds() { return mobileAds_; }
  ConsentInformation& consentInformation() { return consent_; }
  OstraAds& ostra() { return ostra_; }

  // ---- Settings (console and tests) ----
  AdConfig config() const;
  template <class Change>
  void Configure(Change change) {
    std::lock_guard lock(mutex_);
    change(config_);
  }

  // ---- What is on screen ----
  AdOverlay* overlay() const;
  void SetOverlay(AdOverlay* overlay);
  // The player pressed the banner shown at `position`.
  void BannerClicked(AdPosition position);
  // The state of the networks for the console's `ads` command.
  nlohmann::json Describe() const;

  void EndFrame() override;

  // ---- Used by the simulated SDKs ----
  AdWorker& worker() { return worker_; }
  // True when a load with `fillRate` gets an ad. Any thread.
  bool RollFill(double fillRate);
  // "sim-1", "sim-2", ...
  std::string NextResponseId();
  int NextCreative();
  // A banner view was made, or changed in a way the screen shows. Any thread.
  void TrackBanner(const std::shared_ptr<BannerView>& view);
  void BannersChanged() { bannersDirty_ = true; }
  bool IsTestAdUnit(const std::string& adUnitId) const;

 private:
  void SyncBanners();

  World& world_;
  mutable std::mutex mutex_;  // settings, random numbers, counters
  AdConfig config_;
  std::mt19937_64 random_;
  uint64_t responses_ = 0;
  int creatives_ = 0;

  std::vector<std::weak_ptr<BannerView>> banners_;  // main thread
  std::atomic<bool> bannersDirty_{false};
  Ref<AdOverlay> overlay_;

  MobileAds mobileAds_;
  ConsentInformation consent_;
  OstraAds ostra_;
  AdWorker worker_;  // last: stopped first, so no job outlives what it uses
};

}  // namespace ds::ads
