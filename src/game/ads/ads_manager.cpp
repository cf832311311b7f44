/*
 * Runs the advertising life cycle of one component and gives the rest of the game a narrow way to
 * ask for ads. Awake starts the consent step, a chain of callbacks that loads a form and shows it
 * while consent is required. Start settles the ad ids, initializes the network and claims the
 * shared instance; when initialization reports back, InitializedAds requests all four ads. Network
 * callbacks are wrapped in OnMainThread, and the services are looked up afresh at each step. Other
 * game code goes through AdRequests, which forwards to the shared manager.
 */
#include "game/ads/ads_manager.h"

#include "game/ads/main_thread.h"
#include "platform/ads/ad_services.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {
namespace {

// The network's published test ids; both banners share one.
constexpr const char* kTestApp = "test-app-0000000000000000~0000000001";
constexpr const char* kTestBanner = "test-app-0000000000000000/0000000002";
constexpr const char* kTestInterstitial = "test-app-0000000000000000/0000000003";
constexpr const char* kTestReward = "test-app-0000000000000000/0000000004";

}  // namespace

// Null until a manager's Start claims it, so Ads() can return null early on, and callers have to
// check.
Ref<AdsManager> AdsManager::instance;

DS_DEFINE_COMPONENT(AdsManager)
void AdsManager::Describe(ClassBuilder<AdsManager>& c) {
  // Members are registered under string names, so renaming one in C++ does not change the name
  // that others look it up by.
  c.Instance(&AdsManager::instance)
      .Field("idApp", &AdsManager::idApp)
      .Field("idBanner", &AdsManager::idBanner)
      .Field("idRectangleBanner", &AdsManager::idRectangleBanner)
      .Field("idInterstitial", &AdsManager::idInterstitial)
      .Field("idReward", &AdsManager::idReward)
      .Field("testAds", &AdsManager::testAds)
      .Field("deviceId", &AdsManager::deviceId)
      .Method("CreateBannerView", &AdsManager::CreateBannerView)
      .Method("LoadBannerAd", &AdsManager::LoadBannerAd)
      .Method("ShowBannerAd", &AdsManager::ShowBannerAd)
      .Method("HideBanner", &AdsManager::HideBanner)
      .Method("DestroyBannerView", &AdsManager::DestroyBannerView)
      .Method("CreateRectangleBannerView", &AdsManager::CreateRectangleBannerView)
      .Method("LoadRectangleBannerAd", &AdsManager::LoadRectangleBannerAd)
      .Method("ShowRectangleBannerAd", &AdsManager::ShowRectangleBannerAd)
      .Method("HideRectangleBannerAd", &AdsManager::HideRectangleBannerAd)
      .Method("DestroyRectangleBannerView", &AdsManager::DestroyRectangleBannerView)
      .Method("LoadInterstitialAd", &AdsManager::LoadInterstitialAd)
      .Method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
      .Method("LoadRewardedAd", &AdsManager::LoadRewardedAd)
      .Method("ShowRewardedAd", &AdsManager::ShowRewardedAd)
      .Handler("InitializedAds", &AdsManager::InitializedAds)
      .Handler("LoadConsentForm", &AdsManager::LoadConsentForm)
      .Handler("ListenToAdEvents", &AdsManager::ListenToAdEvents)
      .Handler("ListenToRectangleBannerAdEvents", &AdsManager::ListenToRectangleBannerAdEvents)
      .Handler("GiveReward", &AdsManager::GiveReward);
}

// Returns null when the world has no ad services, logging that on each call. Callers skip their
// request in that case, so the game runs on without ads.
ads::AdServices* AdsManager::Services() {
  ads::AdServices* services = world().Service<ads::AdServices>();
  if (!services) LogError("AdsManager: no ad services are installed; no ad is requested");
  return services;
}

// ---- Consent step (when the object is created) ----------------------------------------------------------------------

void AdsManager::Awake() {
  // Replaces any value the field held before, so an id set for this field in content does not
  // survive Awake.
  deviceId = world().platform().DeviceId();
  ads::ConsentDebugSettings debugSettings;
  debugSettings.debugGeography = ads::DebugGeography::EEA;
  debugSettings.testDeviceHashedIds = {deviceId};
  ads::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.consentDebugSettings = debugSettings;
  if (ads::AdServices* services = Services())
    services->consentInformation().Update(request, OnMainThread(*this, &AdsManager::OnConsentInfoUpdated));
}

