// The physics and vehicle components end to end in a world: bodies from components, teleports, write-back,
// freeze and release, trigger and collision callbacks, and the car driven by the input axes.
#include <cmath>

#include <gtest/gtest.h>

#include "component_scene.h"
#include "platform/core/log.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds::test {

// Runs whole worlds of game objects frame by frame and checks what the physics and vehicle
// components do to transforms, bodies and callbacks. PhysicsScene builds objects hidden, fills in
// their fields and then activates them, so components wake with their final values. A test then
// sets input axes or moves transforms, advances some frames, and reads the results from the
// transform, the controller or a Recorder. The Recorder logs callbacks as text and folds repeated
// stays, so an event list can be compared as a whole.
DS_DEFINE_COMPONENT(Recorder)
void Recorder::Describe(ClassBuilder<Recorder>&) {}

namespace {

using Events = std::vector<std::string>;

// Facing -Z gives atan2(0, 1) = 0, and facing -X gives atan2(1, 0) = 90. The result lies between
// -180 and 180, so a car that turns past straight back jumps in sign.
float Heading(const GameObject& o) {
  const Vec3 f = o.transform().forward();
  return glm::degrees(std::atan2(-f.x, -f.z));  // 0 down -Z, positive turning left
}

// ---- Driving ------------------------------------------------------------------------------------------------------

class CarModels : public ::testing::TestWithParam<std::string> {};

TEST_P(CarModels, FullThrottleOnTheVerticalAxisReachesCourseSpeed) {
  PhysicsScene s;
  s.Floor();
  GameObject& car = s.Car(GetParam());
  // Gives the suspension time to settle, so that height and creep are measured at rest.
  s.Seconds(1.0f);
  EXPECT_NEAR(car.transform().localPosition.y, 0.0f, 0.02f) << "the wheels rest on the ground at the carInfo's height";
  EXPECT_LT(PhysicsScene::Controller(car).speedKmh(), 0.5f) << "no creep at rest";

  s.world.input().SetAxis("Vertical", 1.0f);  // what the console's `input axis Vertical 1` does
  s.Seconds(6.0f);
  const VehicleController& vc = PhysicsScene::Controller(car);
  EXPECT_GT(vc.speedKmh(), 60.0f);
  EXPECT_LT(vc.speedKmh(), 100.0f);
  // Nothing here shifts by hand, so second gear or higher shows that the gearbox changes up by
  // itself.
  EXPECT_GE(vc.gear(), 2);
  EXPECT_GT(vc.rpm(), 1000.0f);
  EXPECT_LT(car.transform().localPosition.z, -50.0f) << "forward is -Z";
  EXPECT_NEAR(Heading(car), 0.0f, 2.0f) << "straight on";
}

// The two calls must refer to the same container, as iterators from two separate copies would not
// form a range.
INSTANTIATE_TEST_SUITE_P(Catalogue, CarModels, ::testing::ValuesIn(CarModelNames().begin(), CarModelNames().end()));

TEST(VehicleComponentTest, SteeringTurnsTheCarAndItsFrontWheels) {
  PhysicsScene s;
  s.Floor();
  GameObject& car = s.Car();
  s.world.input().SetAxis("Vertical", 0.6f);
  s.Seconds(2.0f);
  s.world.input().SetAxis("Horizontal", -1.0f);
  s.Seconds(0.5f);
  // The indices follow the order in which Car adds the wheels: front left, front right, rear left,
  // rear right.
  const GameObject& frontLeft = *PhysicsScene::Controller(car).wheels[0].get();
  const GameObject& rearLeft = *PhysicsScene::Controller(car).wheels[2].get();
  // Rolling turns a wheel about its own x axis and leaves that axis in place, so the direction of
  // the axle shows steering alone. A left turn by an angle a gives z = -sin a, so -0.1 is about 6
  // degrees.
  const Vec3 frontAxle = frontLeft.transform().localRotation * Vec3(1, 0, 0);
  const Vec3 rearAxle = rearLeft.transform().localRotation * Vec3(1, 0, 0);
  EXPECT_LT(frontAxle.z, -0.1f) << "the front wheels are turned left";
  EXPECT_NEAR(rearAxle.z, 0.0f, 0.02f) << "the rear wheels are not steered";
  const Vec3 spot = GetCarModelInfo("hatchback").wheelPositions[0];
  EXPECT_NEAR(frontLeft.transform().localPosition.x, spot.x, 0.05f);
  EXPECT_NEAR(frontLeft.transform().localPosition.z, spot.z, 0.05f);
  // Height has a wider tolerance than x and z because the suspension moves the wheel up and down.
  EXPECT_NEAR(frontLeft.transform().localPosition.y, spot.y, 0.08f);
  s.Seconds(1.5f);
  EXPECT_GT(Heading(car), 30.0f) << "left";
}

TEST(VehicleComponentTest, IndicatorKeysSetTheStateAndBlinkTheLamps) {
  PhysicsScene s;
  s.Floor();
  GameObject& car = s.Car();
  VehicleController& vc = PhysicsScene::Controller(car);
  GameObject& left = *vc.indicatorLeft.get();
  GameObject& right = *vc.indicatorRight.get();
  // Lets the components run before the player car is looked up.
  s.Frames(2);
  EXPECT_EQ(VehicleController::ActivePlayer(s.world), &vc);
  struct Case {
    Key key;
    int state;
  };
  // Q left, E right, H hazard; the same key again switches off.
  for (const Case& c : {Case{Key::E, 1}, Case{Key::E, 0}, Case{Key::Q, 2}, Case{Key::E, 1}, Case{Key::H, 3},
                        Case{Key::Q, 2}, Case{Key::Q, 0}}) {
    // Down for one frame and up for the next, so that the following case counts as a new press
    // even when it uses the same key. The state carries over: from Q at 2, E goes straight to 1
    // without passing through off.
    s.world.input().SetKey(c.key, true);
    s.Frames(1);
    s.world.input().SetKey(c.key, false);
    s.Frames(1);
    EXPECT_EQ(vc.indicatorState(), c.state) << KeyName(c.key);
  }
  // Set directly this time, so the blink count below starts from a fresh state.
  vc.SetIndicatorState(3);
  s.Frames(1);
  EXPECT_TRUE(left.activeSelf() && right.activeSelf()) << "a new state starts lit";
  int changes = 0;
  bool was = left.activeSelf();
  for (int i = 0; i < 120; ++i) {  // two seconds
    s.Frames(1);
    EXPECT_EQ(left.activeSelf(), right.activeSelf()) << "hazard lights blink together";
    // The comparison adds 1 whenever the lamp differs from the frame before, so this counts both
    // switching on and switching off.
    changes += left.activeSelf() != was;
    was = left.activeSelf();
  }
  EXPECT_GE(changes, 5);  // about 1.5 Hz: six changes in two seconds
  EXPECT_LE(changes, 7);
  vc.SetIndicatorState(9);
  EXPECT_EQ(vc.indicatorState(), 3) << "an unknown state changes nothing";
  // A deactivated car must no longer be found as the player.
  car.SetActive(false);
  EXPECT_EQ(VehicleController::ActivePlayer(s.world), nullptr);
}

TEST(VehicleComponentTest, FreezeHoldsTheExactPoseUnderThrottleGravityAndImpulsesAndReleaseGoesOn) {
  PhysicsScene s;
  s.Floor();
  GameObject& car = s.Car();
  Rigidbody& body = *PhysicsScene::Controller(car).body();
  s.world.input().SetAxis("Vertical", 1.0f);
  s.Seconds(2.0f);
  ASSERT_GT(PhysicsScene::Controller(car).speedKmh(), 20.0f);

  body.FreezeAll();
  // Read right after FreezeAll with no frame in between, so the pose held is the one shown at the
  // moment of the call.
  const Vec3 position = car.transform().localPosition;
  const Quat rotation = car.transform().localRotation;
  for (int i = 0; i < 120; ++i) {
    // Pushed again before every frame, so an impulse that was stored and applied later would show
    // up as movement.
    body.AddImpulse({0.0f, 5000.0f, -8000.0f});
    s.Frames(1);
  }
  // Exact equality: the write-back from physics must not alter a frozen transform even by
  // rounding.
  ExpectSamePose(car.transform(), position, rotation);
  EXPECT_TRUE(body.isFrozen());
  EXPECT_EQ(body.velocity(), Vec3(0.0f));
  EXPECT_EQ(PhysicsScene::Controller(car).speedKmh(), 0.0f);

  body.RemoveAllConstraints();
  // The throttle axis is still at 1 from before the freeze, so the car pulls away with no new
  // input.
  s.Seconds(2.0f);
  EXPECT_LT(car.transform().localPosition.z, position.z - 3.0f) << "it drives on from the held pose";
  EXPECT_NEAR(car.transform().localPosition.y, 0.0f, 0.05f);
}

TEST(VehicleComponentTest, AFreezeBeforeTheFirstStepHoldsThePlacedPose) {
  PhysicsScene s;
  s.Floor();
  GameObject& car = s.Car();
  // The car was created at the origin and no frame has run yet. The freeze must hold this pose and
  // not the one at creation.
  car.transform().SetPositionAndRotation({3.0f, 1.0f, -5.0f}, QuatFromEulerDegrees({0, 90, 0}));
  PhysicsScene::Controller(car).body()->FreezeAll();  // as the course does before it starts
  s.world.input().SetAxis("Vertical", 1.0f);
  s.Seconds(1.0f);
  ExpectSamePose(car.transform(), {3.0f, 1.0f, -5.0f}, QuatFromEulerDegrees({0, 90, 0}));
  PhysicsScene::Controller(car).body()->RemoveAllConstraints();
  // Without throttle the car only drops; falling 1 m takes about 0.45 s of the 1.5 s.
  s.world.input().SetAxis("Vertical", 0.0f);
  s.Seconds(1.5f);
  EXPECT_NEAR(car.transform().localPosition.y, 0.0f, 0.05f) << "released, it drops onto its wheels";
}

TEST(VehicleComponentTest, MovingTheTransformTeleportsTheCarAtRest) {
  PhysicsScene s;
  s.Floor();
  GameObject& car = s.Car();
  s.world.input().SetAxis("Vertical", 1.0f);
  s.Seconds(3.0f);
  s.world.input().SetAxis("Vertical", 0.0f);
  const Quat facingLeft = QuatFromEulerDegrees({0, 90, 0});
  // Writing the transform between frames is the whole teleport. The component has to notice the
  // change and not overwrite it with the body's old pose.
  car.transform().SetPositionAndRotation({20.0f, 0.0f, -10.0f}, facingLeft);
  s.Frames(1);
  EXPECT_NEAR(car.transform().localPosition.x, 20.0f, 0.05f);
  EXPECT_NEAR(car.transform().localPosition.z, -10.0f, 0.05f);
  // After three seconds of throttle the car was moving fast, so a low reading means the old speed
  // was dropped and not carried to the new place.
  EXPECT_LT(PhysicsScene::Controller(car).speedKmh(), 1.0f) << "a teleport puts the car at rest";
  EXPECT_EQ(PhysicsScene::Controller(car).gear(), 1);
  // A further second shows any leftover spin or wheel speed, which would turn or roll the car away
  // from its spot.
  s.Seconds(1.0f);
  EXPECT_NEAR(Heading(car), 90.0f, 1.0f);
  EXPECT_NEAR(car.transform().localPosition.x, 20.0f, 0.1f);
}

// ---- Triggers -----------------------------------------------------------------------------------------------------

TEST(TriggerComponentTest, DrivingThroughGivesOneEnterStaysAndOneExit) {
  PhysicsScene s;
  s.Floor();
  // The gate is 1.2 m deep and lies across the car's path, so the car is inside for only a short
  // time.
  GameObject& gate = s.Box("Gate", {0.0f, 1.5f, -30.0f}, {8.0f, 3.0f, 1.2f}, true);
  auto& rec = gate.AddComponent<Recorder>();
  GameObject& car = s.Car();
  s.world.input().SetAxis("Vertical", 1.0f);
  s.Seconds(6.0f);
  // The folded list proves the order and the single enter and exit; the number of stays is checked
  // separately through the counter.
  EXPECT_EQ(rec.events, (Events{"enter Car", "stay Car", "exit Car"}));
  EXPECT_GT(rec.stays, 3);
  EXPECT_LT(car.transform().localPosition.z, -40.0f);
}

TEST(TriggerComponentTest, NoCallbacksAfterTheCarOrTheZoneIsDeactivatedInside) {
  struct Case {
    const char* name;
    bool hideCar;  // else the zone hides itself in its enter callback
    Events expected;
  };
  for (const Case& c : {Case{"car hidden inside", true, {"enter Car", "stay Car"}},
                        Case{"zone spent on entry", false, {"enter Car"}}}) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    s.Floor();
    // The zone reaches from z = -10 to z = -50, deep enough that the car is still inside when it
    // is hidden a few frames after entering.
    GameObject& zone = s.Box("Zone", {0.0f, 1.5f, -30.0f}, {8.0f, 3.0f, 40.0f}, true);
    auto& rec = zone.AddComponent<Recorder>();
    rec.hideOnEnter = !c.hideCar;
    GameObject& car = s.Car();
    s.world.input().SetAxis("Vertical", 1.0f);
    // Stops at the first callback, or after ten seconds so that a missing enter fails the ASSERT
    // below instead of looping forever.
    for (int i = 0; i < 600 && rec.events.empty(); ++i) s.Frames(1);
    ASSERT_FALSE(rec.events.empty());
    // Leaves time for a stay to be recorded. In the other case the zone is already hidden, so
    // these frames must add nothing.
    s.Frames(5);
    if (c.hideCar) car.SetActive(false);
    s.Seconds(4.0f);
    // Neither list has an exit: deactivating one side ends the overlap without a callback.
    EXPECT_EQ(rec.events, c.expected);
    // The zone is still active if the car was hidden, and inactive if it hid itself.
    EXPECT_EQ(zone.activeSelf(), c.hideCar);
  }
}

