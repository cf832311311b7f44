#include "platform/ads/house_ads.h"

#include <array>

namespace ds::ads {

const HouseAd& HouseAdFor(int n) {
  static constexpr std::array<HouseAd, 4> kAds = {{
      {"Parking Master", "Squeeze into the tightest spots before the clock runs out.", "garage"},
      {"Highway Rush", "Weave through rush-hour traffic on endless highways.", "steering_wheel"},
      {"Road Sign Quiz", "Five hundred new questions on every sign of the road.", "quiz"},
      {"Coin Rally", "Race, collect coins and unlock classic cars.", "coin"},
  }};
  const int size = static_cast<int>(kAds.size());
  return kAds[((n % size) + size) % size];
}

}  // namespace ds::ads
