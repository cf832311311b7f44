#pragma once
// What the rules of the road let the autopilot do along its lane line: the speed limits in force (each area's, the
// boards', the slow zones after hazard boards, all by the examiner's marking table) and the lines it must stop at
// (STOP lines, for a moment; signal lines while they show red, red-amber, or an amber it can stop for, judged as
// the examiner judges it). Distances are metres along the line.
#include <vector>

#include "platform/core/math.h"

namespace ds {

class RoadMap;
struct MarkingTable;

class LawfulSpeed {
 public:
  // Reads the boards and stop lines the line crosses. `table` may be null: then 50 km/h holds everywhere.
  void Prepare(const RoadMap& map, const std::vector<Vec3>& line, const MarkingTable* table);
  // The fastest speed (m/s) allowed now at `along` (the car's middle), driving at `speed`, from which the car can
  // still meet every limit and stop ahead at `deceleration` with its front, `front` metres ahead of its middle,
  // short of every line it must stop at. Steps the stop-line states (call once a frame).
  float Allowed(const RoadMap& map, float along, float speed, float dt, float deceleration, float front);
  // The limit (km/h) in force at `along`.
  float LimitAt(float along) const;

  static constexpr float kMarginKmh = 4.0f;  // kept under every limit
  static constexpr float kStandOff = 1.5f;   // the car's front stops this far short of a line
  static constexpr float kStopHold = 1.0f;   // seconds at a standstill at a STOP line

 private:
  struct Limit {
    float from, to, kmh;  // a slow zone's stretch, or a board's from its place to the end (to: infinity)
    bool zone;
  };
  struct Stop {
    float at;    // metres along the line
    int line;    // in the network's stop lines
    int signal;  // -1 for STOP lines
    bool done = false;
    float held = 0.0f;
    int amber = -1;  // at the amber just lit: 1 stop for it, 0 go on
    int lastPhase = -1;
  };
  std::vector<Limit> limits_;
  std::vector<Stop> stops_;
  float areaKmh_ = 50.0f;
  float amberBraking_ = 3.5f;
};

}  // namespace ds
