// Car-park traffic in real courses, frame by frame: parked cars that signal and pull out (forwards or in reverse)
// only into a clear aisle and never into the player, drive along and park in another bay; a touch is a hit; the
// same seed gives the same car park.
#include <algorithm>
#include <cmath>

#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/traffic/traffic.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ds::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// True when the two cars' boxes overlap (on one floor).
bool Overlap(const TrafficCar& a, const TrafficCar& b) {
  // Cars more than 1.5 apart in height are on different floors, where one may stand right above
  // the other.
  if (std::fabs(a.position.y - b.position.y) > 1.5f) return false;
  const Vec2 d = Ground(b.position) - Ground(a.position);
  // Half the length of the box's shadow on `axis`: its half length and half width, each scaled by
  // how far that side points along the axis.
  const auto reach = [](const TrafficCar& c, Vec2 axis) {
    return c.halfLength * std::fabs(glm::dot(c.dir, axis)) + c.halfWidth * std::fabs(glm::dot(RightOf(c.dir), axis));
  };
  // Two rectangles are apart exactly when a gap shows along one of their four side directions. Two
  // parallel cars with half width 0.9, side by side with centres 2.0 apart, are clear because 2.0
  // > 0.9 + 0.9; at 1.8 they would touch, which counts as overlap.
  for (const Vec2 axis : {a.dir, RightOf(a.dir), b.dir, RightOf(b.dir)})
    if (std::fabs(glm::dot(d, axis)) > reach(a, axis) + reach(b, axis)) return false;
  return true;
}

class CarParkTrafficTest : public CourseTest {
 protected:
  // Opens car-park course `level` (mode 2), runs a frame and returns the first live flow found.
  // Tests change cars through this reference, so it must not be a copy. Without a flow the failure
  // is recorded and a static empty one returned, as a reference has to refer to something.
  TrafficFlow& Start(int level) {
    StartCourse(2, level);
    CloseStartPage(2, level);
    Ok("frames 1");
    for (Component* c : world().ComponentsOfType(Traffic::StaticClass()))
      if (static_cast<Traffic*>(c)->flow()) return *static_cast<Traffic*>(c)->flow();
    ADD_FAILURE() << "no traffic in the car park";
    static TrafficFlow none;
    return none;
  }
  // The track the car is on now. The answer changes as the car goes from bay to aisle, so a test
  // that needs the way out of the bay takes it before the car leaves.
  const TrafficTrack& Way(const TrafficFlow& flow, int car) { return flow.graph().tracks()[flow.cars()[car].track]; }
  // A parked car that will pull out (in reverse or forwards), upstairs (away from the player's car at the start)
  // or on the ground floor.
  int Parked(const TrafficFlow& flow, bool reverse, bool upstairs) {
    // The lowest matching index wins, and -1 means no car matches. A negative `leaveIn` marks a
    // car that stays parked, and a height above 1 counts as upstairs.
    for (size_t i = 0; i < flow.cars().size(); ++i) {
      const TrafficCar& car = flow.cars()[i];
      if (!car.active || !car.parked || car.leaveIn < 0.0f || Way(flow, static_cast<int>(i)).reverse != reverse ||
          (car.position.y > 1.0f) != upstairs)
        continue;
      return static_cast<int>(i);
    }
    return -1;
  }
  // What a failure message needs of car i.
  std::string Describe(const TrafficFlow& flow, size_t i) {
    const TrafficCar& c = flow.cars()[i];
    const TrafficTrack& t = flow.graph().tracks()[c.track];
    return "\n car " + std::to_string(i) + (c.parked ? " parked" : "") +
           (t.bay < 0   ? " on a lane"
            : t.intoBay ? " into a bay"
                        : " out of a bay") +
           " at s " + std::to_string(c.s) + ", (" + std::to_string(c.position.x) + ", " + std::to_string(c.position.y) +
           ", " + std::to_string(c.position.z) + ")";
  }
  // Every pair of cars on the map stays apart.
  void ExpectNoOverlap(const TrafficFlow& flow, int frame) {
    // Starting b after a checks each pair once and never a car against itself. The ASSERT leaves
    // only this helper, so the calling test runs on, already marked as failed.
    const std::vector<TrafficCar>& cars = flow.cars();
    for (size_t a = 0; a < cars.size(); ++a)
      for (size_t b = a + 1; b < cars.size(); ++b)
        if (cars[a].active && cars[b].active) {
          ASSERT_FALSE(Overlap(cars[a], cars[b]))
              << a << " and " << b << " at frame " << frame << Describe(flow, a) << Describe(flow, b);
        }
  }
  GameObject* PlayerCar() { return world().FindObject("/Cars/Car0"); }
  // The player's car stood at `at` on the ground floor, facing `dir`.
  void MovePlayer(Vec3 at, Vec2 dir) {
    // The car keeps its own height; only x and z of `at` are used.
    GameObject* me = PlayerCar();
    ASSERT_NE(me, nullptr);
    // Yaw 0 faces negative z, hence the minus signs: dir (0, -1) gives atan2(0, 1) = 0 degrees,
    // and dir (1, 0) gives -90.
    const float yaw = glm::degrees(std::atan2(-dir.x, -dir.y));
    me->transform().SetPositionAndRotation({at.x, me->transform().position().y, at.z},
                                           QuatFromEulerDegrees({0.0f, yaw, 0.0f}));
  }
};

