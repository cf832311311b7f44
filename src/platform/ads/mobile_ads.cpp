/*
 * Simulates an ad network by turning loads, shows and clicks into jobs on the services' worker,
 * which answer through completions and events. DecideLoad settles each load from the current
 * AdConfig; success fills a BannerView or builds a single-use full-screen ad. A full-screen ad
 * goes on the overlay as an AdCard whose callbacks lead back to the ad's events, while a banner
 * calls BannersChanged after its flags change. Each object's flags sit behind its own mutex, which
 * is released before handlers are raised or the services are notified.
 */
#include "platform/ads/mobile_ads.h"

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_services.h"

namespace ds::ads {
namespace {

constexpr const char* kAdapter = "HouseAds";
constexpr const char* kCurrency = "USD";
// At 6500 micros an impression is worth 0.0065 USD; the rewarded value of 12000 is 0.012 USD.
constexpr int64_t kInterstitialValue = 6500;  // micros per impression
constexpr int64_t kRewardedValue = 12000;

// The server's answer to a load request: none, or why there is no ad.
std::optional<AdError> DecideLoad(AdServices& services, const std::string& adUnitId) {
  // The settings are copied once, so the checks below see one configuration. An empty id is
  // reported ahead of a configured failure, and the fill rate is rolled only when neither applies.
  const AdConfig config = services.config();
  if (adUnitId.empty()) return ErrorFor(LoadFailure::InvalidRequest);
  if (config.loadFailure) return ErrorFor(*config.loadFailure);
  if (!services.RollFill(config.primary.fillRate)) return ErrorFor(LoadFailure::NoFill);
  return std::nullopt;
}

// The latency is read when the load is asked for, but DecideLoad reads the configuration when the
// job runs, so a setting changed in between still affects the result.
template <class Ad, class Completion>
void LoadFullScreen(AdServices& services, std::string adUnitId, Completion onLoaded,
                    std::shared_ptr<Ad> (*make)(AdServices&, std::string, ResponseInfo, int)) {
  AdServices* s = &services;
  services.worker().Schedule(services.config().primary.latency,
                             [s, id = std::move(adUnitId), onLoaded = std::move(onLoaded), make] {
                               if (std::optional<AdError> error = DecideLoad(*s, id)) {
                                 onLoaded(nullptr, std::move(error));
                                 return;
                               }
                               onLoaded(make(*s, id, {s->NextResponseId(), kAdapter}, s->NextCreative()), std::nullopt);
                             });
}

}  // namespace

// ---- Banner views ---------------------------------------------------------------------------------------------------

BannerView::BannerView(AdServices& services, std::string adUnitId, AdSize size, AdPosition position)
    : services_(services), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

// Requests are numbered from 1. CompleteLoad compares its number with requests_, so after two
// quick calls the job for request 1 finds 2 there and drops out.
void BannerView::LoadAd(const AdRequest&) {
  uint64_t request;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    request = ++requests_;
  }
  std::shared_ptr<BannerView> self = shared_from_this();
  services_.worker().Schedule(services_.config().primary.latency, [self, request] { self->CompleteLoad(request); });
}

void BannerView::CompleteLoad(uint64_t request) {
  const std::optional<AdError> error = DecideLoad(services_, adUnitId_);
  std::optional<ResponseInfo> response;
  int creative = 0;
  if (!error) {
    response = ResponseInfo{services_.NextResponseId(), kAdapter};
    creative = services_.NextCreative();
  }
  {
    std::lock_guard lock(mutex_);
    if (destroyed_ || request != requests_) return;  // a newer request owns the view
    // A failed load changes nothing here: an ad loaded earlier stays loaded with its own creative
    // and response. A successful one resets impressionRecorded_, so the new ad can count its own
    // impression.
    if (!error) {
      loaded_ = true;
      impressionRecorded_ = false;
      creative_ = creative;
      response_ = std::move(response);
    }
  }
  services_.BannersChanged();
  if (error) OnBannerAdLoadFailed.Raise(*error);
  else OnBannerAdLoaded.Raise();
}

void BannerView::Show() {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    visible_ = true;
  }
  services_.BannersChanged();
}

void BannerView::Hide() {
  {
    std::lock_guard lock(mutex_);
    visible_ = false;
  }
  services_.BannersChanged();
}

void BannerView::Destroy() {
  {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
    visible_ = false;
    loaded_ = false;
  }
  // Clearing the handlers also covers jobs already queued: a later Raise finds an empty list and
  // calls nobody. The flag set above makes a pending CompleteLoad or click job stop early.
  OnBannerAdLoaded.Clear();
  OnBannerAdLoadFailed.Clear();
  OnAdPaid.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdFullScreenContentOpened.Clear();
  OnAdFullScreenContentClosed.Clear();
  services_.BannersChanged();
}

std::optional<ResponseInfo> BannerView::GetResponseInfo() const {
  std::lock_guard lock(mutex_);
  return response_;
}

bool BannerView::loaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

bool BannerView::visible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}

bool BannerView::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

int BannerView::creative() const {
  std::lock_guard lock(mutex_);
  return creative_;
}

// Returns true for the first call only, until another successful load resets the flag; test and
// set share one lock. The events follow from the worker, impression before payment.
bool BannerView::TakeImpression() {
  {
    std::lock_guard lock(mutex_);
    if (impressionRecorded_) return false;
    impressionRecorded_ = true;
  }
  std::shared_ptr<BannerView> self = shared_from_this();
  const int64_t value = size_ == AdSize::Banner ? 450 : 900;
  services_.worker().Schedule(0.0, [self, value] {
    if (self->destroyed()) return;
    self->OnAdImpressionRecorded.Raise();
    self->OnAdPaid.Raise(AdValue{value, kCurrency});
  });
  return true;
}

