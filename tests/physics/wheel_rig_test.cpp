// The physics layer's raycast wheel rig, below the vehicle model.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_scenes.h"

namespace ds::test {
namespace {

// Tests the wheel rig directly on the physics world, using a plain box chassis and four wheels.
// One test covers refused setups, one the control checks and settled wheel loads, and one the
// lifetime of rig and chassis. The wheels come in the order front left, front right, rear left,
// rear right, with the front at -Z, and tests address them by that index.
std::vector<WheelRig> FourWheels() {
  std::vector<WheelRig> wheels(4);
  const glm::vec3 corners[4] = {{-0.8f, 0, -1.2f}, {0.8f, 0, -1.2f}, {-0.8f, 0, 1.2f}, {0.8f, 0, 1.2f}};
  for (int i = 0; i < 4; ++i) {
    wheels[i].connection = corners[i];
    wheels[i].front = i < 2;
  }
  return wheels;
}

BodyId AddChassis(PhysicsWorld& world, BodyType type = BodyType::Dynamic) {
  BodyDef chassis;
  chassis.type = type;
  chassis.shape.halfExtents = {0.9f, 0.4f, 2.0f};
  chassis.mass = 1000.0f;
  chassis.pose.position = {0, 0.8f, 0};
  return world.CreateBody(chassis);
}

TEST(WheelRigTest, RejectsBadChassisAndWheels) {
  PhysicsWorld world;
  std::string error;
  // A refused vehicle gives a null id and a reason in `error`; the call below shows that the error
  // argument may be left out.
  EXPECT_TRUE(world.CreateVehicle(AddChassis(world, BodyType::Static), FourWheels(), &error).IsNull());
  EXPECT_NE(error.find("dynamic"), std::string::npos) << error;
  EXPECT_TRUE(world.CreateVehicle(BodyId{}, FourWheels()).IsNull());

  const BodyId chassis = AddChassis(world);
  std::vector<WheelRig> bad = FourWheels();
  bad[2].radius = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(world.CreateVehicle(chassis, bad, &error).IsNull());
  // The message names both the wheel's index and the field.
  EXPECT_NE(error.find("wheels[2].radius"), std::string::npos) << error;
  EXPECT_TRUE(world.CreateVehicle(chassis, {}, &error).IsNull());

  // The same chassis is accepted now, so the refusals above left nothing attached to it.
  EXPECT_FALSE(world.CreateVehicle(chassis, FourWheels()).IsNull());
  EXPECT_TRUE(world.CreateVehicle(chassis, FourWheels(), &error).IsNull());
  EXPECT_NE(error.find("already"), std::string::npos) << error;
}

TEST(WheelRigTest, ControlsAreCheckedAndStatesAreSaneBeforeTheFirstStep) {
  PhysicsWorld world;
  AddFlatGround(world);
  const VehicleId rig = world.CreateVehicle(AddChassis(world), FourWheels());
  const WheelState fresh = world.GetWheelState(rig, 0);
  EXPECT_FALSE(fresh.inContact);
  EXPECT_EQ(fresh.suspensionForce, 0.0f);
  EXPECT_EQ(fresh.skid, 1.0f);

  WheelControl control;
  // Four wheels, so 3 is the last valid index; 4 and -1 are refused.
  EXPECT_TRUE(world.SetWheelControl(rig, 3, control));
  EXPECT_FALSE(world.SetWheelControl(rig, 4, control));
  EXPECT_FALSE(world.SetWheelControl(rig, -1, control));
  control.brakeForce = -1.0f;
  EXPECT_FALSE(world.SetWheelControl(rig, 0, control));
  // Made valid again, so that the infinite steering angle alone causes the next refusal.
  control.brakeForce = 0.0f;
  control.steerAngle = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(world.SetWheelControl(rig, 0, control));

  for (int i = 0; i < 120; ++i) world.Step();
  for (int w = 0; w < 4; ++w) {
    const WheelState state = world.GetWheelState(rig, w);
    EXPECT_TRUE(state.inContact) << w;
    EXPECT_NEAR(state.contactPoint.y, 0.0f, 1e-3f) << w;
    // At rest each wheel carries a quarter of the weight: 1000 * 9.81 / 4 = 2452.5 N.
    EXPECT_NEAR(state.suspensionForce, 1000.0f * 9.81f / 4.0f, 300.0f) << w;
  }
}

TEST(WheelRigTest, DestroyingTheChassisDestroysItsRig) {
  PhysicsWorld world;
  const BodyId chassis = AddChassis(world);
  const VehicleId rig = world.CreateVehicle(chassis, FourWheels());
  ASSERT_TRUE(world.IsValid(rig));
  world.DestroyBody(chassis);
  EXPECT_FALSE(world.IsValid(rig));
  EXPECT_FALSE(world.SetWheelControl(rig, 0, {}));
  // The world must still step with the rig gone.
  world.Step();

  const BodyId second = AddChassis(world);
  const VehicleId again = world.CreateVehicle(second, FourWheels());
  EXPECT_TRUE(world.IsValid(again));
  // The old id must not come to mean the new rig.
  EXPECT_FALSE(world.IsValid(rig)) << "the reused slot has a new generation";
  world.DestroyVehicle(again);
  EXPECT_FALSE(world.IsValid(again));
  EXPECT_TRUE(world.IsValid(second)) << "the chassis stays";
}

}  // namespace
}  // namespace ds::test
