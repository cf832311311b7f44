// The traffic and the walkers on small road maps made for each case, stepped at the game's frame time: cars keep
// their lane round a bend, stop at a STOP line and go when the way is clear; walkers wait while the traffic has
// green and cross in its red.
#include <gtest/gtest.h>

#include <cmath>

#include "game/course/level_file.h"
#include "game/traffic/traffic_flow.h"
#include "game/traffic/walkers.h"

namespace ds {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const CarSize kCar[] = {{2.2f, 0.9f}};
constexpr float kFullStop = 0.27f;  // m/s: under 1 km/h, as the examiner asks at a STOP line

RoadDef Road(std::vector<Vec3> points) {
  RoadDef road;
  road.points = std::move(points);
  road.width = 10.0f;
  road.lines = true;
  return road;
}

// Metres from `p` to the polyline, positive to the right of its direction.
float SideOf(const std::vector<Vec3>& line, Vec3 p) {
  float best = 1e9f, side = 0.0f;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const Vec2 a = Ground(line[k]), d = Ground(line[k + 1]) - a;
    const float l = glm::length(d);
    const float t = std::clamp(glm::dot(Ground(p) - a, d / l), 0.0f, l);
    const float dist = glm::length(Ground(p) - (a + d / l * t));
    if (dist < best) {
      best = dist;
      side = glm::dot(Ground(p) - a, RightOf(d / l)) >= 0.0f ? dist : -dist;
    }
  }
  return side;
}

TEST(TrafficFlowTest, AnOncomingCarKeepsItsLaneThroughABend) {
  LevelDef level;
  level.roads.push_back(Road({{0, 0, 0}, {0, 0, -80}, {80, 0, -80}}));
  const RoadNetwork roads(level);
  TrafficFlow flow(roads, 7, 1, 13.0f, kCar, RoadUser{}, {});
  // The lane back the other way: from the east end, round the bend, south.
  int lane = -1;
  for (size_t t = 0; t < flow.graph().tracks().size(); ++t)
    if (flow.graph().tracks()[t].entry && flow.graph().tracks()[t].PointAt(0.0f).x > 40.0f) lane = static_cast<int>(t);
  ASSERT_GE(lane, 0);
  flow.Place(0, lane, 3.0f, 12.0f);
  const std::vector<Vec3> centre = level.roads[0].points;
  float leastIn = 1e9f, mostIn = 0.0f;
  bool turned = false;
  for (int frame = 0; frame < 60 * 20 && flow.cars()[0].active; ++frame) {
    TrafficStep step;
    step.dt = kDt;
    flow.Step(step);
    const TrafficCar& car = flow.cars()[0];
    if (!car.active) break;
    // Driving against the road's point order, keeping right puts the car on the road's left.
    const float left = -SideOf(centre, car.position);
    leastIn = std::min(leastIn, left);
    mostIn = std::max(mostIn, left);
    turned = turned || car.position.z > -60.0f;
  }
  EXPECT_TRUE(turned) << "the car went round the bend";
  EXPECT_GT(leastIn, 1.2f) << "clear of the centre line all the way";
  EXPECT_LT(mostIn, 5.0f - 1.0f) << "and clear of the kerb";
}

// A main road running north, a side road from the east ending at it with a STOP board before the junction.
struct StopJunction {
  LevelDef level;
  StopJunction() {
    level.roads.push_back(Road({{0, 0, 60}, {0, 0, -60}}));
    level.roads.push_back(Road({{60, 0, 0}, {5, 0, 0}}));
    SignDef stop;
    stop.tag = "stop";
    stop.at = {30, 0, 0};
    stop.heading = 90.0f;  // driving west
    stop.width = 10.0f;
    level.signs.push_back(stop);
  }
};

int EntryAt(const TrafficFlow& flow, float x, float z) {
  const std::vector<TrafficTrack>& tracks = flow.graph().tracks();
  for (size_t t = 0; t < tracks.size(); ++t)
    if (tracks[t].entry && glm::length(Ground(tracks[t].PointAt(0.0f)) - Vec2(x, z)) < 6.0f) return static_cast<int>(t);
  return -1;
}

