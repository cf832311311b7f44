#pragma once
// The primary ad network, simulated: start-up, banner views, interstitials and rewarded ads. Call the operations on
// the main thread; every completion and event arrives later on the ads worker thread (see ad_worker.h), so the
// caller hands it to the main thread itself (World::Post). Handles are shared pointers: an ad stays valid for as
// long as someone holds it, and Destroy() stops its events.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/event_list.h"

namespace ds::ads {

class AdServices;

// A banner view at a fixed place on screen. It shows an ad only while it is both shown and loaded.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

  // Requests an ad into the view; a newer request replaces the result of an older one.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Removes the view from the screen for good; no event is raised after this.
  void Destroy();
  // Of the ad loaded last; none before the first load.
  std::optional<ResponseInfo> GetResponseInfo() const;

  bool loaded() const;
  bool visible() const;
  bool destroyed() const;

  EventList<> OnBannerAdLoaded;
  EventList<AdError> OnBannerAdLoadFailed;
  EventList<AdValue> OnAdPaid;
  EventList<> OnAdImpressionRecorded;
  EventList<> OnAdClicked;
  EventList<> OnAdFullScreenContentOpened;
  EventList<> OnAdFullScreenContentClosed;

 private:
  friend class MobileAds;
  friend class AdServices;
  BannerView(AdServices& services, std::string adUnitId, AdSize size, AdPosition position);
  // Worker thread: the result of request number `request`.
  void CompleteLoad(uint64_t request);
  // Main thread: the view is on screen with a fresh ad (once per loaded ad); the player pressed it.
  bool TakeImpression();
  void Clicked();
  int creative() const;

  AdServices& services_;
  const std::string adUnitId_;
  const AdSize size_;
  const AdPosition position_;
  mutable std::mutex mutex_;
  uint64_t requests_ = 0;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
  bool impressionRecorded_ = false;
  int creative_ = 0;
  std::optional<ResponseInfo> response_;
};

// What interstitials and rewarded ads share: one show per ad, full-screen events.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  const std::string& adUnitId() const { return adUnitId_; }
  // False once shown, destroyed or expired.
  bool CanShowAd() const;
  void Destroy();
  std::optional<ResponseInfo> GetResponseInfo() const { return response_; }

  EventList<AdValue> OnAdPaid;
  EventList<> OnAdImpressionRecorded;
  EventList<> OnAdClicked;
  EventList<> OnAdFullScreenContentOpened;
  EventList<> OnAdFullScreenContentClosed;
  EventList<AdError> OnAdFullScreenContentFailed;

 protected:
  FullScreenAd(AdServices& services, std::string adUnitId, ResponseInfo response, int creative);
  // Puts the ad on screen; `onEarned` (rewarded ads only) is called on the worker when the video has played out.
  void Present(bool rewarded, std::function<void(Reward)> onEarned);

 private:
  void Raise(const EventList<>& event);
  void Fail(const AdError& error);

  AdServices& services_;
  const std::string adUnitId_;
  const ResponseInfo response_;
  const int creative_;
  mutable std::mutex mutex_;
  bool used_ = false;
  bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
 public:
  void Show() { Present(false, nullptr); }

 private:
  friend class MobileAds;
  using FullScreenAd::FullScreenAd;
};

class RewardedAd final : public FullScreenAd {
 public:
  // `userEarnedReward` runs (on the worker) when the video has played to its end, before the close.
  void Show(std::function<void(Reward)> userEarnedReward) { Present(true, std::move(userEarnedReward)); }

 private:
  friend class MobileAds;
  using FullScreenAd::FullScreenAd;
};

class MobileAds {
 public:
  explicit MobileAds(AdServices& services) : services_(services) {}

  // Starts the SDK; `onInitialized` runs when it has started (every caller gets its own call).
  void Initialize(std::function<void(InitializationStatus)> onInitialized);
  // A new, hidden banner view with nothing loaded.
  std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size, AdPosition position);
  using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  using RewardedLoaded = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
  // The completion gets the ad, or none and the error.
  void LoadInterstitialAd(std::string adUnitId, const AdRequest& request, InterstitialLoaded onLoaded);
  void LoadRewardedAd(std::string adUnitId, const AdRequest& request, RewardedLoaded onLoaded);

 private:
  AdServices& services_;
};

}  // namespace ds::ads
