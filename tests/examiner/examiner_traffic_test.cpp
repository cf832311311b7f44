// The examiner's traffic rules on real city courses with their real traffic and walkers: the cases take every car
// off the map but the ones they place, and hold every walker still on the pavement but the one they send across, so
// what happens is the same on every run. The car is driven through its controls as in the other rule tests.
#include "examiner_drive.h"
#include "game/roads/road_map.h"
#include "game/traffic/traffic_flow.h"
#include "game/traffic/walkers.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds::test {
namespace {

using Expect = std::vector<std::string>;

// The lane piece that runs through `at` along `heading` (degrees).
int PieceThrough(const TrafficFlow& flow, Vec2 at, float heading) {
  float along = 0.0f;
  return flow.graph().PieceAt({at.x, 0.0f, at.y}, HeadingDirection(heading), 3.0f, along);
}

// City 4's junction at (0, -60). The way in from the west has no light, the way up from the south has one: the
// west gives way to what comes up from the south on green.
constexpr Lane kFromTheWest{{-5.35f, -60.0f}, -90.0f, 2.675f};  // eastbound, to the square's edge
constexpr Vec2 kUpFromTheSouth{2.675f, -40.0f};                 // the northbound lane, before its light

TEST_F(ExaminerTest, GiveWayMeansNothingWithPriorityInTheSquareOrCloseToIt) {
  struct Case {
    const char* name;
    const char* phase;  // the light of the way up from the south
    bool inSquare;      // the other car is turning in the square, else coming up from the south
    float metres;       // coming up: its front this far from its line, at 29 km/h
    bool waits;         // the driver stops short of the square until the other car has gone by
    Expect faults;
  } cases[] = {
      {"out in front of a car coming on green 1.5 s away", "green", false, 12.0f, false, {"giveWay serious"}},
      {"out in front of a car turning in the square", "green", true, 0.0f, false, {"giveWay serious"}},
      {"a car coming on green 5 s away", "green", false, 40.0f, false, {}},
      {"a car coming up to its red light", "red", false, 12.0f, false, {}},
      {"waited short of the square until the car had gone by", "green", false, 12.0f, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(1, 3, c.phase, "normal");
    TrafficFlow* flow = OnlyCars(1);
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(StillWalkers(), nullptr);
    const std::vector<TrafficTrack>& tracks = flow->graph().tracks();
    const int south = PieceThrough(*flow, kUpFromTheSouth, 0.0f);
    ASSERT_GE(south, 0);
    ASSERT_EQ(tracks[south].priority, Priority::Signal);
    ASSERT_EQ(tracks[PieceThrough(*flow, {-20.0f, -57.3f}, -90.0f)].priority, Priority::GiveWay);
    const auto placeTheCar = [&] {
      if (!c.inSquare) {
        flow->Place(0, south, tracks[south].waitAt - c.metres - 2.2f, 29.0f / 3.6f);
        return;
      }
      for (int way : tracks[south].next)  // straight on, across the driver's way
        if (tracks[way].turn == 0) flow->Place(0, way, 1.0f, 15.0f / 3.6f);
    };
    const TrafficCar& other = flow->cars()[0];

    Place(kFromTheWest, 25.0f, 15.0f);
    if (c.waits) {
      DriveTo(kFromTheWest, 15.0f, FrontLength() + 5.0f);
      for (int i = 0; i < 600 && Kmh() > 0.05f; ++i) Step(kFromTheWest, 0.0f);
      EXPECT_GT(Ahead(kFromTheWest) - FrontLength(), 0.5f) << "stopped short of the square";
      placeTheCar();
      for (int i = 0; i < 600 && other.active && (other.track == south || tracks[other.track].connector); ++i)
        Step(kFromTheWest, 0.0f);
      EXPECT_NE(other.track, south) << "the car has gone by";
    } else {
      DriveTo(kFromTheWest, 15.0f, FrontLength() + 1.0f);
      placeTheCar();
    }
    DriveTo(kFromTheWest, 15.0f, FrontLength() - 1.0f);  // the front a metre into the square
    Drive(kFromTheWest, 0.0f, 1.5f);
    EXPECT_EQ(Faults(), c.faults);
    EXPECT_EQ(Get("GameManager.collisionCount"), 0);
  }
}

// City 1's first straight, northwards, behind a traffic car driving at a steady speed.
constexpr Lane kCityNorth{{0.0f, -40.0f}, 0.0f, 2.75f};

TEST_F(ExaminerTest, FollowingCloseIsUnderOneSecondsGapForTwoSecondsAtSpeed) {
  struct Case {
    const char* name;
    float kmh;
    float gapSeconds;  // from the driver's front to the other car's back, at the speed
    float seconds;     // how long the driver keeps it
    Expect faults;
  } cases[] = {
      {"0.6 s behind at 30 km/h for 3 s", 30.0f, 0.6f, 3.0f, {"followClose minor"}},
      {"2 s behind at 30 km/h for 3 s", 30.0f, 2.0f, 3.0f, {}},
      {"0.6 s behind at 30 km/h for 1.2 s", 30.0f, 0.6f, 1.2f, {}},
      {"0.6 s behind at 15 km/h for 3 s", 15.0f, 0.6f, 3.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(1, 0, "green", "normal");
    TrafficFlow* flow = OnlyCars(1);
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(StillWalkers(), nullptr);
    Place(kCityNorth, 50.0f, c.kmh);
    float along = 0.0f;
    const int lane = flow->graph().PieceAt(Car().transform().position(), HeadingDirection(0.0f), 3.0f, along);
    ASSERT_GE(lane, 0);
    const std::vector<TrafficTrack>& tracks = flow->graph().tracks();
    const float v = c.kmh / 3.6f;
    flow->Place(0, lane, along, v);
    TrafficCar& ahead = flow->cars()[0];
    ahead.s = along + FrontLength() + v * c.gapSeconds + ahead.halfLength;
    ahead.desired = v / tracks[lane].speed;  // it keeps to the case's speed: straight on at the junction, so it
    for (int way : tracks[lane].next)        // never slows for a turn
      if (tracks[way].turn == 0) ahead.plan[0] = way;
    ahead.plan[1] = tracks[ahead.plan[0]].next[0];
    Drive(kCityNorth, c.kmh, c.seconds);
    Drive(kCityNorth, 12.0f, 1.0f);  // drops back
    EXPECT_EQ(Faults(), c.faults);
    EXPECT_NEAR(ahead.v, v, 0.1f) << "the car ahead kept its speed";
  }
}

// City 2's zebra at (18, -60), across the road east of the junction, for the eastbound lane. Its walker starts from
// the kerb on the driver's side, crosses the driver's lane first, then the other.
constexpr Lane kToTheZebra{{18.01f, -60.0f}, -90.0f, 2.725f};

TEST_F(ExaminerTest, OntoACrossingOnlyOnceTheWalkerHasLeftIt) {
  enum class Go { OnTheFarHalf, NoseOnTheStripes, OffTheRoad };
  struct Case {
    const char* name;
    Go go;
    Expect faults;
  } cases[] = {
      {"drove on while the walker was on the far half", Go::OnTheFarHalf, {"pedestrianCrossing serious"}},
      {"stopped with the nose on the stripes while the walker crossed",
       Go::NoseOnTheStripes,
       {"pedestrianCrossing serious"}},
      {"waited for the walker to step off", Go::OffTheRoad, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(1, 1, "green", "normal");
    ASSERT_NE(OnlyCars(0), nullptr);
    WalkerFlow* walkers = StillWalkers();
    ASSERT_NE(walkers, nullptr);
    int zebra = -1;
    for (size_t k = 0; k < walkers->crossings().size(); ++k)
      if (walkers->crossings()[k].signal < 0) zebra = static_cast<int>(k);
    ASSERT_GE(zebra, 0);
    Walker* walker = nullptr;
    for (Walker& w : walkers->walkers())
      if (w.crossing == zebra) walker = &w;
    ASSERT_NE(walker, nullptr);
    Place(kToTheZebra, 7.0f, 0.0f);
    Drive(kToTheZebra, 0.0f, 0.5f);
    // Sent to the kerb on the driver's side: it steps out, for the car stands still.
    walker->leg = 1;
    walker->heading = 1;
    walker->t = 0.0f;
    walker->rest = 0.0f;
    walker->speed = 1.5f;
    walker->position = walker->way[1];
    ASSERT_GT(walker->position.z, -60.0f) << "the driver's side";
    for (int i = 0; i < 300 && !walker->onRoad; ++i) Step(kToTheZebra, 0.0f);
    ASSERT_TRUE(walker->onRoad) << "the walker stepped out";
    // Clear of the driver's lane (its side is a metre from the centre line): over the line for the car to go on.
    const float clear = c.go == Go::NoseOnTheStripes ? -59.5f : -60.5f;
    for (int i = 0; i < 900 && walker->position.z > clear; ++i) Step(kToTheZebra, 0.0f);
    ASSERT_TRUE(walker->onRoad) << "still on the crossing";
    if (c.go == Go::NoseOnTheStripes) {
      DriveTo(kToTheZebra, 10.0f, 1.5f - 1.0f + FrontLength());  // the crossing is 3 m deep: a metre onto it
      for (int i = 0; i < 600 && Kmh() > 0.05f; ++i) Step(kToTheZebra, 0.0f);
      ASSERT_TRUE(walker->onRoad) << "the car stopped on the stripes with the walker still on them";
    }
    if (c.go != Go::OnTheFarHalf)
      for (int i = 0; i < 900 && walker->onRoad; ++i) Step(kToTheZebra, 0.0f);
    EXPECT_EQ(walker->onRoad, c.go == Go::OnTheFarHalf);
    DriveTo(kToTheZebra, 15.0f, -6.0f);
    EXPECT_EQ(Faults(), c.faults);
    EXPECT_EQ(Get("GameManager.collisionCount"), 0);
  }
}

}  // namespace
}  // namespace ds::test
