/*
 * Runs the simulated networks in step with the game's frame: EndFrame lets the worker run what is
 * due, then redraws the two banner slots if something marked them dirty. One mutex covers the
 * settings, the random generator and the counters, which worker jobs use too. Banner views are
 * held weakly, so this class never keeps one alive, and a sync drops the dead ones from the list.
 */
#include "platform/ads/ad_services.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/ads/ad_overlay.h"

namespace ds::ads {
namespace {

template <class T>
nlohmann::json NameOrNull(const std::optional<T>& value) {
  return value ? nlohmann::json(std::string(NameOf(*value))) : nlohmann::json(nullptr);
}

}  // namespace

// The three SDK objects receive a reference to this object while worker_, declared after them, is
// not built yet. Their constructors may keep the reference but must not schedule jobs through it.
AdServices::AdServices(World& world, std::string deviceId, std::filesystem::path consentFile, uint64_t seed)
    : world_(world),
      random_(seed),
      mobileAds_(*this),
      consent_(*this, std::move(deviceId), std::move(consentFile)),
      ostra_(*this) {}

AdServices::~AdServices() = default;

// Returns a copy, so a caller sees settings that belong together. The mutex is not recursive:
// calling this from inside a Configure change would deadlock.
AdConfig AdServices::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

// Rates at either end are settled without a draw and leave the random sequence untouched. In
// between, a rate of 0.7 fills on a draw of 0.65 and not on 0.7 itself.
bool AdServices::RollFill(double fillRate) {
  if (fillRate >= 1.0) return true;
  if (fillRate <= 0.0) return false;
  std::lock_guard lock(mutex_);
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < fillRate;
}

std::string AdServices::NextResponseId() {
  std::lock_guard lock(mutex_);
  return "sim-" + std::to_string(++responses_);
}

int AdServices::NextCreative() {
  std::lock_guard lock(mutex_);
  return creatives_++;
}

bool AdServices::IsTestAdUnit(const std::string& adUnitId) const { return adUnitId.rfind("test-app-", 0) == 0; }

AdOverlay* AdServices::overlay() const { return overlay_.get(); }

// Marking the slots dirty makes the next EndFrame fill a new overlay even if no banner has
// changed.
void AdServices::SetOverlay(AdOverlay* overlay) {
  overlay_ = Ref<AdOverlay>(overlay);
  bannersDirty_ = true;
}

void AdServices::TrackBanner(const std::shared_ptr<BannerView>& view) {
  banners_.push_back(view);
  bannersDirty_ = true;
}

void AdServices::EndFrame() {
  // The worker goes first, so a banner change made by one of its jobs reaches the screen in this
  // same frame.
  worker_.Advance(world_.time().unscaledTime);
  // The flag is cleared before the sync: a change arriving during it sets the flag again and is
  // picked up next frame instead of being lost.
  if (bannersDirty_.exchange(false)) SyncBanners();
}

void AdServices::SyncBanners() {
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) {
    std::shared_ptr<BannerView> v = w.lock();
    return !v || v->destroyed();
  });
  AdOverlay* screen = overlay();
  for (AdPosition position : {AdPosition::Top, AdPosition::BottomLeft}) {
    // The first view made at a place is drawn on top of any later one there.
    std::shared_ptr<BannerView> shown;
    for (const std::weak_ptr<BannerView>& w : banners_) {
      std::shared_ptr<BannerView> v = w.lock();
      if (v && v->position() == position && v->visible() && v->loaded()) {
        shown = std::move(v);
        break;
      }
    }
    // Called for an empty slot too, since that is what hides it; the creative is then 0.
    if (screen)
      screen->SetBanner(position, shown != nullptr, shown ? shown->creative() : 0,
                        shown && IsTestAdUnit(shown->adUnitId()));
    if (shown && screen) shown->TakeImpression();
  }
}

// Uses the same test and list order as SyncBanners, so the click goes to the view that is drawn.
void AdServices::BannerClicked(AdPosition position) {
  for (const std::weak_ptr<BannerView>& w : banners_) {
    std::shared_ptr<BannerView> v = w.lock();
    if (v && v->position() == position && v->visible() && v->loaded()) {
      v->Clicked();
      return;
    }
  }
}

nlohmann::json AdServices::Describe() const {
  // The mutex must not be held past this copy, because GetConsentStatus below calls config()
  // again.
  const AdConfig c = config();
  nlohmann::json j;
  auto network = [](const NetworkConfig& n) { return nlohmann::json{{"fill", n.fillRate}, {"latency", n.latency}}; };
  j["primary"] = network(c.primary);
  j["primary"]["failLoad"] = NameOrNull(c.loadFailure);
  j["primary"]["failShow"] = NameOrNull(c.showFailure);
  j["ostra"] = network(c.ostra);
  j["ostra"]["failInit"] = NameOrNull(c.ostraInitFailure);
  j["ostra"]["failLoad"] = NameOrNull(c.ostraLoadFailure);
  j["ostra"]["failShow"] = NameOrNull(c.ostraShowFailure);
  j["ostra"]["supported"] = c.ostraSupported;
  j["ostra"]["state"] = ostra_.stateName();
  nlohmann::json placements = nlohmann::json::object();
  for (const auto& [id, ready] : ostra_.placements()) placements[id] = ready ? "ready" : "loading";
  j["ostra"]["placements"] = placements;
  j["consent"] = {{"status", std::string(NameOf(consent_.GetConsentStatus()))},
                  {"pinned", NameOrNull(c.consentStatus)},
                  {"answer", NameOrNull(c.formAnswer)},
                  {"stored", NameOrNull(consent_.storedAnswer())},
                  {"failure", NameOrNull(c.consentFailure)},
                  {"form", c.consentFormAvailable}};
  nlohmann::json banners = nlohmann::json::array();
  for (const std::weak_ptr<BannerView>& w : banners_) {
    std::shared_ptr<BannerView> v = w.lock();
    if (!v || v->destroyed()) continue;
    banners.push_back({{"adUnitId", v->adUnitId()},
                       {"size", v->size() == AdSize::Banner ? "banner" : "medium-rectangle"},
                       {"position", v->position() == AdPosition::Top ? "top" : "bottom-left"},
                       {"loaded", v->loaded()},
                       {"visible", v->visible()}});
  }
  j["banners"] = banners;
  const AdOverlay* screen = overlay();
  j["onScreen"] = screen ? screen->showing : std::string();
  j["pendingJobs"] = worker_.pendingJobs();
  return j;
}

}  // namespace ds::ads
