// The walker's capsule: walking, steps, slopes, walls, speed and triggers.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/capsule_mover.h"
#include "test_scenes.h"

namespace ds::test {
namespace {

// Walks a CapsuleMover through small static scenes and checks where its feet end up. Each table
// row adds its obstacles to flat ground, holds one velocity for a given time and then runs its own
// check on the mover. WalkTest calls Move and then world.Step once per frame, and the trigger test
// keeps the same order while gathering events. The last two tests cover refused input and the
// events a walker causes.
constexpr float kFrame = 1.0f / 60.0f;

// A positive tilt turns the box about x and lifts its -Z end. The function returns void because
// ASSERT_FALSE needs that; a failure leaves only this helper and the caller carries on.
void AddBox(PhysicsWorld& world, glm::vec3 centre, glm::vec3 half, float tiltDegrees = 0.0f) {
  BodyDef def;
  def.type = BodyType::Static;
  def.shape.halfExtents = half;
  def.pose = {centre, glm::angleAxis(glm::radians(tiltDegrees), glm::vec3(1, 0, 0))};
  def.layer = CollisionLayer::Static;
  ASSERT_FALSE(world.CreateBody(def).IsNull());
}

// A ramp rising towards -Z from z = -1, `degrees` steep, 6 m long.
void AddRamp(PhysicsWorld& world, float degrees) {
  const float a = glm::radians(degrees);
  const float half = 3.0f;
  // Centre the top face's midpoint so that its near edge sits at (z = -1, y = 0).
  const glm::vec3 up(0, std::cos(a), std::sin(a));
  const glm::vec3 along(0, std::sin(a), -std::cos(a));
  // Start at the near edge, go half the length up the slope, then half the thickness down into the
  // box. At 20 degrees the centre is about (0, 0.56, -3.99), and the far edge of the top is 6 *
  // sin 20 = 2.05 m high.
  AddBox(world, glm::vec3(0, 0, -1) + along * half - up * 0.5f, {3, 0.5f, half}, degrees);
}

struct WalkCase {
  std::string name;
  void (*build)(PhysicsWorld&);
  glm::vec3 feet;      // where it starts
  glm::vec3 velocity;  // walking velocity, held
  float seconds;
  // Length of one Move in seconds. The number of moves is seconds / frame, so a long frame means
  // few, large moves.
  float frame;
  void (*expect)(const CapsuleMover&);
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// Starts 5 cm above the ground, so the capsule does not begin in contact and has to settle first.
const glm::vec3 kOnGround{0, 0.05f, 0};

const std::vector<WalkCase> kWalks = {
    {"WalksOnFlatGround",
     [](PhysicsWorld&) {},
     kOnGround,
     {0, 0, -2},
     2.0f,
     kFrame,
     [](const CapsuleMover& m) {
       // 2 m/s for 2 s is 4 m, and forward is -Z.
       EXPECT_NEAR(m.Feet().z, -4.0f, 0.1f);
       EXPECT_NEAR(m.Feet().y, 0.0f, 0.03f);
       EXPECT_NEAR(m.Feet().x, 0.0f, 1e-3f);
       EXPECT_TRUE(m.IsGrounded());
     }},
    {"ClimbsAStep",
     [](PhysicsWorld& w) {
       // The top is at 0.25 and the block spans z = -1 to -5, so a 4 m walk ends while still on
       // it.
       AddBox(w, {0, 0.125f, -3}, {3, 0.125f, 2});
     },
     kOnGround,
     {0, 0, -2},
     2.0f,
     kFrame,
     [](const CapsuleMover& m) {
       EXPECT_LT(m.Feet().z, -3.0f);
       EXPECT_NEAR(m.Feet().y, 0.25f, 0.03f);
       EXPECT_TRUE(m.IsGrounded());
     }},
    {"StopsAtAStepTallerThanItsStepHeight",
     [](PhysicsWorld& w) {
       // Same footprint as the step above, but the top is at 0.6.
       AddBox(w, {0, 0.3f, -3}, {3, 0.3f, 2});
     },
     kOnGround,
     {0, 0, -2},
     2.0f,
     kFrame,
     [](const CapsuleMover& m) {
       // The front face is at z = -1 and the capsule's radius is 0.3, so the centre stops near
       // -0.7; 0.05 is tolerance.
       EXPECT_GT(m.Feet().z, -1.0f + 0.3f - 0.05f);
       EXPECT_NEAR(m.Feet().y, 0.0f, 0.03f);
     }},
    {"StepsDownAStepStayingGrounded",
     [](PhysicsWorld& w) {
       // The walker starts on this block, whose edge is at z = -1. A 3 m walk takes it over the
       // edge and down 0.25.
       AddBox(w, {0, 0.125f, 0}, {3, 0.125f, 1});
     },
     {0, 0.3f, 0},
     {0, 0, -2},
     1.5f,
     kFrame,
     [](const CapsuleMover& m) {
       EXPECT_LT(m.Feet().z, -2.0f);
       EXPECT_NEAR(m.Feet().y, 0.0f, 0.03f);
       EXPECT_TRUE(m.IsGrounded());
     }},
    {"StopsAtAWall",
     [](PhysicsWorld& w) {
       // The near face is at -2 + 0.1 = -1.9, so the centre should come to rest about 0.3 before
       // it, at -1.6.
       AddBox(w, {0, 1.5f, -2}, {3, 1.5f, 0.1f});
     },
     kOnGround,
     {0, 0, -3},
     2.0f,
     kFrame,
     [](const CapsuleMover& m) {
       EXPECT_GT(m.Feet().z, -1.9f + 0.3f - 0.05f);
       EXPECT_LT(m.Feet().z, -1.9f + 0.3f + 0.05f) << "walked up to it";
     }},
    {"SlidesAlongAWallItMeetsAtAnAngle",
     [](PhysicsWorld& w) {
       AddBox(w, {0, 1.5f, -2}, {10, 1.5f, 0.1f});
     },
     kOnGround,
     {2, 0, -2},
     2.0f,
     kFrame,
     [](const CapsuleMover& m) {
       EXPECT_GT(m.Feet().z, -1.9f + 0.3f - 0.05f);
       // Free movement would give 2 m/s * 2 s = 4 m sideways, so at most half a metre may be lost
       // to the wall.
       EXPECT_GT(m.Feet().x, 3.5f) << "kept its sideways motion";
     }},
    {"DoesNotTunnelThroughAThinWallAtHighSpeed",
     [](PhysicsWorld& w) {
       // The wall is 0.1 m thick and each of the three moves asks for 30 m. Testing only the end
       // position of a move would miss it.
       AddBox(w, {0, 1.5f, -5}, {3, 1.5f, 0.05f});
     },
     kOnGround,
     {0, 0, -300},
     0.3f,
     0.1f,
     [](const CapsuleMover& m) { EXPECT_GT(m.Feet().z, -5.0f + 0.05f + 0.3f - 0.05f); }},
    {"WalksUpAGentleRamp",
     [](PhysicsWorld& w) { AddRamp(w, 20.0f); },
     kOnGround,
     {0, 0, -2},
     3.0f,
     kFrame,
     [](const CapsuleMover& m) {
       // About 5 m of the 6 m walk lie on the ramp, which at 20 degrees gains some 1.7 m, so 1 m
       // leaves a margin.
       EXPECT_GT(m.Feet().y, 1.0f);
       EXPECT_TRUE(m.IsGrounded());
     }},
    {"CannotClimbASlopeSteeperThanItsLimit",
     [](PhysicsWorld& w) { AddRamp(w, 60.0f); },
     kOnGround,
     {0, 0, -2},
     3.0f,
     kFrame,
     [](const CapsuleMover& m) { EXPECT_LT(m.Feet().y, 0.4f); }},
    {"FallsAndLands",
     [](PhysicsWorld&) {},
     {0, 3, 0},
     {0, 0, 0},
     2.0f,
     kFrame,
     [](const CapsuleMover& m) {
       EXPECT_NEAR(m.Feet().y, 0.0f, 0.03f);
       EXPECT_TRUE(m.IsGrounded());
     }},
};

class WalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkTest, Moves) {
  const WalkCase& c = GetParam();
  PhysicsWorld world;
  AddFlatGround(world);
  c.build(world);
  CapsuleMoverDef def;
  def.feet = c.feet;
  std::string error;
  auto mover = CapsuleMover::Create(world, def, &error);
  ASSERT_NE(mover, nullptr) << error;
  // Adding 0.5 rounds to the nearest count; without it a quotient just below 120 would be cut to
  // 119.
  for (int i = 0, n = static_cast<int>(c.seconds / c.frame + 0.5f); i < n; ++i) {
    mover->Move(c.velocity, c.frame);
    world.Step();
  }
  c.expect(*mover);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkTest, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(CapsuleMoverTest, RejectsBadDefinitionsAndInputs) {
  PhysicsWorld world;
  CapsuleMoverDef def;
  def.height = 0.4f;  // shorter than two radii
  std::string error;
  EXPECT_EQ(CapsuleMover::Create(world, def, &error), nullptr);
  EXPECT_NE(error.find("height"), std::string::npos) << error;

  AddFlatGround(world);
  auto mover = CapsuleMover::Create(world, CapsuleMoverDef{});
  ASSERT_NE(mover, nullptr);
  // The world is not stepped between here and the comparison, so any difference comes from one of
  // the three bad moves: NaN velocity, negative time or infinite time.
  const glm::vec3 before = mover->Feet();
  mover->Move({std::nanf(""), 0, 0}, kFrame);
  mover->Move({1, 0, 0}, -1.0f);
  mover->Move({1, 0, 0}, std::numeric_limits<float>::infinity());
  EXPECT_EQ(mover->Feet(), before);
}

TEST(CapsuleMoverTest, TriggersSeeTheWalker) {
  PhysicsWorld world;
  AddFlatGround(world);
  TriggerDef zone;
  // The zone spans z = -2.5 to -3.5. At 2 m/s, 180 frames cover about 6 m, enough to enter and
  // leave it.
  zone.shape.halfExtents = {2, 2, 0.5f};
  zone.pose.position = {0, 1, -3};
  const BodyId trigger = world.CreateTrigger(zone);
  auto mover = CapsuleMover::Create(world, CapsuleMoverDef{});
  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> all;
  for (int i = 0; i < 180; ++i) {
    mover->Move({0, 0, -2}, kFrame);
    world.Step();
    world.DrainTriggerEvents(events);
    all.insert(all.end(), events.begin(), events.end());
  }
  // ASSERT guards the front() and back() calls below, which are undefined on an empty vector.
  // Events between the first and last are not checked.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all.front().phase, TriggerPhase::Enter);
  EXPECT_EQ(all.front().other, mover->Body());
  EXPECT_EQ(all.front().trigger, trigger);
  EXPECT_EQ(all.back().phase, TriggerPhase::Exit);
  EXPECT_LT(mover->Feet().z, -5.0f) << "the trigger did not block it";
}

}  // namespace
}  // namespace ds::test
