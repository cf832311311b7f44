#pragma once
// A start point: where a level places the player's car.
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ds {

struct Placement {
  DS_RECORD(Placement)
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};  // content writes Euler degrees
};

}  // namespace ds