void BannerView::Clicked() {
  // A click opens the advertiser's page over the game; the player comes straight back.
  std::shared_ptr<BannerView> self = shared_from_this();
  services_.worker().Schedule(0.0, [self] {
    if (self->destroyed()) return;
    self->OnAdClicked.Raise();
    self->OnAdFullScreenContentOpened.Raise();
    self->OnAdFullScreenContentClosed.Raise();
  });
}

// ---- Full-screen ads ------------------------------------------------------------------------------------------------

FullScreenAd::FullScreenAd(AdServices& services, std::string adUnitId, ResponseInfo response, int creative)
    : services_(services), adUnitId_(std::move(adUnitId)), response_(std::move(response)), creative_(creative) {}

// Expiry is not tracked per ad. It comes from the configured show failure, so switching that
// setting makes unshown ads report false at once, and switching it back restores them.
bool FullScreenAd::CanShowAd() const {
  const bool expired = services_.config().showFailure == ShowFailure::Expired;
  std::lock_guard lock(mutex_);
  return !used_ && !destroyed_ && !expired;
}

void FullScreenAd::Destroy() {
  {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
  }
  OnAdPaid.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdFullScreenContentOpened.Clear();
  OnAdFullScreenContentClosed.Clear();
  OnAdFullScreenContentFailed.Clear();
}

// The event is captured by reference, so it must be a member of this ad: the captured self then
// keeps it alive until the job runs.
void FullScreenAd::Raise(const EventList<>& event) {
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  services_.worker().Schedule(0.0, [self, &event] { event.Raise(); });
}

void FullScreenAd::Fail(const AdError& error) {
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  services_.worker().Schedule(0.0, [self, error] { self->OnAdFullScreenContentFailed.Raise(error); });
}

void FullScreenAd::Present(bool rewarded, std::function<void(Reward)> onEarned) {
  const AdConfig config = services_.config();
  std::optional<AdError> error;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    if (used_) error = ErrorFor(ShowFailure::AdReused);
    // The ad is spent from here on, even when a check below fails, so a show refused because
    // another ad is up needs a newly loaded ad next time.
    used_ = true;
  }
  AdOverlay* overlay = services_.overlay();
  if (!error && config.showFailure) error = ErrorFor(*config.showFailure);
  if (!error && !overlay) error = AdError{0, "There is no screen to show the ad on."};
  if (!error && overlay->busy()) error = ErrorFor(ShowFailure::AnotherAdShowing);
  if (error) {
    Fail(*error);
    return;
  }

  std::shared_ptr<FullScreenAd> self = shared_from_this();
  // The card's callbacks hold self, so the ad outlives the caller's handle for as long as the
  // overlay keeps the card.
  AdCard card;
  card.kind = rewarded ? CardKind::Rewarded : CardKind::Interstitial;
  card.creative = creative_;
  card.testAd = services_.IsTestAdUnit(adUnitId_);
  card.seconds = rewarded ? config.rewardedLength : config.interstitialCloseDelay;
  card.onClicked = [self] { self->Raise(self->OnAdClicked); };
  // The reward depends on onPlayedOut alone, which is why onClosed ignores its flag. Without an
  // onEarned the callback stays unset.
  if (rewarded && onEarned)
    card.onPlayedOut = [self, onEarned] {
      self->services_.worker().Schedule(0.0, [onEarned] { onEarned(Reward{"Reward", 10.0}); });
    };
  card.onClosed = [self](bool) { self->Raise(self->OnAdFullScreenContentClosed); };
  overlay->Present(std::move(card));

  const int64_t value = rewarded ? kRewardedValue : kInterstitialValue;
  // One job raises all three events, which fixes their order: opened, impression, paid.
  services_.worker().Schedule(0.0, [self, value] {
    self->OnAdFullScreenContentOpened.Raise();
    self->OnAdImpressionRecorded.Raise();
    self->OnAdPaid.Raise(AdValue{value, kCurrency});
  });
}

// ---- The network ----------------------------------------------------------------------------------------------------

void MobileAds::Initialize(std::function<void(InitializationStatus)> onInitialized) {
  // No started state is kept: the loads below do not check for it, and each call schedules its own
  // completion.
  services_.worker().Schedule(services_.config().primary.latency,
                              [onInitialized = std::move(onInitialized)] { onInitialized(InitializationStatus{}); });
}

std::shared_ptr<BannerView> MobileAds::CreateBannerView(std::string adUnitId, AdSize size, AdPosition position) {
  std::shared_ptr<BannerView> view(new BannerView(services_, std::move(adUnitId), size, position));
  services_.TrackBanner(view);
  return view;
}

void MobileAds::LoadInterstitialAd(std::string adUnitId, const AdRequest&, InterstitialLoaded onLoaded) {
  LoadFullScreen<InterstitialAd>(
      services_, std::move(adUnitId), std::move(onLoaded),
      [](AdServices& s, std::string id, ResponseInfo r, int creative) {
        return std::shared_ptr<InterstitialAd>(new InterstitialAd(s, std::move(id), std::move(r), creative));
      });
}

void MobileAds::LoadRewardedAd(std::string adUnitId, const AdRequest&, RewardedLoaded onLoaded) {
  LoadFullScreen<RewardedAd>(
      services_, std::move(adUnitId), std::move(onLoaded),
      [](AdServices& s, std::string id, ResponseInfo r, int creative) {
        return std::shared_ptr<RewardedAd>(new RewardedAd(s, std::move(id), std::move(r), creative));
      });
}

}  // namespace ds::ads