TEST(TrafficFlowTest, ACarAtAStopLineStopsThenGoesWhenTheWayIsClear) {
  const StopJunction j;
  const RoadNetwork roads(j.level);
  ASSERT_EQ(roads.stopLines().size(), 1u);
  TrafficFlow flow(roads, 3, 2, 13.0f, kCar, RoadUser{}, {});
  const int side = EntryAt(flow, 60, 0);
  const int main = EntryAt(flow, 0, 60);  // northbound on the main road
  ASSERT_GE(side, 0);
  ASSERT_GE(main, 0);
  ASSERT_EQ(flow.graph().tracks()[side].priority, Priority::Stop);
  const float line = flow.graph().tracks()[side].waitAt;
  // Runs until the side road's car has left its piece; `traffic` (once the car has stood a moment) sends a car
  // along the main road. Gives the seconds it stood at the line, and whether the main road's car had passed.
  const auto drive = [&](bool traffic, bool& mainPassed) {
    flow.Place(0, side, 3.0f, 10.0f);
    flow.cars()[1].active = false;
    float stood = 0.0f, nearest = 1e9f;
    bool sent = false;
    mainPassed = false;
    for (int frame = 0; frame < 60 * 60 && flow.cars()[0].track == side; ++frame) {
      if (traffic && !sent && stood > 0.5f) {
        flow.Place(1, main, 20.0f, 12.0f);
        for (int c : flow.graph().tracks()[main].next)  // straight on over the side road's way
          if (flow.graph().tracks()[c].turn == 0) flow.cars()[1].plan[0] = c, flow.cars()[1].plan[1] = -1;
        sent = true;
      }
      TrafficStep step;
      step.dt = kDt;
      flow.Step(step);
      const TrafficCar& car = flow.cars()[0];
      const TrafficCar& other = flow.cars()[1];
      if (sent && (!other.active || other.track != main)) mainPassed = true;
      if (car.track != side) break;
      if (car.committed < 0) nearest = std::min(nearest, line - car.s - car.halfLength);
      stood = car.v < kFullStop ? stood + kDt : stood;
    }
    EXPECT_GT(nearest, -0.05f) << "its front stays behind the line until it goes";
    return stood;
  };
  bool passed = false;
  EXPECT_GE(drive(false, passed), 1.0f) << "on an empty road it still stops, and then goes";
  EXPECT_NE(flow.cars()[0].track, side);
  EXPECT_GE(drive(true, passed), 1.0f);
  EXPECT_TRUE(passed) << "with a car coming along the main road it waits until that car has gone by";
}

TEST(WalkerFlowTest, AWalkerWaitsWhileTheTrafficHasGreenAndCrossesInItsRed) {
  LevelDef level;
  level.roads.push_back(Road({{0, 0, 60}, {0, 0, -60}, {60, 0, -60}}));
  level.roads.push_back(Road({{-5, 0, -60}, {-60, 0, -60}}));
  PieceDef light;
  light.kind = "traffic_light";
  light.at = {-6.5f, 0, -52};
  light.heading = 180.0f;  // faces the northbound traffic
  level.scenery.push_back(light);
  const RoadNetwork roads(level);
  ASSERT_EQ(roads.signals().size(), 1u);
  WalkerFlow walkers(roads, 5, 1, 1);
  ASSERT_EQ(walkers.walkers().size(), 1u);
  ASSERT_EQ(walkers.walkers()[0].crossing, 0);
  const SignalTiming timing{};
  bool crossedInRed = false, onRoadOtherwise = false;
  double clock = 0.0;
  for (int frame = 0; frame < 60 * 60; ++frame, clock += kDt) {
    WalkerStep step;
    step.dt = kDt;
    step.clock = clock;
    const bool wasOn = walkers.walkers()[0].onRoad;
    walkers.Step(step);
    const Walker& w = walkers.walkers()[0];
    if (w.onRoad && !wasOn) {
      // It stepped out: the traffic it crosses has red, and will for as long as it takes to cross.
      const SignalPhase phase = timing.PhaseAt(clock + roads.signals()[0].phase);
      if (phase == SignalPhase::Red) crossedInRed = true;
      else onRoadOtherwise = true;
    }
  }
  EXPECT_TRUE(crossedInRed);
  EXPECT_FALSE(onRoadOtherwise) << "never steps out while the traffic may go";
}

}  // namespace
}  // namespace ds
