// Driver input: the four on-screen schemes, merging devices, indicators and the car's handling of bad input.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/vehicle/control_scheme.h"
#include "test_scenes.h"

namespace ds::test {
namespace {

// Checks driver input from the raw device values up to the car, without any UI. ControlSchemes
// takes button, tilt, wheel or stick state through its setters and turns it into a DriveInput;
// tilt and stick show in Output at once, while button steering and the wheel's return need Update
// with a time step. MergeDriveInputs joins that with the keys, Indicators is stepped on its own,
// and the last tests run a whole car in a DrivingRig. Not-a-number and infinite values are fed in
// at several stages and must come out as zero.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ControlSchemeTest, SetSchemeAcceptsZeroToThreeOnly) {
  ControlSchemes controls;
  EXPECT_EQ(controls.Scheme(), ControlScheme::SteeringWheel) << "first-run scheme";
  for (int bad : {-1, 4, 100}) {
    controls.SetScheme(bad);
    EXPECT_EQ(controls.Scheme(), ControlScheme::SteeringWheel) << bad;
  }
  // Casting back to int pins the enum values to the numbers that callers pass in.
  for (int good : {0, 1, 2, 3}) {
    controls.SetScheme(good);
    EXPECT_EQ(static_cast<int>(controls.Scheme()), good);
  }
}

TEST(ControlSchemeTest, TouchButtonsRampSteerSnapThroughCentreAndFallBack) {
  ControlSchemes controls;
  controls.SetScheme(0);
  controls.SetPedals(true, false);
  controls.SetSteerButtons(false, true);
  // Steer climbs at 3 per second, so 0.1 s gives 0.3, while the throttle is full at once.
  controls.Update(0.1f);
  EXPECT_NEAR(controls.Output().steer, 0.3f, 1e-5f);
  EXPECT_EQ(controls.Output().throttle, 1.0f);
  controls.Update(1.0f);
  EXPECT_EQ(controls.Output().steer, 1.0f);
  // Steer stands at +1 here. Without the snap to the centre, 0.1 s of left would only bring it
  // down to 0.7.
  controls.SetSteerButtons(true, false);
  controls.Update(0.1f);
  EXPECT_NEAR(controls.Output().steer, -0.3f, 1e-5f) << "reversing starts from the centre";
  controls.SetSteerButtons(true, true);
  // Two buttons cancel out, and the way back runs at 5 per second: -0.3 + 0.02 * 5 = -0.2.
  controls.Update(0.02f);
  EXPECT_NEAR(controls.Output().steer, -0.2f, 1e-5f) << "both buttons: back towards the centre";
  controls.SetSteerButtons(false, false);
  controls.Update(1.0f);
  // The return stops exactly at the centre, although 1 s would be enough to swing far past it.
  EXPECT_EQ(controls.Output().steer, 0.0f);
}

TEST(ControlSchemeTest, TiltMapsRollWithADeadZone) {
  ControlSchemes controls;
  controls.SetScheme(1);
  // The dead zone is 2 degrees and full steer comes at 30, with the range between rescaled so that
  // steer starts from zero at its edge: (16 - 2) / (30 - 2) = 0.5.
  const struct {
    float degrees;
    float steer;
  } cases[] = {{0, 0}, {1.5f, 0}, {-2, 0}, {16, 0.5f}, {-16, -0.5f}, {30, 1}, {80, 1}, {kNaN, 0}};
  for (const auto& c : cases) {
    controls.SetTiltAngle(c.degrees);
    EXPECT_NEAR(controls.Output().steer, c.steer, 1e-5f) << c.degrees;
  }
  EXPECT_NEAR(TiltAngleFromPointer(1280, 1280), ControlSchemes::kMaxTiltDegrees, 1e-4f);
  EXPECT_NEAR(TiltAngleFromPointer(640, 1280), 0.0f, 1e-4f);
  EXPECT_NEAR(TiltAngleFromPointer(0, 1280), -ControlSchemes::kMaxTiltDegrees, 1e-4f);
  // A screen of zero width gives a level device and not a division by zero.
  EXPECT_EQ(TiltAngleFromPointer(5, 0), 0.0f);
}

TEST(ControlSchemeTest, SteeringWheelFollowsTheDragAndSpringsBack) {
  ControlSchemes controls;
  controls.SetScheme(2);
  controls.DragWheel({100, 0});
  EXPECT_EQ(controls.WheelAngleDegrees(), 0.0f) << "dragging without a grab does nothing";
  // The grab only sets the direction that the next drag is measured from; it does not turn the
  // wheel.
  controls.GrabWheel({0, -100});  // top of the wheel
  controls.DragWheel({100, 0});   // quarter turn clockwise on screen (y down)
  EXPECT_NEAR(controls.WheelAngleDegrees(), 90.0f, 1e-3f);
  EXPECT_NEAR(controls.Output().steer, 90.0f / ControlSchemes::kMaxWheelDegrees, 1e-5f);
  // Each drag adds the angle since the last one, so the wheel can turn past 180 degrees: 90, 180,
  // 270, and then the lock holds it at 270 for the last two.
  controls.DragWheel({0, 100});
  controls.DragWheel({-100, 0});
  controls.DragWheel({0, -100});  // a full turn
  controls.DragWheel({100, 0});
  EXPECT_NEAR(controls.WheelAngleDegrees(), ControlSchemes::kMaxWheelDegrees, 1e-3f) << "stops at the lock";
  // So close to the hub a tiny move swings the direction wildly, so such points must not turn the
  // wheel.
  controls.DragWheel({1, 1});  // through the centre: ignored
  EXPECT_NEAR(controls.WheelAngleDegrees(), ControlSchemes::kMaxWheelDegrees, 1e-3f);
  controls.Update(0.1f);
  EXPECT_NEAR(controls.WheelAngleDegrees(), ControlSchemes::kMaxWheelDegrees, 1e-3f) << "held: no spring";
  controls.ReleaseWheel();
  // The wheel returns at a steady speed from the 270 degree lock, and the longer step after it
  // must end at exactly zero.
  controls.Update(0.25f);
  EXPECT_NEAR(controls.WheelAngleDegrees(), 270.0f - 0.25f * ControlSchemes::kWheelReturnSpeed, 1e-3f);
  controls.Update(1.0f);
  EXPECT_EQ(controls.WheelAngleDegrees(), 0.0f);
  controls.GrabWheel({0, -100});
  controls.DragWheel({-100, 0});  // anticlockwise: left
  EXPECT_LT(controls.Output().steer, 0.0f);
}

TEST(ControlSchemeTest, JoystickSteersAndDrivesWithOneStick) {
  ControlSchemes controls;
  controls.SetScheme(3);
  // Both axes lie inside the dead zone of 0.1.
  controls.SetStick({0.05f, 0.05f});
  EXPECT_EQ(controls.Output().steer, 0.0f);
  EXPECT_EQ(controls.Output().throttle, 0.0f);
  controls.SetStick({-1, 1});
  EXPECT_EQ(controls.Output().steer, -1.0f);
  EXPECT_EQ(controls.Output().throttle, 1.0f);
  // The dead zone is taken off and the rest rescaled: (0.55 - 0.1) / 0.9 = 0.5. On the other axis,
  // -2 is limited to full brake. Up is positive here, unlike on the canvas.
  controls.SetStick({0.55f, -2});
  EXPECT_NEAR(controls.Output().steer, 0.5f, 1e-5f);
  EXPECT_EQ(controls.Output().brake, 1.0f);
  // An infinite value counts as no input, not as full travel.
  controls.SetStick({kNaN, kInf});
  EXPECT_EQ(controls.Output().steer, 0.0f);
  EXPECT_EQ(controls.Output().brake, 0.0f);
}

TEST(DriveInputTest, MergeTakesTheStrongerOfEachAndSanitises) {
  const DriveInput scheme{0.3f, 0.0f, 0.2f, false};
  // A negative forward axis becomes brake, so -0.5 gives 0.5 brake and no throttle.
  const DriveInput keys = DriveInputFromAxes(-1.0f, -0.5f, true);
  EXPECT_EQ(keys.brake, 0.5f);
  EXPECT_EQ(keys.throttle, 0.0f);
  const DriveInput merged = MergeDriveInputs(scheme, keys);
  EXPECT_EQ(merged.throttle, 0.3f);
  EXPECT_EQ(merged.brake, 0.5f);
  // The stronger steer is the one larger in size, whatever its sign: -1 beats 0.2.
  EXPECT_EQ(merged.steer, -1.0f);
  EXPECT_TRUE(merged.handbrake);
  // Out of range but finite values are limited, so 7 becomes 1, while non-finite ones drop to
  // zero.
  const DriveInput bad = MergeDriveInputs({kNaN, 7.0f, -kInf, false}, {});
  EXPECT_EQ(bad.throttle, 0.0f);
  EXPECT_EQ(bad.brake, 1.0f);
  EXPECT_EQ(bad.steer, 0.0f);
}

TEST(IndicatorTest, TogglesSwitchLikeAStalkAndAHazardButton) {
  using S = IndicatorState;
  // Toggling the state that is already on switches it off; any other toggle replaces the current
  // state, hazard lights included.
  const struct {
    S from;
    S toggle;
    S to;
  } cases[] = {{S::Off, S::Right, S::Right}, {S::Right, S::Right, S::Off}, {S::Left, S::Right, S::Right},
               {S::Right, S::Left, S::Left}, {S::Left, S::Left, S::Off},   {S::Off, S::All, S::All},
               {S::All, S::All, S::Off},     {S::Right, S::All, S::All},   {S::All, S::Left, S::Left}};
  for (const auto& c : cases) {
    Indicators indicators;
    indicators.Set(static_cast<int>(c.from));
    indicators.Toggle(c.toggle);
    EXPECT_EQ(indicators.State(), c.to) << static_cast<int>(c.from) << " toggle " << static_cast<int>(c.toggle);
  }
  Indicators indicators;
  // Starting from Left tells a value that is ignored apart from one that resets the state.
  indicators.Set(2);
  for (int bad : {-1, 4}) {
    indicators.Set(bad);
    EXPECT_EQ(indicators.State(), S::Left);
  }
}

TEST(IndicatorTest, LampsBlinkAtAboutOneAndAHalfHertz) {
  Indicators indicators;
  EXPECT_FALSE(indicators.LampOn());
  indicators.Set(1);
  EXPECT_TRUE(indicators.LampOn()) << "lit at once";
  int changes = 0;
  bool lit = true;
  for (int i = 0; i < 4 * 120; ++i) {  // four seconds of fixed steps
    indicators.Advance(kStep);
    // Adds one for each step on which the lamp differs from the step before; lit starts true
    // because the lamp is on at once.
    changes += indicators.LampOn() != lit;
    lit = indicators.LampOn();
  }
  // One switch either way is allowed for where the last one falls against the 4 s limit.
  EXPECT_GE(changes, 11);  // 1.5 Hz: 12 switches in 4 s
  EXPECT_LE(changes, 13);
  indicators.Set(0);
  EXPECT_FALSE(indicators.LampOn());
}

TEST(VehicleInputTest, NonFiniteInputIsTreatedAsZeroAndTheCarStaysPut) {
  DrivingRig rig({{0, 0.6f, 0}, {1, 0, 0, 0}});
  AddFlatGround(rig.world);
  // The car drops from its starting height and settles first, so that this movement is not counted
  // in the distance below.
  rig.Run(1.0f);
  const glm::vec3 start = rig.car->GetPose().position;
  rig.car->SetInput({kNaN, kInf, -kInf, false});
  EXPECT_EQ(rig.car->Input().throttle, 0.0f);
  EXPECT_EQ(rig.car->Input().brake, 0.0f);
  EXPECT_EQ(rig.car->Input().steer, 0.0f);
  rig.Run(2.0f);
  EXPECT_LT(glm::length(rig.car->GetPose().position - start), 0.005f);
  rig.car->SetInput({3.0f, -1.0f, 9.0f, false});
  EXPECT_EQ(rig.car->Input().throttle, 1.0f);
  EXPECT_EQ(rig.car->Input().brake, 0.0f);
  EXPECT_EQ(rig.car->Input().steer, 1.0f);
}

TEST(VehicleTeleportTest, PlacesTheCarAtRestInFirstGear) {
  DrivingRig rig({{0, 0.6f, 50}, {1, 0, 0, 0}});
  AddFlatGround(rig.world);
  // Braking from a standstill ends up in reverse, so the teleport starts from a moving car in gear
  // -1.
  rig.car->SetInput({0, 1, 0, false});
  rig.Run(3.0f);
  ASSERT_EQ(rig.car->Gear(), -1);
  const Pose start{{10, 0.6f, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))};
  rig.car->Teleport(start);
  EXPECT_EQ(rig.car->GetPose().position, start.position);
  EXPECT_EQ(rig.car->SpeedKmh(), 0.0f);
  EXPECT_EQ(rig.car->Gear(), 1);
  // The brake is still held from before and would send the car backwards again.
  rig.car->SetInput({});
  rig.Run(2.0f);
  EXPECT_LT(glm::length(rig.car->GetPose().position - start.position), 0.2f) << "settles where it was put";
}

