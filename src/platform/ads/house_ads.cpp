/*
 * Holds a fixed table of four creatives and looks one up by number, wrapping in both directions.
 */
#include "platform/ads/house_ads.h"

#include <array>

namespace ds::ads {

const HouseAd& HouseAdFor(int n) {
  static constexpr std::array<HouseAd, 4> kAds = {{
      {"Parking Master", "Squeeze into the tightest spots before the clock runs out.", "garage", {0.16f, 0.45f, 0.85f}},
      {"Highway Rush", "Weave through rush-hour traffic on endless highways.", "steering_wheel", {0.85f, 0.3f, 0.2f}},
      {"Road Sign Quiz", "Five hundred new questions on every sign of the road.", "quiz", {0.5f, 0.3f, 0.8f}},
      {"Coin Rally", "Race, collect coins and unlock classic cars.", "coin", {0.12f, 0.18f, 0.28f}},
  }};
  const int size = static_cast<int>(kAds.size());
  // A negative n leaves a negative remainder: -1 gives -1, then 3, the last entry, while 5 gives
  // 1.
  return kAds[((n % size) + size) % size];
}

}  // namespace ds::ads
