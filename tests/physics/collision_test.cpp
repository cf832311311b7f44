// Collision events: one per contact episode, with the speed of the impact.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "test_scenes.h"

namespace ds::test {
namespace {

// Runs bodies into each other and counts the collision events, so a contact that lasts for many
// steps must still give just one. StepAndCollect updates the car, if there is one, before the
// world steps and drains the events after every step, joining them in order. The tests then
// compare the count and impact speed with values worked out from the scene; car may be null for
// scenes without a vehicle.
std::vector<CollisionEvent> StepAndCollect(PhysicsWorld& world, VehicleModel* car, int steps) {
  std::vector<CollisionEvent> all;
  std::vector<CollisionEvent> events;
  for (int i = 0; i < steps; ++i) {
    if (car != nullptr) car->FixedUpdate();
    world.Step();
    world.DrainCollisionEvents(events);
    all.insert(all.end(), events.begin(), events.end());
  }
  return all;
}

TEST(CollisionTest, CarPushingAgainstAWallIsOneEpisodeAndBackingOffEndsIt) {
  DrivingRig rig({{0, 0.6f, 10}, {1, 0, 0, 0}});
  AddFlatGround(rig.world);
  BodyDef wall;
  wall.type = BodyType::Static;
  wall.shape.halfExtents = {5, 1.5f, 0.25f};
  wall.pose.position = {0, 1.5f, 0};
  wall.layer = CollisionLayer::Static;
  wall.userData = 99;
  const BodyId barrier = rig.world.CreateBody(wall);

  rig.car->SetInput({0.4f, 0, 0, false});
  const std::vector<CollisionEvent> first = StepAndCollect(rig.world, rig.car.get(), static_cast<int>(8.0f / kStep));
  ASSERT_EQ(first.size(), 1u) << "driving into the wall and pushing on for seconds is one hit";
  const CollisionEvent& hit = first.front();
  // The rig creates its car before the wall is added, so the car has the lower slot. The normal
  // points from b to a, hence +Z below.
  EXPECT_EQ(hit.a, rig.car->Body()) << "lower slot first";
  EXPECT_EQ(hit.b, barrier);
  EXPECT_EQ(hit.userDataB, 99u);
  EXPECT_GT(hit.impactSpeed, 2.0f);
  EXPECT_LT(hit.impactSpeed, 12.0f);
  EXPECT_GT(hit.normal.z, 0.9f) << "from the wall towards the car";
  // The wall is centred at z = 0 with half depth 0.25, so this is its face on the car's side.
  EXPECT_NEAR(hit.point.z, 0.25f, 0.1f);

  rig.car->SetInput({0, 1, 0, false});  // reverse away for longer than an episode's gap
  // No event may come while backing off: ending an episode is silent.
  EXPECT_TRUE(StepAndCollect(rig.world, rig.car.get(), static_cast<int>(1.5f / kStep)).empty());
  rig.car->SetInput({0.4f, 0, 0, false});
  EXPECT_EQ(StepAndCollect(rig.world, rig.car.get(), static_cast<int>(8.0f / kStep)).size(), 1u)
      << "coming back is a new episode";
}

TEST(CollisionTest, DroppedBoxReportsItsLandingSpeedOnce) {
  PhysicsWorld world;
  AddFlatGround(world);
  BodyDef box;
  box.pose.position = {0, 0.5f + 1.25f, 0};  // falls 1.25 m: 4.95 m/s at touchdown
  box.mass = 20.0f;
  world.CreateBody(box);
  const std::vector<CollisionEvent> events = StepAndCollect(world, nullptr, 360);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events.front().impactSpeed, std::sqrt(2.0f * 9.81f * 1.25f), 0.3f);
}

TEST(CollisionTest, TwoDynamicBodiesMeetingHeadOnAddTheirSpeeds) {
  // Zero gravity keeps the balls on one line, so only the speeds set below count.
  PhysicsWorld world({{0, 0, 0}, 1.0f / 120.0f});
  BodyDef ball;
  ball.shape.type = ShapeType::Sphere;
  ball.pose.position = {-2, 0, 0};
  const BodyId left = world.CreateBody(ball);
  ball.pose.position = {2, 0, 0};
  const BodyId right = world.CreateBody(ball);
  world.SetLinearVelocity(left, {3, 0, 0});
  world.SetLinearVelocity(right, {-2, 0, 0});
  const std::vector<CollisionEvent> events = StepAndCollect(world, nullptr, 240);
  ASSERT_EQ(events.size(), 1u) << "they stick together: one episode";
  // The balls close at 3 + 2 = 5 m/s. They start 4 m apart, so they meet within 0.8 s of the 2 s
  // simulated.
  EXPECT_NEAR(events.front().impactSpeed, 5.0f, 0.2f);
}

}  // namespace
}  // namespace ds::test