TEST(VehicleSteeringTest, LockNarrowsWithSpeed) {
  DrivingRig rig({{0, 0.6f, 50}, {1, 0, 0, 0}});
  AddFlatGround(rig.world);
  // Measures how far the front left wheel is turned from the chassis heading, without a sign.
  const auto wheelAngle = [&rig] {
    const glm::vec3 chassis = rig.car->GetPose().rotation * glm::vec3(0, 0, -1);
    const glm::quat wheel = rig.car->WheelPose(kFrontLeft).rotation;
    const glm::vec3 axle = wheel * glm::vec3(1, 0, 0);  // rolling keeps the axle; steering turns it
    // Up crossed with the axle gives the way the wheel points: for an axle along +x that is -z,
    // the same as the chassis.
    const glm::vec3 heading = glm::cross(glm::vec3(0, 1, 0), axle);
    // Rounding can push the dot product just past 1, where acos would return not-a-number.
    return glm::degrees(std::acos(std::clamp(glm::dot(heading, chassis), -1.0f, 1.0f)));
  };
  rig.car->SetInput({0, 0, 1, false});
  rig.Run(1.0f);
  EXPECT_NEAR(wheelAngle(), 35.0f, 0.5f) << "full lock at a standstill";
  rig.car->SetInput({1, 0, 0, false});
  while (rig.car->SpeedKmh() < 100.0f) rig.Step();
  // The throttle stays on so that the speed does not fall off while the wheels turn to their new,
  // smaller lock.
  rig.car->SetInput({1, 0, 1, false});
  rig.Run(0.5f);
  EXPECT_LT(wheelAngle(), 10.0f) << "little lock at 100 km/h";
  EXPECT_GT(wheelAngle(), 6.0f);
}

}  // namespace
}  // namespace ds::test
