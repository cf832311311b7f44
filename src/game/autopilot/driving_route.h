#pragma once
// A level's driving line from its start to its finish, weaving round its obstacles: what the autopilot follows.
// The level builder puts one on every level object.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ds {

class DrivingRoute : public Component {
  DS_COMPONENT(DrivingRoute)
 public:
  std::vector<Vec3> points;  // world positions in driving order; the last one is on the finish line
};

}  // namespace ds
