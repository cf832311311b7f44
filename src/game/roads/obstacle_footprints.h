#pragma once
// The ground each of a level's obstacles covers (its solid box, a parked car's body), for lines that pass them.
#include <vector>

#include "game/roads/lane_line.h"

namespace ds {

struct LevelDef;

std::vector<Footprint> ObstacleFootprints(const LevelDef& level);

}  // namespace ds