TEST_F(CarParkTrafficTest, EveryCarParkCourseHasCarsThatPullOutAndOneReverses) {
  // Summed over the 15 courses, while `reversing` starts again in each: every course needs a car
  // that reverses out, but only 8 forward ones are asked for in total.
  int forwards = 0;
  for (int level = 0; level < 15; ++level) {
    SCOPED_TRACE("car park course " + std::to_string(level));
    TrafficFlow& flow = Start(level);
    int reversing = 0;
    for (size_t i = 0; i < flow.cars().size(); ++i)
      if (flow.cars()[i].parked && flow.cars()[i].leaveIn >= 0.0f)
        (Way(flow, static_cast<int>(i)).reverse ? reversing : forwards)++;
    EXPECT_GE(reversing, 1);
  }
  EXPECT_GE(forwards, 8) << "and on many a car drives out forwards";
}

TEST_F(CarParkTrafficTest, APulledOutCarWaitsForAClearAisleAndSignalsFirst) {
  TrafficFlow& flow = Start(10);
  const int k = Parked(flow, true, true);
  ASSERT_GE(k, 0);
  const TrafficTrack way = Way(flow, k);
  // The ramp's car comes along the aisle towards the bay just as this one would pull out.
  const int m = 0;
  ASSERT_FALSE(flow.cars()[m].parked);
  // Starts 10 short of the stretch of aisle the bay's car needs, but no nearer the track's start
  // than 3: with aisleFrom 18 that is 8, with aisleFrom 9 it is 3.
  flow.Place(m, way.aisle, std::max(3.0f, way.aisleFrom - 10.0f), 3.0f);
  flow.cars()[k].leaveIn = TrafficFlow::kSignalFirst + 0.5f;
  float signalled = 0.0f;
  int frame = 0;
  for (; frame < 60 * 25 && flow.cars()[k].parked; ++frame) {
    Ok("frames 1");
    ExpectNoOverlap(flow, frame);
    // Counts the unbroken run of the right signal; a frame without it starts the count again. The
    // frame in which the car leaves is counted too, so the signal must still be on then.
    signalled = flow.cars()[k].signal == way.turn ? signalled + kFrame : 0.0f;
  }
  ASSERT_FALSE(flow.cars()[k].parked) << "it pulled out in the end" << Describe(flow, k);
  // The 0.05 s of slack is three frames.
  EXPECT_GE(signalled, TrafficFlow::kSignalFirst - 0.05f) << "it signalled before moving off";
  EXPECT_EQ(way.turn, 2) << "reversing out, it drives off to its left";
  const TrafficCar& other = flow.cars()[m];
  // Gone from the map, on another track, or with its rear past the end of the stretch: each means
  // the aisle was free.
  EXPECT_TRUE(!other.active || other.track != way.aisle || other.s - other.halfLength > way.aisleTo)
      << "the car along the aisle went by first";
  EXPECT_GT(frame, 60 * 4) << "it waited for the car going by";
}

TEST_F(CarParkTrafficTest, CarsPullOutForwardsOrInReverseDriveAlongAndParkInAnotherBay) {
  TrafficFlow& flow = Start(10);
  const int cars[] = {Parked(flow, true, true), Parked(flow, false, true)};
  ASSERT_GE(cars[0], 0);
  ASSERT_GE(cars[1], 0);
  // Ten minutes is longer than the test drives, so the second car stays put while the first one is
  // followed.
  for (const int k : cars) flow.cars()[k].leaveIn = 600.0f;  // each in its turn
  for (const bool reverse : {true, false}) {
    SCOPED_TRACE(reverse ? "reversing out" : "driving out");
    const int k = cars[reverse ? 0 : 1];
    const int bay = flow.cars()[k].bay;
    flow.cars()[k].leaveIn = TrafficFlow::kSignalFirst;
    bool backwards = false, forwards = false;
    Vec3 was = flow.cars()[k].position;
    int frame = 0;
    for (; frame < 60 * 40; ++frame) {
      Ok("frames 1");
      ExpectNoOverlap(flow, frame);
      const TrafficCar& car = flow.cars()[k];
      ASSERT_TRUE(car.active);
      const Vec2 moved = Ground(car.position) - Ground(was);
      // 0.12 a frame is 7.2 a second at 60 frames, so a car set down somewhere else shows up as a
      // jump.
      ASSERT_LT(glm::length(moved), 0.12f) << "no jumps, at frame " << frame;
      if (glm::length(moved) > 5e-3f) {  // moving, not creeping to a stop
        // The car's direction is where its nose points, so movement against it is reversing.
        const bool back = glm::dot(moved, car.dir) < 0.0f;
        backwards = backwards || back;
        forwards = forwards || !back;
        if (back) {
          EXPECT_TRUE(Way(flow, k).reverse) << "backwards only out of the bay";
        }
      }
      was = car.position;
      // Parked alone is not enough: the car starts out parked on its way out of the old bay. Only
      // a track leading into a bay shows that it has arrived.
      if (car.parked && Way(flow, k).intoBay) break;
    }
    const TrafficCar& car = flow.cars()[k];
    ASSERT_TRUE(car.parked && Way(flow, k).intoBay) << "it parked within 40 s";
    EXPECT_NE(car.bay, bay) << "in another bay";
    // Holds both ways: the reversing car must have backed at some point, and the other must never
    // have.
    EXPECT_EQ(backwards, reverse);
    EXPECT_TRUE(forwards);
    EXPECT_LT(glm::length(Ground(car.position) - Ground(flow.graph().bays()[car.bay].at)), 0.6f) << "in the bay";
    const Vec3 parkedAt = car.position;
    Ok("wait 5");
    EXPECT_TRUE(flow.cars()[k].parked);
    EXPECT_EQ(flow.cars()[k].position, parkedAt) << "and there it stays";
    EXPECT_EQ(flow.cars()[k].signal, 0);
  }
}

