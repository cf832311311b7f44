// How the course feels to the player: the best rating kept per level, turn indicators that cancel themselves after
// a turn, and hits that jolt, bounce and say what they cost.
#include <cmath>

#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/course/track_triggers.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds::test {
namespace {

class FeelTest : public CourseTest {
 protected:
  VehicleController& Car() { return *VehicleController::ActivePlayer(world()); }
  float Heading() {
    const Vec3 f = Car().transform().rotation() * Vec3(0, 0, -1);
    return glm::degrees(std::atan2(-f.x, -f.z));
  }
  // Drives with `steer` held until the car has turned `degrees` (right is negative) or `seconds` have passed.
  void SteerUntilTurned(float steer, float degrees, float seconds) {
    const float start = Heading();
    Ok("input axis Horizontal " + std::to_string(steer));
    for (int frame = 0; frame < seconds * 60; ++frame) {
      Ok("frames 1");
      if (std::abs(std::remainder(Heading() - start, 360.0f)) >= degrees) break;
    }
  }
};

TEST_F(FeelTest, TheBestStarsAndMedalOfALevelAreKeptAndNeverReplacedByFewer) {
  struct Drive {
    int hits;
    int stars, medal;  // kept afterwards
  };
  // Two hits (one star, silver), then a clean drive (three, gold), then a worse one again: the best stays.
  const Drive drives[] = {{2, 1, 2}, {0, 3, 1}, {2, 3, 1}, {1, 3, 1}};
  for (const Drive& d : drives) {
    SCOPED_TRACE(std::to_string(d.hits) + " hits");
    StartCourse(1, 3);
    CloseStartPage(1, 3);
    Ok("set GameManager.collisionCount " + std::to_string(d.hits));
    Ok("call GameManager.GameComplete");
    EXPECT_EQ(PrefInt("BestStars1_3"), d.stars);
    EXPECT_EQ(PrefInt("BestMedal1_3"), d.medal);
  }
  EXPECT_EQ(Ok("pref get BestStars1_4")["type"], "missing") << "other levels keep nothing";
  EXPECT_EQ(Ok("pref get BestStars2_3")["type"], "missing");
}

TEST_F(FeelTest, AnIndicatorCancelsItselfAfterATurnButNotAfterALaneChange) {
  StartCourse(3, 0);
  // Open ground to turn on: the level's cones and barriers are taken away.
  for (Component* c : world().ComponentsOfType(HurdlesDetection::StaticClass())) c->gameObject().SetActive(false);
  Ok("input axis Vertical 0.7");
  Ok("wait 2");

  // A lane change: a little right, a little left, straight on.
  Car().ToggleRightIndicator();
  SteerUntilTurned(0.5f, 12.0f, 1.5f);
  SteerUntilTurned(-0.5f, 12.0f, 1.5f);
  Ok("input axis Horizontal 0");
  Ok("wait 1.5");
  EXPECT_EQ(Car().indicatorState(), 1) << "a lane change leaves the indicator on";
  Car().SetIndicatorState(0);

  // A right turn through 90 degrees: the indicator goes off as the steering comes back, not before.
  Ok("wait 0.5");
  Car().ToggleRightIndicator();
  SteerUntilTurned(1.0f, 45.0f, 6.0f);
  EXPECT_EQ(Car().indicatorState(), 1) << "still on in the middle of the turn";
  SteerUntilTurned(1.0f, 45.0f, 6.0f);
  EXPECT_EQ(Car().indicatorState(), 1) << "on while the wheel is still turned";
  Ok("input axis Horizontal 0");
  Ok("wait 1");
  EXPECT_EQ(Car().indicatorState(), 0) << "cancelled after the turn; turned " << Car().turnSinceIndicating()
                                       << ", speed " << Car().speedKmh() << ", steer " << Car().input().steer;

  // Hazard lights never cancel themselves.
  Car().ToggleHazardLights();
  SteerUntilTurned(1.0f, 90.0f, 8.0f);
  Ok("input axis Horizontal 0");
  Ok("wait 1");
  EXPECT_EQ(Car().indicatorState(), 3);
}

TEST_F(FeelTest, AHitBouncesTheCarBackAndTheWarningSaysWhatItCost) {
  Ok("pref set Coins int 100");
  StartCourse(1, 0);
  CloseStartPage(1, 0);
  Ok("frames 2");
  Rigidbody& body = *GameManager::instance->vehicleBody.get();
  body.SetVelocity(Vec3(0, 0, -8));  // driving north into something ahead
  Car().Recoil(Vec3(0, 0, 1));
  EXPECT_GT(body.velocity().z, 0.5f) << "knocked back, away from what it hit";
  Ok("input axis Vertical 1");
  Ok("frames 12");
  EXPECT_GT(body.velocity().z, 0.0f) << "a held throttle does not drive it straight back in";

  HitObstacle();
  Ok("frames 1");
  EXPECT_EQ(PrefInt("Coins"), 90);
  EXPECT_TRUE(Shown("/Canvas/InstructionBox/DriveSafe"));
  EXPECT_EQ(TextAt("/Canvas/InstructionBox/DriveSafe/Cost/Label"), "\u221210 coins");
  Ok("wait 4.5");
  EXPECT_FALSE(Shown("/Canvas/InstructionBox/DriveSafe")) << "the warning goes after a few seconds";
}

}  // namespace
}  // namespace ds::test
