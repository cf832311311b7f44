#pragma once
// How the simulated networks behave. The defaults give a playable game: every load fills after half a second, shows
// succeed, and the consent SDK decides by the device's region and the stored answer.
#include <optional>

#include "platform/ads/ad_types.h"

namespace ds::ads {

struct NetworkConfig {
  double fillRate = 1.0;  // share of loads that get an ad, 0..1
  double latency = 0.5;   // seconds before a load, an initialisation or a consent step completes
};

struct AdConfig {
  NetworkConfig primary;
  NetworkConfig ostra;  // the second network

  // Primary network: every load / show fails this way while set.
  std::optional<LoadFailure> loadFailure;
  std::optional<ShowFailure> showFailure;

  // Second network.
  std::optional<OstraInitializationError> ostraInitFailure;
  std::optional<OstraLoadError> ostraLoadFailure;
  std::optional<OstraShowError> ostraShowFailure;
  bool ostraSupported = true;

  // Consent SDK. A pinned status is reported whatever the region and the answer; `formAnswer` answers a shown form
  // by itself after the latency (unset: the form waits for the player).
  std::optional<ConsentStatus> consentStatus;
  std::optional<ConsentAnswer> formAnswer;
  std::optional<ConsentFailure> consentFailure;
  bool consentFormAvailable = true;
  DebugGeography deviceRegion = DebugGeography::NotEEA;  // where the device is when no debug geography applies

  // What the player sees.
  double interstitialCloseDelay = 3.0;  // seconds before an interstitial's close button appears
  double rewardedLength = 5.0;          // seconds a rewarded video plays before the reward is earned
};

}  // namespace ds::ads