TEST(TriggerComponentTest, MovingAZoneOntoTheCarEntersIt) {
  PhysicsScene s;
  s.Floor();
  // The zone lies behind the car, which faces -Z and gets no throttle, so they cannot meet until
  // the zone is moved.
  GameObject& zone = s.Box("Zone", {0.0f, 1.5f, 50.0f}, {4.0f, 3.0f, 6.0f}, true);
  auto& rec = zone.AddComponent<Recorder>();
  s.Car();
  s.Seconds(1.0f);
  EXPECT_TRUE(rec.events.empty());
  zone.transform().SetPosition({0.0f, 1.5f, 0.0f});
  // Enough frames for the enter and at least one stay. Here the trigger moved and the car stood
  // still.
  s.Frames(2);
  EXPECT_EQ(rec.events, (Events{"enter Car", "stay Car"}));
}

TEST(TriggerComponentTest, HiddenCollidersHaveNoBodyUntilShown) {
  PhysicsScene s;
  GameObject& level = s.Hidden("Level");
  // The cone itself is not switched off; its parent is, and that has to be enough to keep it
  // without a body.
  GameObject& cone = level.CreateChild("Cone");
  cone.AddComponent<BoxCollider>();
  s.Frames(2);
  EXPECT_TRUE(s.physics.BodyOf(cone).IsNull()) << "a hidden level costs nothing";
  level.SetActive(true);
  s.Frames(1);
  const BodyId body = s.physics.BodyOf(cone);
  ASSERT_FALSE(body.IsNull());
  level.SetActive(false);
  // No frame runs between hiding and this check, so the removal cannot wait for the next update.
  EXPECT_TRUE(s.physics.BodyOf(cone).IsNull()) << "hiding takes it out at once";
  // The id from before is queried directly: the body is kept but disabled, which is why showing
  // the level again can return the same id.
  EXPECT_FALSE(s.physics.physics().IsEnabled(body));
  level.SetActive(true);
  s.Frames(1);
  EXPECT_EQ(s.physics.BodyOf(cone), body) << "the same body comes back";
  s.world.Destroy(level);
  // The check on the body comes a frame after Destroy, so it does not require the id to die within
  // the call.
  s.Frames(1);
  EXPECT_FALSE(s.physics.physics().IsValid(body)) << "destroyed with its object";
}

