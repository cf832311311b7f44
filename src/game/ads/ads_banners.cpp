// The top banner (320×50, top) and the rectangle banner (300×250, bottom-left): twin operations and their handlers.
#include "game/ads/ads_manager.h"
#include "game/ads/main_thread.h"
#include "platform/ads/ad_services.h"
#include "platform/core/log.h"

namespace ds {
namespace {

// Gives an empty text both for a null view and for a view without response info, so the handlers
// can log without checking first.
std::string ResponseText(const ads::BannerView* view) {
  if (!view) return {};
  std::optional<ads::ResponseInfo> info = view->GetResponseInfo();
  return info ? info->ToString() : std::string();
}

// The seven handlers of a banner view; only the texts differ between the two banners.
struct BannerTexts {
  // The error's text is appended straight after this one, so the string has to bring its own
  // separator.
  const char* failed;
  const char* paid;
  const char* impression;
  const char* clicked;
  const char* opened;
  const char* closed;
};
// The first two texts end in a space because a value follows them; the others are logged whole and
// end in a full stop.
constexpr BannerTexts kTopBanner = {"Banner view failed to load an ad with error : ",
                                    "Banner view paid ",
                                    "Banner view recorded an impression.",
                                    "Banner view was clicked.",
                                    "Banner view full screen content opened.",
                                    "Banner view full screen content closed."};
constexpr BannerTexts kRectangleBanner = {"Rectangle Banner view failed to load an ad with error : ",
                                          "Rectangle Banner view paid ",
                                          "Rectangle Banner view recorded an impression.",
                                          "Rectangle Banner view was clicked.",
                                          "Rectangle Banner view full screen content opened.",
                                          "Rectangle Banner view full screen content closed."};

// Handlers 2 to 7 (handler 1, loaded, reads the manager's field and is attached by the caller).
void AttachLogHandlers(AdsManager& m, ads::BannerView& view, const BannerTexts& t) {
  // The handler keeps the bare pointer, not a copy of the text. That holds because the texts are
  // string literals, which live as long as the program; a temporary string's c_str() must not be
  // passed here.
  auto info = [&m](const char* text) { return OnMainThread(m, [text](AdsManager&) { LogInfo(text); }); };
  view.OnBannerAdLoadFailed +=
      OnMainThread(m, [text = t.failed](AdsManager&, const ads::AdError& error) { LogError(text + error.ToString()); });
  // A value of 5000 in USD is logged as "Banner view paid 5000 USD." The number is written as the
  // network reports it, without scaling.
  view.OnAdPaid += OnMainThread(m, [text = t.paid](AdsManager&, const ads::AdValue& v) {
    LogInfo(text + std::to_string(v.value) + " " + v.currencyCode + ".");
  });
  view.OnAdImpressionRecorded += info(t.impression);
  view.OnAdClicked += info(t.clicked);
  view.OnAdFullScreenContentOpened += info(t.opened);
  view.OnAdFullScreenContentClosed += info(t.closed);
}

}  // namespace

// ---- Top banner -------------------------------------------------------------------------------------------------

void AdsManager::CreateBannerView() {
  LogInfo("Creating banner view");
  // An existing view is destroyed first, so the manager holds one top banner at most and the old
  // one is not left on screen without an owner.
  if (banner) DestroyBannerView();
  if (ads::AdServices* services = Services())
    banner = services->mobileAds().CreateBannerView(idBanner, ads::AdSize::Banner, ads::AdPosition::Top);
}

// Safe to call without a view, and a second call does nothing, because the field is cleared at the
// end.
void AdsManager::DestroyBannerView() {
  if (!banner) return;
  LogInfo("Destroying banner view.");
  // Destroy comes before the pointer is dropped: afterwards the manager has no way to reach the
  // view.
  banner->Destroy();
  banner = nullptr;
}

// Creates the view on first use and reuses an existing one, then requests an ad, attaches the
// handlers and hides the view.
void AdsManager::LoadBannerAd() {
  if (!banner) CreateBannerView();
  if (!banner) return;  // no ad services
  LogInfo("Loading banner ad.");
  banner->LoadAd(ads::AdRequest{});
  ListenToAdEvents();
  // The banner loads out of sight; it takes a ShowBannerAd call to bring it up.
  banner->Hide();
}

void AdsManager::ShowBannerAd() {
  // Without a view this does nothing and logs nothing, unlike the rectangle banner's show and
  // hide, which report an error.
  if (banner) banner->Show();
}

void AdsManager::HideBanner() {
  if (banner) banner->Hide();
}

void AdsManager::ListenToAdEvents() {
  if (!banner) return;
  // The loaded handler is a member function because it reads the banner field when it runs; the
  // other handlers need just their fixed text and the event's data.
  banner->OnBannerAdLoaded += OnMainThread(*this, &AdsManager::OnBannerLoaded);
  AttachLogHandlers(*this, *banner, kTopBanner);
}

// The view is looked up now, not when the handler was attached. If it has been destroyed since,
// the response part of the line is empty.
void AdsManager::OnBannerLoaded() { LogInfo("Banner view loaded an ad with response : " + ResponseText(banner.get())); }

// ---- Rectangle banner -------------------------------------------------------------------------------------------

void AdsManager::CreateRectangleBannerView() {
  LogInfo("Creating rectangle banner view");
  // Same rule as for the top banner: the old view goes before the new one is made, and without ad
  // services the field stays null.
  if (rectangleBanner) DestroyRectangleBannerView();
  if (ads::AdServices* services = Services())
    rectangleBanner = services->mobileAds().CreateBannerView(idRectangleBanner, ads::AdSize::MediumRectangle,
                                                             ads::AdPosition::BottomLeft);
}

void AdsManager::DestroyRectangleBannerView() {
  if (!rectangleBanner) return;
  LogInfo("Destroying rectangle banner view.");
  rectangleBanner->Destroy();
  rectangleBanner = nullptr;
}

void AdsManager::LoadRectangleBannerAd() {
  if (!rectangleBanner) CreateRectangleBannerView();
  // Creation leaves the field null when no ad services are installed; Services() has already
  // logged that, so nothing is added here.
  if (!rectangleBanner) return;
  LogInfo("Loading rectangle banner ad.");
  rectangleBanner->LoadAd(ads::AdRequest{});
  ListenToRectangleBannerAdEvents();
  // Kept hidden until ShowRectangleBannerAd, as the top banner is.
  rectangleBanner->Hide();
}

void AdsManager::ShowRectangleBannerAd() {
  // This tests for a view, not for a loaded ad: once the view exists, Show is passed on whether or
  // not its ad has arrived.
  if (!rectangleBanner) {
    LogError("rectangle banner ad is not ready yet.");
    return;
  }
  LogInfo("Showing rectangle banner ad.");
  rectangleBanner->Show();
}

void AdsManager::HideRectangleBannerAd() {
  // Asking to hide a banner that was not created is logged as an error but changes nothing.
  if (!rectangleBanner) {
    LogError("rectangle banner ad is not loaded yet.");
    return;
  }
  rectangleBanner->Hide();
}

void AdsManager::ListenToRectangleBannerAdEvents() {
  if (!rectangleBanner) return;
  rectangleBanner->OnBannerAdLoaded += OnMainThread(*this, &AdsManager::OnRectangleBannerLoaded);
  // Shares the six logging handlers with the top banner; the text table is what tells the two
  // apart in the log.
  AttachLogHandlers(*this, *rectangleBanner, kRectangleBanner);
}

void AdsManager::OnRectangleBannerLoaded() {
  LogInfo("Rectangle Banner view loaded an ad with response : " + ResponseText(rectangleBanner.get()));
}

}  // namespace ds
