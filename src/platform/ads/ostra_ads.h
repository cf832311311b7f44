#pragma once
// The second ad network ("Ostra Ads"), simulated: one SDK per process, initialised once with a game id, serving
// rewarded video by placement id. Operations on the main thread; listener calls on the ads worker thread.
//   Initialize → the initialisation listener. Load → the load listener; loads asked for while the SDK is still
//   starting wait for it. Show → the show listener: start, clicks, then a completion (COMPLETED when the video played
//   to its end, SKIPPED when the player left early), or a failure. A placement is ready from its load until its show.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"

namespace ds::ads {

class AdServices;

struct OstraInitializationListener {
  std::function<void()> OnInitializationComplete;
  std::function<void(OstraInitializationError error, std::string message)> OnInitializationFailed;
};

struct OstraLoadListener {
  std::function<void(std::string placementId)> OnAdLoaded;
  std::function<void(std::string placementId, OstraLoadError error, std::string message)> OnAdFailedToLoad;
};

struct OstraShowListener {
  std::function<void(std::string placementId)> OnShowStart;
  std::function<void(std::string placementId)> OnShowClick;
  std::function<void(std::string placementId, OstraShowError error, std::string message)> OnShowFailure;
  std::function<void(std::string placementId, OstraShowCompletionState state)> OnShowComplete;
};

class OstraAds {
 public:
  explicit OstraAds(AdServices& services) : services_(services) {}

  bool IsInitialized() const;
  bool IsSupported() const;
  // Starts the SDK. The game id is a number; anything else fails with INVALID_ARGUMENT. Ignored while the SDK is
  // starting or started.
  void Initialize(std::string gameId, bool testMode, OstraInitializationListener listener);
  void Load(std::string placementId, OstraLoadListener listener);
  void Show(std::string placementId, OstraShowListener listener);

  // For the console: "none", "starting", "ready", "failed", and the placements that are loading or ready.
  std::string stateName() const;
  std::map<std::string, bool> placements() const;  // id → ready (false: loading)

 private:
  enum class State { None, Starting, Ready, Failed };
  struct PendingLoad {
    std::string placementId;
    OstraLoadListener listener;
  };
  // Worker thread.
  void FinishInitialize(std::string gameId, OstraInitializationListener listener);
  void StartLoad(std::string placementId, OstraLoadListener listener);
  void FailShow(const std::string& placementId, const OstraShowListener& listener, OstraShowError error,
                std::string message);

  AdServices& services_;
  mutable std::mutex mutex_;
  State state_ = State::None;
  bool testMode_ = false;
  std::vector<PendingLoad> waiting_;        // loads asked for while starting
  std::map<std::string, bool> placements_;  // loading (false) or ready (true)
};

}  // namespace ds::ads
