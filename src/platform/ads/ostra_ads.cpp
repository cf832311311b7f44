/*
 * Simulates a second ad network around one state (None, Starting, then Ready or Failed) and a map
 * of placements, both guarded by mutex_. Initialize finishes on the worker after the configured
 * latency; loads made meanwhile wait in a queue that FinishInitialize then starts or fails. A
 * placement is false in the map while loading and true once ready, and a successful Show removes
 * it and puts a video card on the overlay. Listeners are called from worker jobs, outside the
 * lock, and unset callbacks are skipped.
 */
#include "platform/ads/ostra_ads.h"

#include <algorithm>
#include <cctype>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_services.h"

namespace ds::ads {
namespace {

bool IsGameId(const std::string& id) {
  // all_of is true for an empty range, hence the separate test. Signs and letters fail, so "-5"
  // and "12a" are both rejected. The character is taken as unsigned because isdigit is undefined
  // for most negative values.
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string LoadMessage(OstraLoadError e, const std::string& placementId) {
  switch (e) {
    case OstraLoadError::INITIALIZE_FAILED: return "Ostra Ads is not initialised.";
    case OstraLoadError::INVALID_ARGUMENT: return "The placement id is empty.";
    case OstraLoadError::NO_FILL: return "No fill for placement " + placementId + ".";
    case OstraLoadError::TIMEOUT: return "The load of " + placementId + " timed out.";
    case OstraLoadError::INTERNAL_ERROR: return "Internal error.";
    case OstraLoadError::UNKNOWN: break;
  }
  return "Unknown error.";
}

std::string ShowMessage(OstraShowError e, const std::string& placementId) {
  switch (e) {
    case OstraShowError::NOT_INITIALIZED: return "Ostra Ads is not initialised.";
    case OstraShowError::NOT_READY: return "Placement " + placementId + " is not ready to show.";
    case OstraShowError::VIDEO_PLAYER_ERROR: return "The video player failed.";
    case OstraShowError::INVALID_ARGUMENT: return "The placement id is empty.";
    case OstraShowError::NO_CONNECTION: return "No internet connection.";
    case OstraShowError::ALREADY_SHOWING: return "Another ad is on screen.";
    case OstraShowError::INTERNAL_ERROR: return "Internal error.";
    case OstraShowError::UNKNOWN: break;
  }
  return "Unknown error.";
}

}  // namespace

bool OstraAds::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Ready;
}

bool OstraAds::IsSupported() const { return services_.config().ostraSupported; }

void OstraAds::Initialize(std::string gameId, bool testMode, OstraInitializationListener listener) {
  {
    std::lock_guard lock(mutex_);
    // A call made while starting or ready is dropped together with its listener, which hears
    // nothing. After a failure a new attempt is let through.
    if (state_ == State::Starting || state_ == State::Ready) return;
    state_ = State::Starting;
    testMode_ = testMode;
  }
  // The job holds a plain this, so the object has to outlive the jobs still queued on the worker.
  services_.worker().Schedule(services_.config().ostra.latency,
                              [this, gameId = std::move(gameId), listener = std::move(listener)]() mutable {
                                FinishInitialize(std::move(gameId), std::move(listener));
                              });
}

void OstraAds::FinishInitialize(std::string gameId, OstraInitializationListener listener) {
  std::optional<OstraInitializationError> error = services_.config().ostraInitFailure;
  std::string message = "Initialisation failed.";
  if (!error && !IsGameId(gameId)) {
    error = OstraInitializationError::INVALID_ARGUMENT;
    message = "The game id \"" + gameId + "\" is not a number.";
  }
  std::vector<PendingLoad> waiting;
  {
    // State and queue change under one lock. Otherwise a Load could still see Starting after the
    // swap and leave its request in a queue that nobody empties.
    std::lock_guard lock(mutex_);
    state_ = error ? State::Failed : State::Ready;
    waiting.swap(waiting_);
  }
  if (error) {
    if (listener.OnInitializationFailed) listener.OnInitializationFailed(*error, message);
  } else if (listener.OnInitializationComplete) {
    listener.OnInitializationComplete();
  }
  // The initialisation listener has run by now, so it hears the outcome before the waiting loads
  // do. On failure the pending entries that Load put in the map are taken out again.
  for (PendingLoad& load : waiting) {
    if (error) {
      {
        std::lock_guard lock(mutex_);
        placements_.erase(load.placementId);
      }
      if (load.listener.OnAdFailedToLoad)
        load.listener.OnAdFailedToLoad(load.placementId, OstraLoadError::INITIALIZE_FAILED,
                                       LoadMessage(OstraLoadError::INITIALIZE_FAILED, load.placementId));
    } else {
      StartLoad(std::move(load.placementId), std::move(load.listener));
    }
  }
}

void OstraAds::Load(std::string placementId, OstraLoadListener listener) {
  std::optional<OstraLoadError> early;
  {
    std::lock_guard lock(mutex_);
    if (placementId.empty()) {
      early = OstraLoadError::INVALID_ARGUMENT;
    } else if (state_ == State::None || state_ == State::Failed) {
      early = OstraLoadError::INITIALIZE_FAILED;
    } else if (state_ == State::Starting) {
      // The id is copied into the map first, because the next line moves it away. emplace leaves
      // an existing entry alone, so two loads of one placement share an entry, yet both wait and
      // both are answered.
      placements_.emplace(placementId, false);
      waiting_.push_back({std::move(placementId), std::move(listener)});
      return;
    }
  }
  if (early) {
    // Even an immediate refusal goes through the worker, so the listener is not called from inside
    // Load.
    services_.worker().Schedule(0.0, [id = std::move(placementId), listener = std::move(listener), e = *early] {
      if (listener.OnAdFailedToLoad) listener.OnAdFailedToLoad(id, e, LoadMessage(e, id));
    });
    return;
  }
  StartLoad(std::move(placementId), std::move(listener));
}

void OstraAds::StartLoad(std::string placementId, OstraLoadListener listener) {
  {
    std::lock_guard lock(mutex_);
    // try_emplace keeps an existing value: a placement that is already ready stays ready while it
    // loads again.
    placements_.try_emplace(placementId, false);
  }
  services_.worker().Schedule(services_.config().ostra.latency,
                              [this, id = std::move(placementId), listener = std::move(listener)] {
                                // The configuration is read when the latency is over, so settings
                                // changed meanwhile count. A configured failure skips the fill
                                // roll.
                                const AdConfig config = services_.config();
                                std::optional<OstraLoadError> error = config.ostraLoadFailure;
                                if (!error && !services_.RollFill(config.ostra.fillRate))
                                  error = OstraLoadError::NO_FILL;
                                {
                                  // The map is updated before the listener is called, so a Show
                                  // made in response to OnAdLoaded finds the placement ready.
                                  std::lock_guard lock(mutex_);
                                  if (error) placements_.erase(id);
                                  else placements_[id] = true;
                                }
                                if (error) {
                                  if (listener.OnAdFailedToLoad)
                                    listener.OnAdFailedToLoad(id, *error, LoadMessage(*error, id));
                                } else if (listener.OnAdLoaded) {
                                  listener.OnAdLoaded(id);
                                }
                              });
}

void OstraAds::FailShow(const std::string& placementId, const OstraShowListener& listener, OstraShowError error,
                        std::string message) {
  services_.worker().Schedule(0.0, [placementId, listener, error, message = std::move(message)] {
    if (listener.OnShowFailure) listener.OnShowFailure(placementId, error, message);
  });
}

void OstraAds::Show(std::string placementId, OstraShowListener listener) {
  const AdConfig config = services_.config();
  AdOverlay* overlay = services_.overlay();
  std::optional<OstraShowError> error;
  bool testMode;
  {
    std::lock_guard lock(mutex_);
    testMode = testMode_;
    auto placement = placements_.find(placementId);
    // The order decides which error is reported: a placement asked for before start-up gives
    // NOT_INITIALIZED, not NOT_READY.
    if (placementId.empty()) error = OstraShowError::INVALID_ARGUMENT;
    else if (state_ != State::Ready) error = OstraShowError::NOT_INITIALIZED;
    else if (placement == placements_.end() || !placement->second) error = OstraShowError::NOT_READY;
    else if (overlay && overlay->busy()) error = OstraShowError::ALREADY_SHOWING;
    else if (config.ostraShowFailure) error = config.ostraShowFailure;
    else if (!overlay) error = OstraShowError::INTERNAL_ERROR;
    // A show uses the loaded video up, also when it fails to play.
    if (!error || error == OstraShowError::VIDEO_PLAYER_ERROR) placements_.erase(placementId);
  }
  // ALREADY_SHOWING leaves the placement in the map, still ready, so the same video can be shown
  // later without another load.
  if (error) {
    FailShow(placementId, listener, *error, ShowMessage(*error, placementId));
    return;
  }
  AdCard card;
  card.kind = CardKind::Video;
  // The creative is picked at show time, after the checks, so a refused show does not use up a
  // number.
  card.creative = services_.NextCreative();
  card.testAd = testMode;
  card.network = "Ostra Ads";
  card.seconds = config.rewardedLength;
  // The card's callbacks keep the worker pointer and copies of the id and listener, so they do not
  // depend on this object.
  AdWorker* worker = &services_.worker();
  card.onClicked = [worker, placementId, listener] {
    worker->Schedule(0.0, [placementId, listener] {
      if (listener.OnShowClick) listener.OnShowClick(placementId);
    });
  };
  card.onClosed = [worker, placementId, listener](bool playedOut) {
    const OstraShowCompletionState state =
        playedOut ? OstraShowCompletionState::COMPLETED : OstraShowCompletionState::SKIPPED;
    worker->Schedule(0.0, [placementId, listener, state] {
      if (listener.OnShowComplete) listener.OnShowComplete(placementId, state);
    });
  };
  overlay->Present(std::move(card));
  worker->Schedule(0.0, [placementId, listener] {
    if (listener.OnShowStart) listener.OnShowStart(placementId);
  });
}

std::string OstraAds::stateName() const {
  std::lock_guard lock(mutex_);
  switch (state_) {
    case State::None: return "none";
    case State::Starting: return "starting";
    case State::Ready: return "ready";
    case State::Failed: break;
  }
  return "failed";
}

std::map<std::string, bool> OstraAds::placements() const {
  std::lock_guard lock(mutex_);
  return placements_;
}

}  // namespace ds::ads
