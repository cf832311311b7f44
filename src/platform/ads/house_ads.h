#pragma once
// The creatives the simulated networks serve: house ads for the studio's other games.
#include <string_view>

namespace ds::ads {

struct HouseAd {
  std::string_view title;
  std::string_view tagline;
  std::string_view sprite;
};

// Creative number `n`; numbers wrap around the list.
const HouseAd& HouseAdFor(int n);

}  // namespace ds::ads
