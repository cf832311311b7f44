#pragma once
// A car park's bays as traffic uses them, found from the level's own geometry: the bays in rows (one floor, one way
// in, side by side), and along each row an aisle a few metres out from the bay mouths that traffic drives, so a car
// can pull out of a bay onto it, drive along and park in another. A bay is free for traffic when nothing stands in
// it and it lies clear of the course's route, start and finish bay; an aisle the route runs along is left out, so
// the player's way stays as the course was built. Pure data, no engine types.
#include <vector>

#include "platform/core/math.h"

namespace ds {

struct LevelDef;

struct CarParkBay {
  Vec3 at{0.0f};       // the bay's middle
  float along = 0.0f;  // metres along the aisle to the bay's middle
  bool free = false;   // traffic may park in it and pull out of it
};

struct BayRow {
  Vec3 from{0.0f}, to{0.0f};     // the aisle's line, driven from `from` to `to`; the bays lie to its right
  Vec2 into{0.0f, -1.0f};        // the way into the bays, from the aisle
  float depth = 0.0f;            // metres from the aisle's line to a bay's middle
  std::vector<CarParkBay> bays;  // in the order a car on the aisle passes them
};

std::vector<BayRow> CarParkRows(const LevelDef& level);

inline constexpr float kBayTurnRadius = 3.0f;  // metres: the quarter turn between a bay and its aisle

}  // namespace ds