TEST(TriggerComponentTest, StaticCollidersTakeTheWorldTransformAndScale) {
  PhysicsScene s;
  GameObject& parent = s.Hidden("Kerbs", {5.0f, 0.0f, 0.0f});
  parent.transform().localRotation = QuatFromEulerDegrees({0, 90, 0});
  parent.transform().localScale = Vec3(2.0f);
  GameObject& kerb = parent.CreateChild("Kerb");
  kerb.transform().localPosition = {1.0f, 0.0f, 0.0f};  // 2 m out along the parent's x, which is world -z
  auto& box = kerb.AddComponent<BoxCollider>();
  // The centre offset is scaled too: 0.5 becomes 1, so the box spans y = 0 to 2.
  box.center = {0.0f, 0.5f, 0.0f};
  parent.SetActive(true);
  s.Frames(1);
  const auto topAt = [&](Vec3 p) {
    // The ray goes from 10 m above the point to 10 m below it. The scene has no floor, so a miss
    // can only mean there is no kerb there, and -1 marks that.
    const QueryHit hit = s.physics.physics().Raycast(p + Vec3(0, 10, 0), p - Vec3(0, 10, 0));
    return hit.hit ? hit.point.y : -1.0f;
  };
  EXPECT_NEAR(topAt({5.0f, 0.0f, -2.0f}), 2.0f, 1e-3f) << "scaled twice: 2 m tall, centre raised";
  // The box is centred at z = -2 and reaches from -1 to -3, so -2.9 is just inside its far end.
  EXPECT_NEAR(topAt({5.0f, 0.0f, -2.9f}), 2.0f, 1e-3f) << "and 2 m long";
  EXPECT_EQ(topAt({5.0f, 0.0f, 0.0f}), -1.0f);
  parent.transform().localScale = Vec3(3.0f);  // a new scale makes a new shape
  // The shape is rebuilt during a frame. The child then sits 3 m out, at z = -3, and its top is at
  // y = 3.
  s.Frames(1);
  EXPECT_NEAR(topAt({5.0f, 0.0f, -3.0f}), 3.0f, 1e-3f);
}

