/*
 * Turns each obstacle of a level into a ground box, halving its full x and z size and keeping its
 * place and heading.
 */
#include "game/roads/obstacle_footprints.h"

#include "game/course/level_file.h"
#include "game/course/level_pieces.h"
#include "platform/mesh/car_model.h"

namespace ds {

std::vector<Footprint> ObstacleFootprints(const LevelDef& level) {
  std::vector<Footprint> out;
  out.reserve(level.obstacles.size());
  for (const PieceDef& piece : level.obstacles) {
    // A kind with no known look keeps this one-metre size.
    Vec3 size{1.0f};
    if (piece.kind == "car") size = GetCarModelInfo(piece.model).bodySize;
    else if (const PieceLook* look = FindObstacle(piece.kind)) size = look->colliderSize;
    out.push_back({piece.at, {0.5f * size.x, 0.5f * size.z}, piece.heading});
  }
  return out;
}

}  // namespace ds
