// The car on the road: acceleration, braking, steering, reverse, a car-park ramp and standing still.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_scenes.h"

namespace ds::test {
namespace {

// Drives the car through a table of scripted cases and judges each by a recorded trace. A case
// names a scene, a start pose, a duration, a driver that picks the next input from the last
// sample, and a check on the whole trace. The drive function settles the car first, then repeats
// input, step and sample. In the inputs the fields act as throttle, brake, steering with -1 for
// left, and handbrake.
enum class Scene { Flat, CarPark };

// What the car did, one sample per physics step.
struct Sample {
  // Seconds since the car settled; the first recorded sample is one step in, not at 0.
  float time;
  glm::vec3 position;
  // Signed: negative while the car rolls backwards.
  float speedKmh;
  float headingDegrees;  // yaw, counter-clockwise seen from above, 0 facing -Z
  int gear;
  float rpm;
};
using Trace = std::vector<Sample>;

float Heading(const glm::quat& rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  // Facing -Z gives atan2(0, 1) = 0; facing -X, a left turn, gives atan2(1, 0) = 90 degrees.
  return glm::degrees(std::atan2(-forward.x, -forward.z));
}

// First time a sample satisfies `when`, or -1.
float FirstTime(const Trace& trace, const std::function<bool(const Sample&)>& when) {
  for (const Sample& s : trace) {
    if (when(s)) return s.time;
  }
  // Recorded times are positive, so -1 cannot be mistaken for one and fails the lower bounds the
  // cases put on it.
  return -1.0f;
}

struct DrivingCase {
  std::string name;
  Scene scene;
  Pose start;
  float seconds;
  std::function<DriveInput(const Sample&)> driver;  // input for the next step given the last sample
  std::function<void(const Trace&)> expect;
};

// Makes GoogleTest print the case name for a parameter instead of its raw bytes.
void PrintTo(const DrivingCase& c, std::ostream* os) { *os << c.name; }

Pose At(float x, float y, float z, float slopeDegrees = 0.0f) {
  // A positive slope turns the car about +X and lifts its nose, which points to -Z: the pose for
  // standing on the ramp uphill.
  return {{x, y, z}, glm::angleAxis(glm::radians(slopeDegrees), glm::vec3(1.0f, 0.0f, 0.0f))};
}

Trace Drive(const DrivingCase& c) {
  DrivingRig rig(c.start);
  if (c.scene == Scene::Flat) {
    AddFlatGround(rig.world);
  } else {
    AddCarPark(rig.world);
  }
  // Starts are 0.6 above the surface and the ride height is about 0.5, so the car drops a little
  // first; this must not end up in the trace.
  rig.Run(1.5f);  // settle on the springs
  Trace trace;
  // Seeds the driver's first decision and is not recorded itself.
  Sample last{0.0f, rig.car->GetPose().position, 0.0f, 0.0f, rig.car->Gear(), rig.car->Rpm()};
  for (int i = 0, n = static_cast<int>(c.seconds / kStep); i < n; ++i) {
    // The driver sees the state after the previous step, so its reaction comes one step late.
    rig.car->SetInput(c.driver(last));
    rig.Step();
    const Pose pose = rig.car->GetPose();
    last = {kStep * static_cast<float>(i + 1),
            pose.position,
            rig.car->SpeedKmh(),
            Heading(pose.rotation),
            rig.car->Gear(),
            rig.car->Rpm()};
    trace.push_back(last);
  }
  return trace;
}

// A 12.5 % ramp tilts the car by atan(0.125).
const float kRampDegrees = glm::degrees(std::atan(kRampRise / kRampRun));

// Must stay below kRampDegrees, which one start pose uses: both are set up at run time, in order
// of definition.
const std::vector<DrivingCase> kCases = {
    {"FullThrottleReachesTopSpeed", Scene::Flat, At(0, 0.6f, 50), 40.0f,
     [](const Sample&) {
       return DriveInput{1.0f, 0.0f, 0.0f, false};
     },
     [](const Trace& t) {
       // If 100 km/h is never reached this is -1 and the lower bound fails.
       const float to100 = FirstTime(t, [](const Sample& s) { return s.speedKmh >= 100.0f; });
       EXPECT_GT(to100, 7.0f);
       EXPECT_LT(to100, 15.0f);
       EXPECT_GT(t.back().speedKmh, 112.0f);
       EXPECT_LT(t.back().speedKmh, 125.0f);
       EXPECT_EQ(t.back().gear, 4);
       for (const Sample& s : t) ASSERT_LE(s.rpm, 6500.0f) << "at " << s.time;
     }},
    {"BrakingFrom50StopsInDistance", Scene::Flat, At(0, 0.6f, 50), 15.0f,
     [braking = false](const Sample& s) mutable {
       // Latched: once 50 km/h is reached the brake stays on. Without the latch the throttle would
       // return as soon as the speed fell below 50.
       braking = braking || s.speedKmh >= 50.0f;
       return braking ? DriveInput{0.0f, 1.0f, 0.0f, false} : DriveInput{1.0f, 0.0f, 0.0f, false};
     },
     [](const Trace& t) {
       size_t begin = 0;
       while (begin < t.size() && t[begin].speedKmh < 50.0f) ++begin;
       ASSERT_LT(begin, t.size());
       // Takes the first stop after braking began. The brake stays down after that and would set
       // the car reversing, so later samples say nothing about the stopping distance.
       size_t end = begin;
       while (end < t.size() && t[end].speedKmh > 0.5f) ++end;
       ASSERT_LT(end, t.size());
       const float distance = glm::length(t[end].position - t[begin].position);
       // 50 km/h is 13.9 m/s, so 8 to 20 m means an average deceleration between about 12 and 5
       // m/s².
       EXPECT_GT(distance, 8.0f);
       EXPECT_LT(distance, 20.0f);
       EXPECT_NEAR(t[end].headingDegrees, t[begin].headingDegrees, 2.0f) << "braking pulled to a side";
     }},
    {"SteeringLeftTurnsLeft", Scene::Flat, At(0, 0.6f, 50), 8.0f,
     [](const Sample& s) {
       // Three seconds straight ahead to gain speed, then less throttle with full left lock.
       return s.time < 3.0f ? DriveInput{0.6f, 0.0f, 0.0f, false} : DriveInput{0.3f, 0.0f, -1.0f, false};
     },
     [](const Trace& t) {
       const float before = t[static_cast<size_t>(3.0f / kStep)].headingDegrees;
       const float after = t[static_cast<size_t>(4.0f / kStep)].headingDegrees;
       // About one second of steering; a left turn raises the heading and moves the car towards
       // -X.
       EXPECT_GT(after - before, 20.0f);
       EXPECT_LT(t[static_cast<size_t>(4.0f / kStep)].position.x, -1.0f);
     }},
    {"SteeringRightTurnsRight", Scene::Flat, At(0, 0.6f, 50), 4.0f,
     [](const Sample& s) {
       return s.time < 3.0f ? DriveInput{0.6f, 0.0f, 0.0f, false} : DriveInput{0.3f, 0.0f, 1.0f, false};
     },
     [](const Trace& t) {
       EXPECT_LT(t.back().headingDegrees - t[static_cast<size_t>(3.0f / kStep)].headingDegrees, -20.0f);
     }},
    {"HoldingBrakeAtRestReverses", Scene::Flat, At(0, 0.6f, 50), 5.0f,
     [](const Sample&) {
       return DriveInput{0.0f, 1.0f, 0.0f, false};
     },
     [](const Trace& t) {
       EXPECT_EQ(t.back().gear, -1);
       EXPECT_LT(t.back().speedKmh, -10.0f);
       EXPECT_GT(t.back().speedKmh, -26.0f) << "reverse is limited";
       EXPECT_GT(t.back().position.z - t.front().position.z, 5.0f) << "moved backwards (+Z)";
     }},
    {"ThrottleAfterReverseDrivesForwardAgain", Scene::Flat, At(0, 0.6f, 50), 8.0f,
     [](const Sample& s) {
       // Three seconds in reverse leave five for stopping, changing gear and passing 15 km/h
       // forwards.
       return s.time < 3.0f ? DriveInput{0.0f, 1.0f, 0.0f, false} : DriveInput{1.0f, 0.0f, 0.0f, false};
     },
     [](const Trace& t) {
       EXPECT_GT(t.back().gear, 0);
       EXPECT_GT(t.back().speedKmh, 15.0f);
     }},
    {"HandbrakeAloneStopsTheCar", Scene::Flat, At(0, 0.6f, 50), 12.0f,
     [pulled = false](const Sample& s) mutable {
       pulled = pulled || s.speedKmh >= 40.0f;
       return pulled ? DriveInput{0.0f, 0.0f, 0.0f, true} : DriveInput{1.0f, 0.0f, 0.0f, false};
     },
     [](const Trace& t) {
       const float pulled = FirstTime(t, [](const Sample& s) { return s.speedKmh >= 40.0f; });
       // The time condition is needed because the car is also below 1 km/h at the start of the
       // trace.
       const float stopped = FirstTime(t, [pulled](const Sample& s) { return s.time > pulled && s.speedKmh < 1.0f; });
       EXPECT_GT(stopped, pulled + 1.0f) << "the rear wheels alone brake more gently";
       EXPECT_LT(stopped, pulled + 5.0f);
     }},
    {"ClimbsCarParkRampOntoDeck", Scene::CarPark, At(0, 0.6f, 20), 20.0f,
     [](const Sample&) {
       return DriveInput{0.7f, 0.0f, 0.0f, false};
     },
     [](const Trace& t) {
       // 6 m beyond the top of the ramp, so the whole 4 m car is on the flat deck.
       const float onDeck = FirstTime(t, [](const Sample& s) { return s.position.z < -kRampRun - 6.0f; });
       EXPECT_GT(onDeck, 0.0f);
       const Sample& deck = t[static_cast<size_t>(onDeck / kStep)];
       // Deck height 3 plus the ride height of about 0.5, with 0.2 to spare either way.
       EXPECT_GT(deck.position.y, kRampRise + 0.3f);
       EXPECT_LT(deck.position.y, kRampRise + 0.7f);
       EXPECT_NEAR(deck.position.x, 0.0f, 1.0f);
     }},
    {"StandsStillOnFlatGround", Scene::Flat, At(0, 0.6f, 50), 10.0f, [](const Sample&) { return DriveInput{}; },
     [](const Trace& t) {
       // At most 5 mm of creep over ten seconds, measured from the settled pose.
       EXPECT_LT(glm::length(t.back().position - t.front().position), 0.005f);
       EXPECT_NEAR(t.back().headingDegrees, t.front().headingDegrees, 0.05f);
     }},
    {"StandsStillOnRamp", Scene::CarPark, At(0, kRampRise * 0.5f + 0.6f, -kRampRun * 0.5f, kRampDegrees), 10.0f,
     [](const Sample&) { return DriveInput{}; },
     [](const Trace& t) {
       // Same limits halfway up the ramp, at z = -12 and y = 1.5 + 0.6 = 2.1, where gravity pulls
       // the car downhill with no brake input.
       EXPECT_LT(glm::length(t.back().position - t.front().position), 0.005f);
       EXPECT_NEAR(t.back().headingDegrees, t.front().headingDegrees, 0.05f);
     }},
    {"CrawlsAtParkingSpeedWithoutJitter", Scene::Flat, At(0, 0.6f, 50), 10.0f,
     [](const Sample& s) {
       // Throttle below 5 km/h and coasting above it, so the speed hovers around that value.
       return DriveInput{s.speedKmh < 5.0f ? 0.15f : 0.0f, 0.0f, 0.0f, false};
     },
     [](const Trace& t) {
       // Leaves out about four seconds of pulling away; from there each sample must stay within
       // the band.
       for (size_t i = static_cast<size_t>(4.0f / kStep); i < t.size(); ++i) {
         ASSERT_GT(t[i].speedKmh, 2.0f) << "at " << t[i].time;
         ASSERT_LT(t[i].speedKmh, 8.0f) << "at " << t[i].time;
         ASSERT_NEAR(t[i].position.x, 0.0f, 0.05f) << "at " << t[i].time;
       }
     }},
};

class DrivingTest : public testing::TestWithParam<DrivingCase> {};

TEST_P(DrivingTest, Behaves) { GetParam().expect(Drive(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Cases, DrivingTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DrivingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ds::test
