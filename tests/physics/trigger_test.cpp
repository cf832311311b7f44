// Trigger volumes: enter/stay/exit from step-to-step overlap diffs, the deactivation contract, and filtering.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "test_scenes.h"

namespace ds::test {
namespace {

// Checks which trigger events a world reports as bodies enter, stay in and leave a box volume.
// Most tests step a car or a crate against the gate built here and gather the drained events in
// order, then check phases, counts and ids. Events pile up in the world until they are drained,
// and several tests depend on exactly when that happens. The value below marks the gate, so a test
// can tell that user data reaches the event.
constexpr uint64_t kGateData = 42;

// A gate across the road at z = 0 that the car drives through from z = 20 towards -Z.
BodyId AddGate(PhysicsWorld& world, uint32_t mask = CollisionLayer::Solid) {
  TriggerDef gate;
  // Half sizes: the gate covers x from -4 to 4, y from -1 to 3 and z from -1 to 1, so it reaches
  // below the road.
  gate.shape.halfExtents = {4.0f, 2.0f, 1.0f};
  gate.pose.position = {0.0f, 1.0f, 0.0f};
  gate.mask = mask;
  gate.userData = kGateData;
  return world.CreateTrigger(gate);
}

// Steps the rig, collecting every trigger event in order.
struct EventLog {
  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> scratch;
  void Step(DrivingRig& rig, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      // The car may have been destroyed by the test, while the world must still be stepped.
      if (rig.car) rig.car->FixedUpdate();
      rig.world.Step();
      // Draining replaces the contents of `scratch`, so each step's events are appended to the log
      // just once.
      rig.world.DrainTriggerEvents(scratch);
      events.insert(events.end(), scratch.begin(), scratch.end());
    }
  }
  int Count(TriggerPhase phase) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [phase](const TriggerEvent& e) { return e.phase == phase; }));
  }
};

TEST(TriggerTest, DrivingThroughAGateEntersOnceStaysEveryStepInsideAndExitsOnce) {
  DrivingRig rig({{0, 0.6f, 20}, {1, 0, 0, 0}});
  AddFlatGround(rig.world);
  const BodyId gate = AddGate(rig.world);
  rig.car->SetInput({0.5f, 0, 0, false});
  EventLog log;
  // Six seconds of steps, enough for the car to leave the gate again so that the Exit is in the
  // log.
  log.Step(rig, static_cast<int>(6.0f / kStep));
  ASSERT_LT(rig.car->GetPose().position.z, -5.0f) << "drove through";

  // At least one event of each phase; this also guards `front` and `back` below against an empty
  // log.
  ASSERT_GE(log.events.size(), 3u);
  EXPECT_EQ(log.events.front().phase, TriggerPhase::Enter);
  EXPECT_EQ(log.events.back().phase, TriggerPhase::Exit);
  // Skips the first and last event, which must be the Enter and the Exit.
  for (size_t i = 1; i + 1 < log.events.size(); ++i) {
    EXPECT_EQ(log.events[i].phase, TriggerPhase::Stay) << i;
  }
  EXPECT_EQ(log.Count(TriggerPhase::Enter), 1);
  EXPECT_EQ(log.Count(TriggerPhase::Exit), 1);
  // The car (4 m long) and the gate (2 m deep) overlap over about 6 m of driving.
  EXPECT_GT(log.Count(TriggerPhase::Stay), 20);
  for (const TriggerEvent& e : log.events) {
    EXPECT_EQ(e.trigger, gate);
    EXPECT_EQ(e.other, rig.car->Body());
    EXPECT_EQ(e.triggerUserData, kGateData);
    // 7 is the user data that DrivingRig gives its car.
    EXPECT_EQ(e.otherUserData, 7u);
  }
}

enum class Deactivate { Disable, Destroy, DisableGate };

class TriggerDeactivationTest : public testing::TestWithParam<Deactivate> {};