TEST_F(CarParkTrafficTest, APullOutWaitsForThePlayersCar) {
  TrafficFlow& flow = Start(3);
  const int k = Parked(flow, true, false);
  ASSERT_GE(k, 0);
  const TrafficTrack way = Way(flow, k);
  const TrafficTrack& aisle = flow.graph().tracks()[way.aisle];
  Vec2 dir;
  // The middle of the stretch of aisle the pull-out needs; PointAt also fills in the aisle's
  // direction there, so the player's car stands in line with it.
  const Vec3 mouth = aisle.PointAt(0.5f * (way.aisleFrom + way.aisleTo), &dir);
  // Read before the move, so that the car can be put back where it began.
  const Vec3 start = Traffic::Player(world()).at;
  MovePlayer(mouth, dir);
  flow.cars()[k].leaveIn = TrafficFlow::kSignalFirst;
  // Well past the signalling time, so only the player's car can be what holds it back.
  Ok("wait 8");
  EXPECT_TRUE(flow.cars()[k].parked) << "the player's car stands in its way";
  EXPECT_EQ(flow.cars()[k].signal, way.turn) << "and it keeps signalling";
  MovePlayer(start, HeadingDirection(90.0f));
  for (int frame = 0; frame < 60 * 4 && flow.cars()[k].parked; ++frame) Ok("frames 1");
  EXPECT_FALSE(flow.cars()[k].parked) << "the way clear, it pulls out";
}

TEST_F(CarParkTrafficTest, TouchingAParkedTrafficCarIsAHit) {
  TrafficFlow& flow = Start(3);
  const int k = Parked(flow, true, false);
  ASSERT_GE(k, 0);
  flow.cars()[k].leaveIn = -1.0f;  // it stays
  const TrafficBay& bay = flow.graph().bays()[flow.cars()[k].bay];
  const TrafficTrack& aisle = flow.graph().tracks()[bay.aisle];
  // The point on the aisle level with the bay, from which driving straight ahead leads into the
  // parked car.
  const Vec3 front = aisle.PointAt(bay.along);
  const Vec2 into = glm::normalize(Ground(bay.at) - Ground(front));
  MovePlayer(front, into);
  Ok("frames 2");
  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  // Read after the two frames, so a hit counted while the car was being set down does not matter.
  const int before = gm->collisionCount;
  Ok("input axis Vertical 0.6");
  for (int frame = 0; frame < 60 * 8 && gm->collisionCount == before; ++frame) Ok("frames 1");
  EXPECT_EQ(gm->collisionCount, before + 1);
  // The throttle is still held, so the player's car keeps pressing against the parked one.
  Ok("wait 1");
  EXPECT_EQ(gm->collisionCount, before + 1) << "one hit for one contact";
  EXPECT_TRUE(flow.cars()[k].parked);
}

TEST_F(CarParkTrafficTest, TheSameSeedGivesTheSameCarPark) {
  const auto drive = [&](uint64_t seed) {
    // Seeded before the course starts, so that what the set-up draws from the random numbers is
    // fixed as well.
    world().random().Seed(seed);
    TrafficFlow& flow = Start(13);
    std::vector<Vec3> parked;
    for (const TrafficCar& car : flow.cars()) parked.push_back(car.position);
    Ok("wait 30");
    std::vector<float> state;
    int moved = 0;
    for (size_t i = 0; i < flow.cars().size(); ++i) {
      const TrafficCar& car = flow.cars()[i];
      // The comparison adds 1 for each car still on the map and away from where it stood at the
      // start.
      moved += car.active && car.position != parked[i];
      for (float v : {car.position.x, car.position.y, car.position.z, car.v, car.parked ? 1.0f : 0.0f})
        state.push_back(v);
    }
    EXPECT_GE(moved, 2) << "cars pulled out of their bays";
    return state;
  };
  const std::vector<float> first = drive(77);
  // Compared exactly, without tolerance: the same seed has to repeat every position and speed bit
  // for bit.
  EXPECT_EQ(drive(77), first);
  EXPECT_NE(drive(78), first) << "another seed, another car park";
}

}  // namespace
}  // namespace ds::test
