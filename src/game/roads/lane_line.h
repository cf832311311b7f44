#pragma once
// The line a lawful car drives along a route: on two-way roads the middle of the lane right of the centre line,
// through junctions from one lane to the next, and round whatever stands in the lane with room to spare (over the
// centre line only when the lane itself is blocked). Off the roads (decks, yards, one-way ramps) it keeps to the
// route. The route only says which way to go; the lanes come from the road geometry.
#include <vector>

#include "game/roads/road_network.h"

namespace ds {

// Something standing on the way: a box `halfSize` (across, along) about `at`, turned to `heading`.
struct Footprint {
  Vec3 at{0.0f};
  Vec2 halfSize{0.5f, 0.5f};
  float heading = 0.0f;
};

struct LaneLineOptions {
  float carHalfWidth = 1.0f;
  float carHalfLength = 2.3f;
  float clearance = 0.55f;   // metres kept between the car's side and anything it passes
  float kerbMargin = 0.35f;  // and between the car's side and the road's edge
  float shiftSlope = 0.15f;  // metres sideways per metre along when moving over to pass
};

std::vector<Vec3> LaneLine(const RoadNetwork& roads, const std::vector<Vec3>& route,
                           const std::vector<Footprint>& obstacles, const LaneLineOptions& options = {});

}  // namespace ds
