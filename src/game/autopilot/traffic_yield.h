#pragma once
// How the autopilot keeps clear of traffic along its lane line: it follows the car ahead at a two-second gap, waits
// before a detour over the centre line until the oncoming cars have passed, gives way at junctions as the traffic
// does (to what is in the square, and on a lesser road to what comes on the road that runs through), and stops for
// walkers on a crossing or stepping onto it. Distances are metres along the line.
#include <vector>

#include "platform/core/math.h"

namespace ds {

class TrafficFlow;
class WalkerFlow;

struct YieldView {
  const std::vector<Vec3>* line = nullptr;
  const std::vector<float>* along = nullptr;
  float at = 0.0f;  // the car's middle, metres along the line
  Vec3 position{0.0f};
  float speed = 0.0f;
  float halfLength = 2.3f, halfWidth = 1.0f;
};

// The fastest speed (m/s) that keeps the car clear of the traffic and walkers ahead, braking at `deceleration`.
float TrafficAllows(const TrafficFlow* flow, const WalkerFlow* walkers, const YieldView& view, float deceleration);

}  // namespace ds