// Switching off or destroying either side of an overlap must also drop events that are already
// queued. The car starts at z = 6, short of the gate, and is stepped until its Enter arrives.
TEST_P(TriggerDeactivationTest, NothingIsReportedAfterwardsNotEvenAnExit) {
  DrivingRig rig({{0, 0.6f, 6}, {1, 0, 0, 0}});
  AddFlatGround(rig.world);
  const BodyId gate = AddGate(rig.world);
  rig.car->SetInput({0.3f, 0, 0, false});
  EventLog log;
  while (log.events.empty()) log.Step(rig);
  ASSERT_EQ(log.events.front().phase, TriggerPhase::Enter);
  log.Step(rig, 5);  // Stay events, still undrained in the world after the next step
  // Stepped by hand instead of through the log, so this step's event is still waiting in the world
  // when the body goes away.
  rig.car->FixedUpdate();
  rig.world.Step();
  switch (GetParam()) {
    case Deactivate::Disable: rig.world.SetEnabled(rig.car->Body(), false); break;
    case Deactivate::Destroy: rig.car.reset(); break;
    case Deactivate::DisableGate: rig.world.SetEnabled(gate, false); break;
  }
  const size_t before = log.events.size();
  log.Step(rig, static_cast<int>(3.0f / kStep));
  // The message is built only on failure, when the log has grown and index `before` exists.
  EXPECT_EQ(log.events.size(), before) << "events after deactivation, first phase "
                                       << static_cast<int>(log.events[before].phase);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerDeactivationTest,
                         testing::Values(Deactivate::Disable, Deactivate::Destroy, Deactivate::DisableGate));

TEST(TriggerTest, BodyEnabledAgainInsideGetsAFreshEnter) {
  DrivingRig rig({{0, 0.6f, 0}, {1, 0, 0, 0}});
  AddFlatGround(rig.world);
  AddGate(rig.world);
  EventLog log;
  log.Step(rig, 30);
  ASSERT_EQ(log.Count(TriggerPhase::Enter), 1);
  // Disabling forgets the overlap without an Exit, so enabling the body in the same place counts
  // as a new entry.
  rig.world.SetEnabled(rig.car->Body(), false);
  log.Step(rig, 30);
  rig.world.SetEnabled(rig.car->Body(), true);
  log.Step(rig, 2);
  EXPECT_EQ(log.Count(TriggerPhase::Enter), 2);
  EXPECT_EQ(log.Count(TriggerPhase::Exit), 0);
}

TEST(TriggerTest, IgnoresStaticBodiesOtherTriggersAndMaskedLayers) {
  PhysicsWorld world;
  AddFlatGround(world);  // the gate below reaches into it
  // Only the mask differs from a normal gate; the crate lies inside it and must still go
  // unreported.
  const BodyId vehiclesOnly = AddGate(world, CollisionLayer::Vehicle);
  TriggerDef overlapping;
  overlapping.shape.halfExtents = {1, 1, 1};
  overlapping.pose.position = {0, 1, 0};
  world.CreateTrigger(overlapping);
  BodyDef wall;
  wall.type = BodyType::Static;
  // Well inside the gate, so it is left out for being static, not for being out of reach.
  wall.pose.position = {2, 1, 0};
  world.CreateBody(wall);
  BodyDef crate;  // a Default-layer box resting inside both triggers
  crate.pose.position = {0, 0.5f, 0};
  const BodyId box = world.CreateBody(crate);

  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> all;
  for (int i = 0; i < 60; ++i) {
    world.Step();
    world.DrainTriggerEvents(events);
    all.insert(all.end(), events.begin(), events.end());
  }
  ASSERT_FALSE(all.empty()) << "the crate is seen by the unmasked trigger";
  for (const TriggerEvent& e : all) {
    EXPECT_EQ(e.other, box) << "only the moving crate is ever reported";
    EXPECT_NE(e.trigger, vehiclesOnly) << "the vehicle-only gate ignores a Default body";
  }
}

TEST(TriggerTest, EventsWaitUntilDrainedAndBuffersAreSwapped) {
  PhysicsWorld world;
  AddGate(world);
  BodyDef crate;
  crate.pose.position = {0, 1, 0};
  // Kinematic, so gravity does not pull it out of the gate; there is no ground here.
  crate.type = BodyType::Kinematic;
  world.CreateBody(crate);
  for (int i = 0; i < 3; ++i) world.Step();
  std::vector<TriggerEvent> events;
  world.DrainTriggerEvents(events);
  ASSERT_EQ(events.size(), 3u) << "one Enter and two Stays from three steps";
  EXPECT_EQ(events[0].phase, TriggerPhase::Enter);
  // The vector still holds three events here, so this also shows that a drain with nothing waiting
  // clears it.
  world.DrainTriggerEvents(events);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace ds::test
