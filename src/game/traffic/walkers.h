#pragma once
// The pedestrians of one level as a simulation of their own. Some stroll up and down a pavement; the others walk
// to a crossing, wait at the kerb, cross, walk on a little and come back the same way. At a zebra crossing a walker
// steps out only when no car is about to arrive; at a signal crossing (across the road at a signal head's stop
// line) only in the first seconds of that head's red, so it is over before the traffic moves off. Walkers on the
// carriageway stop every car, and the examiner marks a driver who does not stop for them. Seeded like the traffic.
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "game/roads/road_network.h"

namespace ds {

class TrafficFlow;
struct RoadUser;

struct Crossing {
  Vec3 at{0.0f};            // its middle, on the road's centre line
  Vec2 ahead{0.0f, -1.0f};  // the way the traffic drives over it
  float halfWidth = 4.5f;   // half the road's width
  float halfDepth = 1.5f;   // half its depth along the road
  int signal = -1;          // the head whose red lets walkers cross; -1: a zebra
  // True when `p` is on the crossing's stripe of road.
  bool Covers(Vec3 p, float margin = 0.0f) const;
};

struct Walker {
  Vec3 position{0.0f};
  Vec2 dir{0.0f, -1.0f};
  float stride = 0.0f;  // the walk cycle, radians
  bool walking = false;
  int crossing = -1;    // the crossing it uses, -1: a stroller
  bool onRoad = false;  // on the carriageway of its crossing
  // Its way: points it walks between, there and back; for crossers the crossing is between points 1 and 2.
  Vec3 way[4]{};
  int points = 2;
  int leg = 0;        // walking from way[leg] towards the next
  int heading = 1;    // +1 outwards, -1 back
  float t = 0.0f;     // metres along the leg
  float rest = 0.0f;  // seconds still to stand at the end of the way
  float speed = 1.4f;
};

struct WalkerStep {
  float dt = 0.0f;
  double clock = 0.0;
  const TrafficFlow* traffic = nullptr;
  const RoadUser* player = nullptr;
};

class WalkerFlow {
 public:
  WalkerFlow() = default;
  // `count` walkers: two to each crossing (one at light density), the rest strolling the pavements.
  WalkerFlow(const RoadNetwork& roads, uint64_t seed, int count, int perCrossing);

  void Step(const WalkerStep& step);

  const std::vector<Crossing>& crossings() const { return crossings_; }
  const std::vector<Walker>& walkers() const { return walkers_; }
  std::vector<Walker>& walkers() { return walkers_; }
  // Whether walkers may step onto crossing `c` now.
  bool MayCross(int c, const WalkerStep& step) const;

  static constexpr float kPavement = 1.6f;  // metres from the kerb to a walker's line on the pavement

 private:
  RoadNetwork roads_;
  std::vector<Crossing> crossings_;
  std::vector<Walker> walkers_;
  std::mt19937_64 random_;
};

}  // namespace ds
