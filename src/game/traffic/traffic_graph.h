#pragma once
// The ways traffic drives, made once from a level's road map: every lane (one each way on a road with a centre
// line, one on a one-way road) cut into pieces between junctions, and the connectors that carry a car through a
// junction or bend square from the end of one piece to the start of another (no U-turns). A car drives one track at
// a time, a piece then a connector then a piece, and its position is metres along that track. A piece that ends at
// a junction knows where a car waits there (its stop line, or the square's edge) and who goes first: a signal head,
// a STOP line, or the road's rank (a road that ends at the junction gives way to one that runs through it).
// Pure geometry, no engine types: traffic, the autopilot and the examiner read the same graph.
#include <span>
#include <vector>

#include "game/roads/road_network.h"

namespace ds {

enum class Priority { Through, GiveWay, Stop, Signal };

struct TrafficTrack {
  std::vector<Vec3> points;
  std::vector<float> at;  // metres along the track to each point
  float length = 0.0f;
  int road = -1;
  bool connector = false;
  int junction = -1;         // connectors: the square they cross
  int from = -1;             // connectors: the piece they leave
  int turn = 0;              // connectors: 0 straight on, 1 right, 2 left (the indicator a car shows)
  float speed = 13.0f;       // m/s a car may drive on it (slower round a turn)
  std::vector<int> next;     // the tracks a car may take at its end; none: the way leaves the map
  std::vector<int> crosses;  // connectors: the others of its square whose way meets its own
  // Pieces that end at a junction: where a car waits and who goes first.
  int endJunction = -1;
  float waitAt = 0.0f;  // metres along the track to the line a car's front waits at
  Priority priority = Priority::Through;
  int signal = -1;     // Priority::Signal: the head that controls the piece
  bool entry = false;  // nothing leads into it: traffic comes onto the map here
  // Car parks: the ways out of a bay onto its aisle and in from it. A car drives a way out from its start in the
  // bay and comes onto the aisle at `aisleAt`; it takes a way in from the aisle at `aisleAt` and parks at its end.
  int bay = -1;                                // ways out and in: the bay
  int aisle = -1;                              // the aisle's track
  bool intoBay = false;                        // the way in
  bool reverse = false;                        // a way out driven backwards: the car stands nose in
  float aisleAt = 0.0f;                        // metres along the aisle
  float aisleFrom = 0.0f, aisleTo = 0.0f;      // metres along the aisle the car's body sweeps on this way
  float inAisleFrom = 0.0f, inAisleTo = 0.0f;  // metres along this way while the car stands in the aisle

  // The point `s` metres along, and the direction of travel there.
  Vec3 PointAt(float s, Vec2* dir = nullptr) const;
};

struct BayRow;

// A car park bay that traffic uses, with its three ways.
struct TrafficBay {
  Vec3 at{0.0f};
  int aisle = -1;
  float along = 0.0f;                // metres along the aisle to the bay's middle
  int out = -1, back = -1, in = -1;  // the ways: out forwards, out in reverse, in
};

class TrafficGraph {
 public:
  TrafficGraph() = default;
  // `cruise`: m/s a car may drive on the straight.
  TrafficGraph(const RoadNetwork& roads, float cruise);

  const std::vector<TrafficTrack>& tracks() const { return tracks_; }
  const std::vector<TrafficBay>& bays() const { return bays_; }
  // Adds an aisle along each row of bays and the ways out of and into each of its free bays.
  void AddBays(const std::vector<BayRow>& rows, float speed);
  // Metres along `from` at which a car leaves it for `to`, and along `to` at which it arrives.
  float LeaveAt(int from, int to) const;
  float EnterAt(int from, int to) const;
  // The lane piece a car at `p` heading along `dir` drives (within `reach` metres of its line), or -1;
  // `along` gets the metres along it.
  int PieceAt(Vec3 p, Vec2 dir, float reach, float& along) const;

  static constexpr float kLaneWidth = 2.6f;  // metres across a lane, for what stands in it
  // True when connector `c` comes within `apart` metres of the way `points` (at the default, two cars' sides touch).
  bool Meets(int c, std::span<const Vec3> points, float apart = kLaneWidth - 0.2f) const;

 private:
  void AddLane(const std::vector<Vec3>& centre, float offset, int road, const RoadNetwork& roads);
  void Connect(const RoadNetwork& roads);
  int AddConnector(int from, int to, int junction);

  int AddBayWay(TrafficTrack way, int bay, int aisle, float aisleAt, Vec2 into);

  std::vector<TrafficTrack> tracks_;
  std::vector<TrafficBay> bays_;
  std::vector<int> startJunction_;  // per track: the junction a piece starts at, -1 when none
  std::vector<int> lane_;           // per track: the lane it belongs to (pieces)
  int lanes_ = 0;
  float cruise_ = 13.0f;
};

}  // namespace ds
