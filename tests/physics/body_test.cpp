// Bodies: definition checks, stale handles, rejected values, enable/disable and freezing.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_scenes.h"

namespace ds::test {
namespace {

// Feeds PhysicsWorld good and bad bodies, then checks what its calls return and how the bodies
// move. A table of small functions spoils a default BodyDef in one respect per row, and a single
// loop runs CreateBody and ValidateBodyDef on the results. The later tests keep a BodyId and use
// it again after the body was destroyed, disabled or frozen, when calls that push it must return
// false. The tests share only constants, the table and the Shape helper, since each one builds its
// own world or rig.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Sets the type and leaves the other fields at their defaults, so a table row can then break a
// single dimension.
ShapeDef Shape(ShapeType type) {
  ShapeDef shape;
  shape.type = type;
  return shape;
}

// One table row. The lambdas capture nothing, which is what lets them convert to the plain
// function pointer in spoil.
struct BadDef {
  const char* name;
  void (*spoil)(BodyDef&);
  const char* mentions;  // a word the error must contain
};

// Each row starts from a fresh default BodyDef, so that default must stay valid; otherwise a row
// could be refused for a reason other than its own.
const BadDef kBadDefs[] = {
    {"NaNMass", [](BodyDef& d) { d.mass = kNaN; }, "mass"},
    {"InfiniteMass", [](BodyDef& d) { d.mass = kInf; }, "mass"},
    {"NegativeMass", [](BodyDef& d) { d.mass = -1.0f; }, "mass"},
    {"ZeroMassDynamic", [](BodyDef& d) { d.mass = 0.0f; }, "mass"},
    {"NaNFriction", [](BodyDef& d) { d.friction = kNaN; }, "friction"},
    {"RestitutionAboveOne", [](BodyDef& d) { d.restitution = 1.5f; }, "restitution"},
    {"NegativeDamping", [](BodyDef& d) { d.linearDamping = -0.1f; }, "linearDamping"},
    {"NaNPosition", [](BodyDef& d) { d.pose.position.y = kNaN; }, "position"},
    {"ZeroRotation", [](BodyDef& d) { d.pose.rotation = glm::quat(0, 0, 0, 0); }, "rotation"},
    {"FlatBox", [](BodyDef& d) { d.shape.halfExtents.z = 0.0f; }, "halfExtents"},
    {"InfiniteBox", [](BodyDef& d) { d.shape.halfExtents.x = kInf; }, "halfExtents"},
    {"ZeroSphere",
     [](BodyDef& d) {
       d.shape = Shape(ShapeType::Sphere);
       d.shape.radius = 0.0f;
     },
     "radius"},
    {"NegativeCapsule",
     [](BodyDef& d) {
       d.shape = Shape(ShapeType::Capsule);
       d.shape.height = -1.0f;
     },
     "height"},
    {"HullTooFewPoints",
     [](BodyDef& d) {
       d.shape = Shape(ShapeType::ConvexHull);
       // Two points enclose no volume. The hull accepted further down has four points that do not
       // share a plane.
       d.shape.points = {{0, 0, 0}, {1, 0, 0}};
     },
     "points"},
    {"MeshOnDynamicBody",
     [](BodyDef& d) {
       // The body type stays at its default here. The triangle is the same one AcceptsEveryShape
       // creates as a static body, so the type alone causes the refusal.
       d.shape = Shape(ShapeType::TriangleMesh);
       d.shape.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
       d.shape.indices = {0, 1, 2};
     },
     "static"},
    {"MeshIndexPastEnd",
     [](BodyDef& d) {
       // Static, so that the rule about meshes on moving bodies cannot reject the row before the
       // indices are looked at.
       d.type = BodyType::Static;
       d.shape = Shape(ShapeType::TriangleMesh);
       d.shape.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
       // Three points have indices 0 to 2, so 3 is the first value past the end.
       d.shape.indices = {0, 1, 3};
     },
     "indices"},
    {"MeshPartialTriangle",
     [](BodyDef& d) {
       d.type = BodyType::Static;
       d.shape = Shape(ShapeType::TriangleMesh);
       d.shape.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
       // Both indices are in range; the fault is the count, which is not a multiple of three.
       d.shape.indices = {0, 1};
     },
     "indices"},
    {"EmptyCompound", [](BodyDef& d) { d.shape = Shape(ShapeType::Compound); }, "boxes"},
    {"TwoLayers", [](BodyDef& d) { d.layer = CollisionLayer::Default | CollisionLayer::Vehicle; }, "layer"},
    {"TriggerLayerOnBody", [](BodyDef& d) { d.layer = CollisionLayer::Trigger; }, "layer"},
};

TEST(BodyDefTest, RejectsBadValuesWithAMessage) {
  PhysicsWorld world;
  for (const BadDef& bad : kBadDefs) {
    BodyDef def;
    bad.spoil(def);
    std::string error;
    const BodyId id = world.CreateBody(def, &error);
    // EXPECT rather than ASSERT lets the loop go on, so one run lists all the failing rows by
    // name.
    EXPECT_TRUE(id.IsNull()) << bad.name;
    EXPECT_NE(error.find(bad.mentions), std::string::npos) << bad.name << ": " << error;
    // The validator must give the very text CreateBody reported, so the two cannot drift apart in
    // what they check or say.
    EXPECT_EQ(ValidateBodyDef(def), error) << bad.name;
  }
}

TEST(BodyDefTest, AcceptsEveryShape) {
  PhysicsWorld world;
  std::vector<ShapeDef> shapes(6);
  shapes[0].type = ShapeType::Box;
  shapes[1].type = ShapeType::Sphere;
  shapes[2].type = ShapeType::Capsule;
  shapes[3].type = ShapeType::ConvexHull;
  // The origin plus one point on each axis forms a tetrahedron, the simplest solid a hull can
  // have.
  shapes[3].points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  shapes[4].type = ShapeType::Compound;
  // The second box has its own pose, raised by 0.5 and unrotated (the quaternion's w comes first),
  // while the first keeps the default pose.
  shapes[4].boxes = {{{0.5f, 0.1f, 0.5f}, {}}, {{0.1f, 0.5f, 0.1f}, {{0, 0.5f, 0}, {1, 0, 0, 0}}}};
  shapes[5].type = ShapeType::TriangleMesh;
  shapes[5].points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  shapes[5].indices = {0, 1, 2};
  for (const ShapeDef& shape : shapes) {
    BodyDef def;
    def.shape = shape;
    // A mesh is accepted only on a static body, as the MeshOnDynamicBody row shows.
    if (shape.type == ShapeType::TriangleMesh) def.type = BodyType::Static;
    std::string error;
    EXPECT_FALSE(world.CreateBody(def, &error).IsNull()) << static_cast<int>(shape.type) << ": " << error;
  }
  for (const ShapeType type : {ShapeType::Box, ShapeType::Sphere, ShapeType::Capsule}) {
    TriggerDef trigger;
    trigger.shape.type = type;
    EXPECT_FALSE(world.CreateTrigger(trigger).IsNull()) << static_cast<int>(type);
  }
  TriggerDef hullTrigger;
  // This hull has just made a valid body, so the refusal below comes from the trigger rule and not
  // from its points.
  hullTrigger.shape = shapes[3];
  std::string error;
  EXPECT_TRUE(world.CreateTrigger(hullTrigger, &error).IsNull());
  EXPECT_NE(error.find("for a trigger"), std::string::npos) << error;
}

TEST(BodyHandleTest, DestroyedIdGoesStaleAndItsSlotIsReusedWithANewGeneration) {
  PhysicsWorld world;
  BodyDef def;
  def.userData = 11;
  const BodyId first = world.CreateBody(def);
  world.DestroyBody(first);
  EXPECT_FALSE(world.IsValid(first));
  EXPECT_FALSE(world.SetPose(first, {}));
  EXPECT_FALSE(world.ApplyImpulse(first, {0, 1, 0}));
  // The body held 11, so reading 0 shows that a stale id no longer reaches the slot's data.
  EXPECT_EQ(world.GetUserData(first), 0u);
  world.DestroyBody(first);  // twice is harmless

  def.userData = 22;
  const BodyId second = world.CreateBody(def);
  // The index alone cannot tell the two ids apart once the slot is reused. The generation does
  // that, and it keeps the old id invalid while the new body lives in the same slot.
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second.generation, first.generation);
  EXPECT_TRUE(world.IsValid(second));
  EXPECT_FALSE(world.IsValid(first));
  EXPECT_EQ(world.GetUserData(second), 22u);
  EXPECT_FALSE(world.IsValid(BodyId{}));
}

TEST(BodyMotionTest, RejectsNonFiniteValuesAndKeepsTheBodyAsItWas) {
  PhysicsWorld world;
  BodyDef def;
  def.pose.position = {1, 2, 3};
  const BodyId id = world.CreateBody(def);
  const glm::vec3 nan(kNaN, 0, 0);
  const glm::vec3 inf(0, kInf, 0);
  EXPECT_FALSE(world.SetPose(id, {nan, {1, 0, 0, 0}}));
  // The position is finite here and only the rotation is bad, so both halves of the pose have to
  // be checked.
  EXPECT_FALSE(world.SetPose(id, {{0, 0, 0}, {kNaN, 0, 0, 0}}));
  EXPECT_FALSE(world.SetLinearVelocity(id, inf));
  EXPECT_FALSE(world.SetAngularVelocity(id, nan));
  EXPECT_FALSE(world.ApplyImpulse(id, nan));
  // This call has a good impulse with a bad point, and ApplyForceAt below has a bad force with a
  // good point, so both arguments are covered.
  EXPECT_FALSE(world.ApplyImpulseAt(id, {0, 1, 0}, inf));
  EXPECT_FALSE(world.ApplyForce(id, inf));
  EXPECT_FALSE(world.ApplyForceAt(id, nan, {0, 0, 0}));
  // Exact comparison is right because the world has not stepped yet: a refused call must change
  // nothing at all.
  EXPECT_EQ(world.GetPose(id).position, glm::vec3(1, 2, 3));
  EXPECT_EQ(world.GetLinearVelocity(id), glm::vec3(0.0f));
  // Stepping brings out a NaN that was stored but not visible in the getters, since it would
  // spread into the position.
  for (int i = 0; i < 10; ++i) world.Step();
  const Pose pose = world.GetPose(id);
  EXPECT_TRUE(std::isfinite(pose.position.y));
  EXPECT_LT(pose.position.y, 2.0f) << "it still falls normally";
}

TEST(BodyMotionTest, BodyWithoutGravityFloatsAndStillTakesImpulses) {
  PhysicsWorld world;
  BodyDef def;
  def.useGravity = false;
  def.pose.position = {0, 5, 0};
  const BodyId balloon = world.CreateBody(def);
  for (int i = 0; i < 120; ++i) world.Step();
  // With no gravity and nothing to touch, the body must not drift by even one bit.
  EXPECT_EQ(world.GetPose(balloon).position, glm::vec3(0, 5, 0));
  EXPECT_TRUE(world.ApplyImpulse(balloon, {0, 0, -2}));
  for (int i = 0; i < 120; ++i) world.Step();
  // The distance is impulse / mass * time, so the expected -2 depends on the default mass and step
  // length as well as on the 120 steps.
  EXPECT_NEAR(world.GetPose(balloon).position.z, -2.0f, 0.05f);
  EXPECT_NEAR(world.GetPose(balloon).position.y, 5.0f, 1e-4f);
}

TEST(BodyEnableTest, DisabledBodyLeavesTheWorldAndComesBackWithItsSettings) {
  PhysicsWorld world;
  AddFlatGround(world);
  BodyDef def;
  // The default box is 1 m high, so a centre at 0.5 puts it exactly on the ground.
  def.pose.position = {0, 0.5f, 0};
  def.userData = 5;
  const BodyId box = world.CreateBody(def);
  world.SetEnabled(box, false);
  EXPECT_FALSE(world.IsEnabled(box));
  EXPECT_FALSE(world.ApplyImpulse(box, {0, 10, 0}));
  // The ray runs from y = 5 to the end point y = -1. With the box disabled it passes through the
  // box's place and may only report the ground.
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}).body == box) << "queries do not see it";
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(world.GetPose(box).position, glm::vec3(0, 0.5f, 0)) << "not simulated while disabled";

  world.SetEnabled(box, true);
  EXPECT_EQ(world.GetUserData(box), 5u);
  EXPECT_EQ(world.Raycast({0, 5, 0}, {0, -1, 0}).body, box);
  for (int i = 0; i < 120; ++i) world.Step();
  EXPECT_NEAR(world.GetPose(box).position.y, 0.5f, 0.05f) << "rests on the ground again";
}

