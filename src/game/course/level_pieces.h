#pragma once
// What each kind of placed piece is: its mesh, its materials (one per submesh) and its solid box, if any.
#include <string_view>

#include "platform/core/math.h"

namespace ds {

struct PieceLook {
  std::string_view kind;
  std::string_view mesh;
  std::string_view materials[5];  // in submesh order; empty entries end the list
  Vec3 colliderSize{0.0f};        // zero: no collider (decoration the car passes through, like bushes)
  Vec3 colliderCenter{0.0f};
};

// Context pieces (buildings, trees, pillars...): solid, not counted as hits.
const PieceLook* FindScenery(std::string_view kind);
// Obstacles: solid, every hit counts. Parked cars ("car") take their size from the car model.
const PieceLook* FindObstacle(std::string_view kind);
// Parking bay markings.
const PieceLook& BayLook();

}  // namespace ds
