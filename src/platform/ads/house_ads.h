#pragma once
// The creatives the simulated networks serve: house ads for the studio's other games.
#include <string_view>

#include "platform/core/math.h"

namespace ds::ads {

struct HouseAd {
  std::string_view title;
  std::string_view tagline;
  std::string_view sprite;  // a white icon, drawn on a plate of the ad's own colour
  Vec3 color;               // sRGB 0..1
};

// Creative number `n`; numbers wrap around the list.
const HouseAd& HouseAdFor(int n);

}  // namespace ds::ads