// ---- Collisions ---------------------------------------------------------------------------------------------------

TEST(CollisionComponentTest, DrivingIntoAWallAndPushingOnIsOneCollisionOnBothSides) {
  PhysicsScene s;
  s.Floor();
  // The wall is 1 m deep, so its near face is at z = -24.5.
  GameObject& wall = s.Box("Wall", {0.0f, 1.0f, -25.0f}, {10.0f, 2.0f, 1.0f});
  auto& wallLog = wall.AddComponent<Recorder>();
  GameObject& car = s.Car();
  auto& carLog = car.AddComponent<Recorder>();
  s.world.input().SetAxis("Vertical", 1.0f);
  s.Seconds(8.0f);  // hits it after about three seconds, then keeps pushing
  EXPECT_EQ(wallLog.events, (Events{"hit Car"}));
  EXPECT_EQ(carLog.events, (Events{"hit Wall"}));
  // ASSERT, because the next line indexes the vector.
  ASSERT_EQ(wallLog.impacts.size(), 1u);
  EXPECT_GT(wallLog.impacts[0], 5.0f) << "m/s";
  EXPECT_GT(car.transform().localPosition.z, -25.0f) << "stopped by the wall";

  // Backing off and coming again is a new collision.
  s.world.input().SetAxis("Vertical", -1.0f);
  // The car has to stay away long enough for the contact episode to end, otherwise the second hit
  // would count as part of the first.
  s.Seconds(4.0f);
  s.world.input().SetAxis("Vertical", 1.0f);
  s.Seconds(5.0f);
  EXPECT_EQ(wallLog.events, (Events{"hit Car", "hit Car"}));
}

