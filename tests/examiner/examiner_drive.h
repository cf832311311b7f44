#pragma once
// A driver for the examiner's tests: puts the player's car where a case begins and drives it through the player's
// controls (the steering and pedal axes, the handbrake key) along a lane at a speed, frame by frame.
#include <string>
#include <utility>
#include <vector>

#include "course_session.h"
#include "platform/core/math.h"

namespace ds {
class TrafficFlow;
class VehicleController;
class WalkerFlow;
}  // namespace ds

namespace ds::test {

// A straight way to drive: through `at` along `heading` (degrees, 0 north), `offset` metres right of it.
struct Lane {
  Vec2 at{0.0f};
  float heading = 0.0f;
  float offset = 0.0f;
};

class ExaminerTest : public CourseTest {
 protected:
  // Starts a course and, in chapters one and two, closes its start page; the lights are held at `phase`. Traffic
  // is off, so each rule is tested on an empty road, unless `traffic` names another density.
  void Begin(int modeNo, int levelNo, const std::string& phase = "green", const std::string& traffic = "off");
  // The level's traffic with all its cars taken off the map and `count` empty slots left, for the case to fill
  // with TrafficFlow::Place; with no slot free no other car comes on meanwhile. Null when the level has none.
  TrafficFlow* OnlyCars(int count);
  // The level's walkers, each standing still at the start of its way on the pavement, for the case to send the
  // one it needs onto the road. Null when the level has none.
  WalkerFlow* StillWalkers();
  // Stands the car on `lane`, `back` metres before its point, moving at `kmh` (the examiner starts afresh there).
  void Place(const Lane& lane, float back, float kmh);
  // One frame towards `kmh` on `lane`; the handbrake holds the car once it is to stand still.
  void Step(const Lane& lane, float kmh);
  void Drive(const Lane& lane, float kmh, float seconds);
  // Drives until the car is `metres` before (negative: past) the lane's point.
  void DriveTo(const Lane& lane, float kmh, float metres);
  // Sets the indicators as the stalk does: 0 off, 1 right, 2 left (for the indicator zone a case drives through).
  void Signal(int state);
  float Ahead(const Lane& lane);  // metres from the car to the lane's point, along the lane
  float FrontLength();            // metres from the car's middle to its front
  float Kmh();
  // Metres the car's centre is over the centre line of the road it is on, looking along `lane` (negative: right of
  // it).
  float OverTheLine(const Lane& lane);
  // `count` minor faults for speeding, each its own short time over the limit on city 1's first straight.
  void SpeedingMinors(int count);
  // Puts the car back at the level's start (unless the autopilot already drives it) and lets the autopilot, which
  // keeps every rule, drive to the finish; runs until the completed panel shows.
  void FinishLawfully();
  // A stored int; 0 when it is missing, as the game reads it.
  int Stored(const std::string& key);
  // The examiner's faults so far, "rule severity" each.
  std::vector<std::string> Faults();
  VehicleController& Car();
};

}  // namespace ds::test
