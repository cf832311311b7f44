// Indicator zones: a reminder while the required indicator is not on, hidden once it is, and a zone spent on leaving.
// The zone is a real trigger volume and the car is moved in and out of it, so the physics step reports entry, stay
// and exit.
#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/guidance/instructions.h"
#include "game/guidance/instructions_handle.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

// Open ground on the training ground of chapter three, level 0, away from its cones.
const Vec3 kInside{-30.0f, 0.05f, 20.0f};
const Vec3 kOutside{-30.0f, 0.05f, -20.0f};
constexpr const char* kRight = "/Canvas/InstructionBox/OnRightIndicator";
constexpr const char* kLeft = "/Canvas/InstructionBox/OnLeftIndicator";

class IndicatorZonesTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    Ok("pref set Coins int 100");
    StartCourse(3, 0);
  }

  // A zone tagged `tag` around kInside, live from the next frame.
  GameObject& MakeZone(const std::string& tag) {
    GameObject& zone = world().CreateObject("Zone");
    zone.SetTag(tag);
    zone.transform().localPosition = kInside;
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {8.0f, 3.0f, 12.0f};
    box.center = {0.0f, 1.5f, 0.0f};
    zone.AddComponent<Instructions>();
    Ok("frames 1");
    return zone;
  }
  void PlaceCar(Vec3 at) {
    GameManager::instance->vehicleBody->gameObject().transform().SetPositionAndRotation(at, Quat(1, 0, 0, 0));
    Ok("frames 2");
  }
  void SetIndicators(int state) {
    Ok("call VehicleController.SetIndicatorState " + std::to_string(state));
    Ok("frames 1");
  }
  // The right indicator switched with its key, as a player does.
  void PressRightIndicatorKey() {
    Ok("input key E down");
    Ok("frames 1");
    Ok("input key E up");
    Ok("frames 1");
  }
};

TEST_F(IndicatorZonesTest, TheReminderFollowsTheRequiredIndicatorUntilTheCarLeaves) {
  constexpr int kKey = -1, kSignal = -2;
  struct Inside {
    int state;  // indicator state set inside the zone; kKey: the right indicator key, kSignal: the reminder's control
    bool reminder;
  };
  struct Case {
    const char* name;
    const char* tag;
    int atEntry;
    bool reminderAtEntry;
    std::vector<Inside> inside;
  };
  const Case cases[] = {
      {"AlreadyOn", "RightIndicator", 1, false, {{1, false}}},
      {"SwitchedOnInsideThenOffAgain",
       "RightIndicator",
       0,
       true,
       {{0, true}, {kKey, false}, {kKey, false}, {0, false}}},
      {"SwitchedOnWithTheRemindersControl", "LeftIndicator", 0, true, {{kSignal, false}, {0, false}}},
      {"LeftSwitchedOnInside", "LeftIndicator", 0, true, {{0, true}, {2, false}, {0, false}}},
      {"WrongSide", "LeftIndicator", 1, true, {{1, true}, {2, false}}},
      {"WrongSideUntilLeaving", "RightIndicator", 2, true, {{2, true}}},
      {"HazardLightsRight", "RightIndicator", 3, true, {{3, true}}},
      {"HazardLightsLeft", "LeftIndicator", 3, true, {{3, true}, {0, true}}},
      {"LeaveWithoutIndicating", "RightIndicator", 0, true, {{0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool right = std::string(c.tag) == "RightIndicator";
    const char* reminder = right ? kRight : kLeft;
    const char* other = right ? kLeft : kRight;
    PlaceCar(kOutside);
    Ok("call InstructionsHandle.DisableAllInstructionPanels");
    InstructionsHandle::instance->speedLimit.SetActive(true);  // a sign explanation already up stays up
    GameObject& zone = MakeZone(c.tag);
    SetIndicators(c.atEntry);
    const int hits = Get("GameManager.collisionCount").get<int>();

    PlaceCar(kInside);
    EXPECT_EQ(Shown(reminder), c.reminderAtEntry) << "entry";
    for (size_t i = 0; i < c.inside.size(); ++i) {
      SCOPED_TRACE("inside step " + std::to_string(i));
      if (c.inside[i].state == kKey) {
        PressRightIndicatorKey();
      } else if (c.inside[i].state == kSignal) {
        Ok(std::string("press ") + reminder + "/Signal");
        Ok("frames 1");
      } else {
        SetIndicators(c.inside[i].state);
      }
      EXPECT_EQ(Shown(reminder), c.inside[i].reminder);
      EXPECT_FALSE(Shown(other));
      EXPECT_TRUE(Shown("/Canvas/InstructionBox/SpeedLimit")) << "a reminder hides no other panel";
      EXPECT_TRUE(zone.activeSelf());
    }

    PlaceCar(kOutside);
    EXPECT_FALSE(Shown(reminder)) << "leaving hides the reminder";
    EXPECT_FALSE(zone.activeSelf()) << "a zone is spent on leaving";
    EXPECT_EQ(Get("GameManager.collisionCount"), hits);
    EXPECT_EQ(PrefInt("Coins"), 100);
    EXPECT_EQ(Get("GameManager.timerGoing"), true);
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
    EXPECT_FALSE(Shown("/Canvas/ContinuePanel"));

    // Driving back into the spent zone does nothing.
    SetIndicators(0);
    PlaceCar(kInside);
    Ok("frames 3");
    EXPECT_FALSE(Shown(reminder)) << "a spent zone reacts to nothing";
    world().Destroy(zone);
  }
}

TEST_F(IndicatorZonesTest, SignallingJustAsTheCarLeavesStillClearsTheReminder) {
  GameObject& zone = MakeZone("RightIndicator");
  PlaceCar(kInside);
  ASSERT_TRUE(Shown(kRight));
  // The indicator goes on and the car is out before the next physics step: the zone sees only the exit.
  Ok("call VehicleController.SetIndicatorState 1");
  PlaceCar(kOutside);
  EXPECT_FALSE(zone.activeSelf());
  EXPECT_FALSE(Shown(kRight)) << "a spent zone leaves no reminder behind";
}

TEST_F(IndicatorZonesTest, TheFlagRecordsTheIndicatorSeenOnAndClearsOnLeaving) {
  GameObject& zone = MakeZone("RightIndicator");
  const Instructions& check = *zone.GetComponent<Instructions>();
  EXPECT_FALSE(check.rightIndicatorOn);
  EXPECT_FALSE(check.leftIndicatorOn);
  PlaceCar(kInside);
  EXPECT_FALSE(check.rightIndicatorOn);
  SetIndicators(1);
  EXPECT_TRUE(check.rightIndicatorOn);
  SetIndicators(0);
  EXPECT_TRUE(check.rightIndicatorOn) << "seen on once is enough";
  EXPECT_FALSE(check.leftIndicatorOn) << "a right zone keeps the left flag alone";

  // Anything that is not the player's car is ignored.
  GameObject& stranger = world().CreateObject("Stranger");
  GameObject& other = world().CreateObject("Zone");
  other.SetTag("LeftIndicator");
  auto& ignoring = other.AddComponent<Instructions>();
  ignoring.OnTriggerEnter(stranger);
  ignoring.OnTriggerStay(stranger);
  EXPECT_FALSE(Shown(kLeft));
  ignoring.OnTriggerExit(stranger);
  EXPECT_TRUE(other.activeSelf());

  PlaceCar(kOutside);
  EXPECT_FALSE(zone.activeSelf());
}

}  // namespace
}  // namespace ds::test