TEST(CollisionComponentTest, ARigidbodyFallsLandsOnceAndWritesItsPoseBack) {
  PhysicsScene s;
  s.Floor();
  GameObject& crate = s.Hidden("Crate", {0.0f, 3.0f, 0.0f});
  auto& rb = crate.AddComponent<Rigidbody>();
  rb.mass = 20.0f;
  auto& box = crate.AddComponent<BoxCollider>();
  box.size = Vec3(1.0f);
  auto& rec = crate.AddComponent<Recorder>();
  crate.SetActive(true);
  s.Frames(1);
  Mat4 m;
  // Alpha 1 asks for the newest step, so after a single frame the matrix must already show the
  // fall.
  ASSERT_TRUE(s.physics.InterpolatedMatrix(crate, 1.0f, m));
  // Column 3 of a glm matrix is the translation, and its y is the height.
  EXPECT_LT(m[3].y, 3.0f);
  EXPECT_FLOAT_EQ(m[3].y, crate.transform().localPosition.y) << "alpha 1 is the latest step";
  s.Seconds(3.0f);
  EXPECT_NEAR(crate.transform().localPosition.y, 0.5f, 0.02f);
  // A crate that settles or rocks after landing must not report the floor again.
  EXPECT_EQ(rec.events, (Events{"hit Floor"}));
  // The floor has no Rigidbody, so there is nothing to interpolate and the call returns false.
  EXPECT_FALSE(s.physics.InterpolatedMatrix(*s.world.FindObject("/Floor"), 0.5f, m)) << "statics draw as they are";
}

