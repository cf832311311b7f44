// Ray and shape casts.
#include <gtest/gtest.h>

#include "test_scenes.h"

namespace ds::test {
namespace {

// Builds one small world, with ground, a solid wall and a trigger zone in front of it, and casts
// rays, spheres and capsules through it. Each test makes its own scene and compares hits with
// distances worked out from the box sizes. Most casts run along -Z from the origin, so they reach
// the zone before the wall.
struct QueryScene {
  PhysicsWorld world;
  BodyId ground = AddFlatGround(world);
  BodyId wall;
  BodyId trigger;
  QueryScene() {
    BodyDef def;
    def.type = BodyType::Static;
    def.shape.halfExtents = {5, 2, 0.5f};
    def.pose.position = {0, 2, -10};  // front face at z = -9.5
    def.userData = 3;
    wall = world.CreateBody(def);
    TriggerDef zone;
    zone.shape.halfExtents = {5, 2, 1};
    zone.pose.position = {0, 2, -5};
    trigger = world.CreateTrigger(zone);
  }
};

TEST(QueryTest, RaycastFindsTheClosestSolidAndSkipsTriggersUnlessAsked) {
  QueryScene s;
  // From y = 10 to y = -10 the ground lies halfway, hence fraction 0.5.
  const QueryHit down = s.world.Raycast({3, 10, 3}, {3, -10, 3});
  ASSERT_TRUE(down.hit);
  EXPECT_EQ(down.body, s.ground);
  EXPECT_NEAR(down.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(down.fraction, 0.5f, 1e-4f);

  const QueryHit ahead = s.world.Raycast({0, 1, 0}, {0, 1, -20});
  ASSERT_TRUE(ahead.hit);
  EXPECT_EQ(ahead.body, s.wall) << "through the trigger";
  EXPECT_EQ(ahead.userData, 3u);
  EXPECT_NEAR(ahead.point.z, -9.5f, 1e-3f);

  // The zone spans z = -6 to -4, so with triggers included it is hit before the wall.
  const QueryHit withTriggers = s.world.Raycast({0, 1, 0}, {0, 1, -20}, {CollisionLayer::All, {}});
  EXPECT_EQ(withTriggers.body, s.trigger);
  // With the wall ignored nothing solid is left, as the ray runs level above the ground.
  const QueryHit ignoring = s.world.Raycast({0, 1, 0}, {0, 1, -20}, {CollisionLayer::Solid, s.wall});
  EXPECT_FALSE(ignoring.hit);
  EXPECT_FALSE(s.world.Raycast({0, 1, 0}, {0, 1, 0}).hit) << "zero length";
  EXPECT_FALSE(s.world.Raycast({0, 1, 0}, {0, std::nanf(""), 0}).hit);
}

TEST(QueryTest, SphereCastStopsARadiusShortOfTheWall) {
  QueryScene s;
  const QueryHit hit = s.world.CastSphere({0, 2, 0}, {0, 2, -20}, 0.4f);
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.body, s.wall);
  // The fraction gives the centre's travel: 9.5 - 0.4 = 9.1 m of 20, about 0.455.
  EXPECT_NEAR(hit.fraction * 20.0f, 9.5f - 0.4f, 0.02f);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f);
  EXPECT_FALSE(s.world.CastSphere({0, 2, 0}, {0, 2, 5}, 0.4f).hit) << "nothing behind";
  EXPECT_FALSE(s.world.CastSphere({0, 2, 0}, {0, 2, -20}, -1.0f).hit) << "bad radius";
}

TEST(QueryTest, ShapeCastLeavingOrSlidingAlongASurfaceIsNotAHit) {
  QueryScene s;
  // A capsule resting on the ground, moving along it and then up from it.
  EXPECT_FALSE(s.world.CastCapsule({0, 0.9f, 0}, {4, 0.9f, 0}, 0.3f, 1.2f).hit);
  EXPECT_FALSE(s.world.CastCapsule({0, 0.9f, 0}, {0, 3, 0}, 0.3f, 1.2f).hit);
  // The centre rests at 0.3 + 1.2 / 2 = 0.9; lowering it to 0.5 would push the capsule 0.4 into
  // the ground.
  EXPECT_TRUE(s.world.CastCapsule({0, 0.9f, 0}, {0, 0.5f, 0}, 0.3f, 1.2f).hit);
}

}  // namespace
}  // namespace ds::test