// An error ends the consent chain here. Otherwise the form is loaded if one is available, and with
// no form the chain simply stops.
void AdsManager::OnConsentInfoUpdated(std::optional<ads::FormError> error) {
  if (error) {
    LogError(error->ToString());
    return;
  }
  // This runs later than the request did, so the services are looked up again and checked again.
  ads::AdServices* services = Services();
  if (services && services->consentInformation().IsConsentFormAvailable()) LoadConsentForm();
}

void AdsManager::LoadConsentForm() {
  if (ads::AdServices* services = Services())
    services->consentInformation().LoadConsentForm(OnMainThread(*this, &AdsManager::OnLoadConsentForm));
}

void AdsManager::OnLoadConsentForm(std::shared_ptr<ads::ConsentForm> consentForm, std::optional<ads::FormError> error) {
  if (error) {
    LogError(error->ToString());
    return;
  }
  // Stored in the field first, so that the manager holds on to the form while it is on screen.
  _consentForm = std::move(consentForm);
  ads::AdServices* services = Services();
  // The form is shown just while consent is still required; with any other status it stays loaded
  // but unseen, and this ends the loop begun by OnShowForm.
  if (services && services->consentInformation().GetConsentStatus() == ads::ConsentStatus::Required)
    _consentForm->Show(OnMainThread(*this, &AdsManager::OnShowForm));
}

void AdsManager::OnShowForm(std::optional<ads::FormError> error) {
  if (error) {
    LogError(error->ToString());
    return;
  }
  // Once a form is dismissed the next one is loaded, which leads back to OnLoadConsentForm. After
  // the user has answered, the status there is no longer Required and nothing more is shown.
  LoadConsentForm();
}

// ---- Start-up (before the first frame) --------------------------------------------------------------------------

void AdsManager::Start() {
  // The ids must be settled before Initialize, because the loads started by its callback read
  // these fields. Both banners get the same test id.
  if (testAds) {
    idApp = kTestApp;
    idBanner = kTestBanner;
    idRectangleBanner = kTestBanner;
    idInterstitial = kTestInterstitial;
    idReward = kTestReward;
  }
  if (ads::AdServices* services = Services())
    services->mobileAds().Initialize(
        OnMainThread(*this, [](AdsManager& m, ads::InitializationStatus) { m.InitializedAds(); }));
  if (instance) return;  // the first ad manager stays the shared one; this one ends with its scene
  // Claiming the shared place and surviving scene changes go together: the manager that Ads()
  // returns must not be removed with the scene it came from.
  instance = this;
  world().DontDestroyOnLoad(gameObject());
}

// The four requests do not wait for one another, and a failed load of one does not hold back the
// others. Both banners are left hidden by their load methods.
void AdsManager::InitializedAds() {
  LoadBannerAd();
  LoadRectangleBannerAd();
  LoadInterstitialAd();
  LoadRewardedAd();
}

// Any of the four may be null here, for instance when no services were installed or a load has not
// finished, hence the checks.
void AdsManager::OnDestroy() {
  // This manager's views and ads go with it; callbacks still under way find it gone and are dropped.
  for (auto* view : {banner.get(), rectangleBanner.get()})
    if (view) view->Destroy();
  if (interstitial) interstitial->Destroy();
  if (rewardedAd) rewardedAd->Destroy();
}

AdsManager* Ads() { return AdsManager::instance.get(); }

namespace {

// The course's and the menu's requests, answered by the live ad manager (none while there is none).
class AdsManagerRequests final : public AdRequests {
 public:
  // The manager is looked up at each call and not stored, so this object keeps working when the
  // manager appears later or goes away; without one the request is dropped silently.
  void ShowInterstitialAd() override {
    if (AdsManager* ads = Ads()) ads->ShowInterstitialAd();
  }
  void ShowRectangleBannerAd() override {
    if (AdsManager* ads = Ads()) ads->ShowRectangleBannerAd();
  }
  void HideRectangleBannerAd() override {
    if (AdsManager* ads = Ads()) ads->HideRectangleBannerAd();
  }
  void ShowRewardedAd() override {
    if (AdsManager* ads = Ads()) ads->ShowRewardedAd();
  }
};

}  // namespace

// The world owns the forwarding object and offers it under the AdRequests type, so callers depend
// on that interface and not on AdsManager.
void InstallAdRequests(World& world) { world.SetService<AdRequests>(&world.OwnedService<AdsManagerRequests>()); }

}  // namespace ds