TEST(CollisionComponentTest, AFreezeWhileHiddenHoldsWhenShownAgain) {
  PhysicsScene s;
  GameObject& crate = s.Hidden("Crate", {0.0f, 3.0f, 0.0f});
  crate.AddComponent<Rigidbody>();
  crate.AddComponent<BoxCollider>();
  crate.SetActive(true);
  s.Frames(1);
  crate.SetActive(false);
  // The object is inactive here, so the freeze has to be remembered until the object is shown and
  // then applied.
  crate.GetComponent<Rigidbody>()->FreezeAll();
  const Vec3 held = crate.transform().localPosition;
  crate.SetActive(true);
  // There is no floor, so a crate that was not frozen would fall several metres in this second.
  s.Seconds(1.0f);
  EXPECT_EQ(crate.transform().localPosition, held);
  crate.GetComponent<Rigidbody>()->RemoveAllConstraints();
  s.Frames(10);
  EXPECT_LT(crate.transform().localPosition.y, held.y);
}

// ---- Bad content --------------------------------------------------------------------------------------------------

TEST(PhysicsComponentTest, BadFieldsAreRefusedWithAMessageAndTheWorldGoesOn) {
  struct Case {
    const char* name;
    void (*fill)(GameObject&);
  };
  const Case cases[] = {
      {"zero box", [](GameObject& o) { o.AddComponent<BoxCollider>().size = Vec3(0.0f); }},
      {"NaN radius", [](GameObject& o) { o.AddComponent<SphereCollider>().radius = std::nanf(""); }},
      {"negative mass",
       [](GameObject& o) {
         o.AddComponent<Rigidbody>().mass = -3.0f;
         o.AddComponent<BoxCollider>();
       }},
      {"unknown mesh", [](GameObject& o) { o.AddComponent<MeshCollider>().mesh = MeshRef{Name("no/such/mesh")}; }},
      {"mesh on a rigidbody",
       [](GameObject& o) {
         // Meshes are accepted only on static bodies, and a Rigidbody makes this one dynamic.
         o.AddComponent<Rigidbody>();
         o.AddComponent<MeshCollider>().mesh = MeshRef{Name("box")};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    // Empties the log first, so the search below sees only lines from this case.
    TakeLogLines();
    GameObject& o = s.Hidden("Bad");
    c.fill(o);
    o.SetActive(true);
    // The world has to keep running with the refused object in it, not just survive its
    // activation.
    s.Frames(3);
    EXPECT_TRUE(s.physics.BodyOf(o).IsNull());
    bool named = false;
    // Both conditions must hold in one line: error level, and the object's path in the text.
    for (const LogLine& l : TakeLogLines())
      named |= l.level == LogLevel::Error && l.text.find("/Bad") != std::string::npos;
    EXPECT_TRUE(named) << "the error names the object";
  }
}

TEST(PhysicsComponentTest, AnUnknownCarModelDrivesTheHatchbackAndNonFiniteCallsAreIgnored) {
  PhysicsScene s;
  s.Floor();
  TakeLogLines();
  GameObject& car = s.Car("hatchback");
  GameObject& other = s.Hidden("Other", {10.0f, 0.0f, 0.0f});
  // The model is set while the object is hidden, because the name is looked up when it becomes
  // active.
  other.AddComponent<VehicleController>().model = "tank";
  other.SetActive(true);
  bool named = false;
  for (const LogLine& l : TakeLogLines()) named |= l.text.find("tank") != std::string::npos;
  EXPECT_TRUE(named);
  // The car is not left without a vehicle; ASSERT reports a missing one here.
  ASSERT_NE(other.GetComponent<VehicleController>()->vehicle(), nullptr);
  Rigidbody& body = *PhysicsScene::Controller(car).body();
  s.Seconds(1.0f);
  // The three bad inputs arrive by different routes: a velocity, an impulse and an input axis. The
  // car has settled, so any movement afterwards comes from them.
  body.SetVelocity({std::nanf(""), 0.0f, 0.0f});
  body.AddImpulse({0.0f, INFINITY, 0.0f});
  s.world.input().SetAxis("Vertical", std::nanf(""));
  s.Seconds(1.0f);
  const Vec3 p = car.transform().localPosition;
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // A NaN speed fails this too, since comparisons with NaN are false.
  EXPECT_LT(PhysicsScene::Controller(car).speedKmh(), 0.5f);
}

}  // namespace
}  // namespace ds::test