TEST(FreezeTest, FrozenCarHoldsItsExactPoseAgainstEverythingAndReleaseMovesOn) {
  // The start is 3 m up and tilted 0.3 rad about a diagonal axis, so the freeze has to hold a
  // rotation as well as a height.
  DrivingRig rig({{0, 3, 0}, glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 1, 0)))});
  AddFlatGround(rig.world);
  rig.Run(0.3f);  // falling and tumbling a little
  const BodyId body = rig.car->Body();
  rig.world.SetFrozen(body, true);
  EXPECT_TRUE(rig.world.IsFrozen(body));
  // Read after SetFrozen, so this is the pose the freeze itself must keep.
  const Pose held = rig.car->GetPose();
  rig.car->SetInput({1, 0, 0.7f, false});
  for (int i = 0; i < 240; ++i) {
    EXPECT_FALSE(rig.world.ApplyImpulse(body, {2000, 5000, 0}));
    EXPECT_FALSE(rig.world.ApplyForceAt(body, {0, 0, 9000}, held.position + glm::vec3(1, 0, 0)));
    EXPECT_FALSE(rig.world.SetLinearVelocity(body, {0, 0, -10}));
    rig.Step();
    const Pose now = rig.car->GetPose();
    // ASSERT stops at the first wrong step, where EXPECT could print the same failure hundreds of
    // times. The comparison is exact, so slow creep fails too.
    ASSERT_EQ(now.position, held.position) << "step " << i;
    ASSERT_EQ(now.rotation, held.rotation) << "step " << i;
    ASSERT_EQ(rig.world.GetLinearVelocity(body), glm::vec3(0.0f)) << "step " << i;
    ASSERT_EQ(rig.world.GetAngularVelocity(body), glm::vec3(0.0f)) << "step " << i;
  }

  rig.world.SetFrozen(body, false);
  // Throttle and steering are cleared so that gravity alone acts on the released car.
  rig.car->SetInput({});
  rig.Step();
  EXPECT_LT(rig.car->GetPose().position.y, held.position.y) << "falls on from the held pose";
  // After 0.3 s of falling the car had reached about 2.9 m/s. Had the freeze kept that speed, a
  // step of 1/120 s would move it over 2 cm, beyond this limit.
  EXPECT_NEAR(glm::length(rig.car->GetPose().position - held.position), 0.0f, 0.01f) << "starting at rest";
  rig.Run(3.0f);
  EXPECT_NEAR(rig.car->GetPose().position.y, kRideHeight, 0.1f) << "lands on its wheels";
}

TEST(FreezeTest, FrozenBodyIsAnImmovableObstacle) {
  PhysicsWorld world;
  AddFlatGround(world);
  BodyDef def;
  // The box hangs in the air with its underside at 1.5, so nothing but the freeze holds it up.
  def.pose.position = {0, 2, 0};
  const BodyId frozen = world.CreateBody(def);
  world.SetFrozen(frozen, true);
  def.pose.position = {0, 4, 0};
  def.mass = 50.0f;
  const BodyId falling = world.CreateBody(def);
  for (int i = 0; i < 240; ++i) world.Step();
  EXPECT_EQ(world.GetPose(frozen).position, glm::vec3(0, 2, 0));
  // The frozen box's top is at 2 + 0.5 = 2.5, and half of the falling box on top of that gives
  // 3.0.
  EXPECT_NEAR(world.GetPose(falling).position.y, 3.0f, 0.05f) << "rests on top of the frozen box";
}

}  // namespace
}  // namespace ds::test
