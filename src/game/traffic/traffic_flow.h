#pragma once
// The traffic cars of one level as a simulation of their own: kinematic cars on the tracks of a TrafficGraph, each
// keeping its distance to what is ahead (the car in front, the player's car, a walker on the road, a line it must
// wait at) with the intelligent driver model, so they speed up and brake smoothly and never run through anything.
// At a junction a car waits at its line until it may go: on green (or an amber it cannot stop for), after a full
// stop at a STOP line, when nothing with priority comes and the square is free and its exit has room. It yields to
// the player's car wherever the two would meet. Cars come onto the map where lanes begin, leave where they end, and
// a car stuck far from the player leaves too. In a car park, cars parked in its bays signal and pull out (forwards,
// or reversing out and then driving off) when the aisle is clear and the player's car is not near, drive along the
// aisle and park in another bay, where they stay. Cars far from the player sleep: they are neither stepped nor shown.
//
// Everything is seeded: the same level, seed and inputs give the same traffic, frame by frame.
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "game/traffic/car_park_bays.h"
#include "game/traffic/traffic_graph.h"

namespace ds {

// The player's car as traffic sees it.
struct RoadUser {
  bool present = false;
  Vec3 at{0.0f};
  Vec2 dir{0.0f, -1.0f};  // where its front points
  float speed = 0.0f;     // m/s along dir (negative reversing)
  float halfLength = 2.3f, halfWidth = 1.0f;
};

struct TrafficCar {
  bool active = false;  // on the map (a free slot otherwise)
  bool asleep = false;  // too far from the player to matter: not stepped, not shown
  int track = -1;
  float s = 0.0f;  // metres along the track to the car's middle
  float v = 0.0f;  // m/s
  float accel = 0.0f;
  int plan[2] = {-1, -1};    // the next two tracks
  int committed = -1;        // the piece whose line it may cross
  float stoodAtLine = 0.0f;  // seconds standing at a STOP line
  float stuck = 0.0f;        // seconds standing still
  float desired = 1.0f;      // its driver's share of the track's speed
  float halfLength = 2.2f, halfWidth = 0.9f;
  // Car parks: a parked car stands on its way out of the bay (or at the end of the way in) and is not stepped.
  bool parked = false;
  float leaveIn = -1.0f;  // parked: seconds until it pulls out (signalling the last few); below 0: it stays
  int bay = -1;           // the bay it stands in, or has been given to park in
  // Read-outs for drawing.
  Vec3 position{0.0f};
  Vec2 dir{0.0f, -1.0f};
  int signal = 0;  // 0 none, 1 right, 2 left
};

struct TrafficStep {
  float dt = 0.0f;
  double clock = 0.0;                   // the signals' clock
  std::span<const SignalPhase> phases;  // each signal head's phase now
  RoadUser player;
  std::span<const Vec3> walkersOnRoad;  // walkers on the carriageway: every car stops short of them
};

struct CarSize {
  float halfLength, halfWidth;
};

// A car parked in the bay at `at` that pulls out `after` seconds in, forwards or in reverse.
struct BayCar {
  Vec3 at{0.0f};
  float after = 0.0f;
  bool reverse = false;
};

class TrafficFlow {
 public:
  TrafficFlow() = default;
  // `count` cars driving at most `cruise` m/s, placed along the lanes away from `player` and off the lanes that
  // run along `clearWay` (the course's route: the player meets the traffic that comes onto it, not a queue at
  // every light before it). Car i has look i: its size is sizes[i % size].
  TrafficFlow(const RoadNetwork& roads, uint64_t seed, int count, float cruise, std::span<const CarSize> sizes,
              RoadUser player, std::span<const Vec3> clearWay);

  // Car parks: aisles along the rows of bays, and cars parked in them that pull out, drive along and park again:
  // the `cars` listed (those in no free bay are left out), or with none listed up to `most` of the bays' own
  // choosing. Returns how many cars it parked, after the others.
  int AddBays(const std::vector<BayRow>& rows, float speed, const std::vector<BayCar>* cars, int most);
  void Step(const TrafficStep& step);
  // Cars also come onto the map at `at` (on the lane that drives along `dir` there).
  void AddEntry(Vec3 at, Vec2 dir);

  const TrafficGraph& graph() const { return graph_; }
  const std::vector<TrafficCar>& cars() const { return cars_; }
  std::vector<TrafficCar>& cars() { return cars_; }
  const RoadNetwork& roads() const { return roads_; }
  // Places car `i` on `track` at `s` metres, moving at `v` (tests and spawning).
  void Place(int i, int track, float s, float v);
  // The car's position `seconds` ahead if it keeps its speed, along its tracks.
  Vec3 Predict(const TrafficCar& car, float seconds) const;
  // Metres to the next wait line ahead of the car (on its track or the next), or a large number.
  float ToWaitLine(const TrafficCar& car, int* piece = nullptr) const;

  static constexpr float kSleepRadius = 170.0f;  // metres from the player beyond which cars sleep
  static constexpr float kSignalFirst = 3.0f;    // seconds a parked car signals before it pulls out
  static constexpr float kIdmAccel = 1.4f, kIdmBrake = 2.2f, kIdmGap = 2.0f, kIdmHeadway = 1.3f;

 private:
  void StepCar(int i, const TrafficStep& step, int playerPiece);
  void StepParked(int i, const TrafficStep& step);
  // True when nothing drives, or will soon, where car i's way out of its bay meets the aisle, nor the player.
  bool AisleClear(int i, const TrafficStep& step) const;
  // A free bay along the aisle past `from` metres to park in, or -1.
  int BayAhead(int aisle, float from);
  void Park(int i, int bay, int way, float s, float leaveIn);
  void Pose(TrafficCar& car) const;
  bool MayEnter(int i, int piece, float toLine, const TrafficStep& step, int playerPiece) const;
  // True when another car is in, or has been let into, a way through the square that crosses `connector`.
  bool Occupied(int connector, int except) const;
  // The gap to what is ahead of car i along its tracks and that thing's speed; false when nothing within reach.
  bool Leader(int i, float reach, const TrafficStep& step, float& gap, float& speed) const;
  void Advance(TrafficCar& car);
  int Choose(int track);
  void Spawn(const TrafficStep& step);
  bool Clear(int track, float from, float to, int except) const;

  RoadNetwork roads_;
  TrafficGraph graph_;
  std::vector<TrafficCar> cars_;
  std::vector<CarSize> sizes_;
  struct Entry {
    int track;
    float s;
  };
  std::vector<Entry> entries_;
  std::vector<int> bayHolder_;  // per bay of the graph: the car that stands in it or makes for it, -1 none
  std::mt19937_64 random_;
  float spawnTimer_ = 0.0f;
};

}  // namespace ds
