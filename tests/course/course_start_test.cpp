// Starting a course: the car in use at the level's start point, only that level shown, the countdown armed.
#include "course_session.h"
#include "game/course/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class CourseStartTest : public CourseTest {};

// The car stands where the placement puts it (it may have settled a few centimetres onto its wheels).
void ExpectAt(const nlohmann::json& object, const nlohmann::json& placement) {
  // Axis 1 is the height, which gets 0.3 of slack for settling, while the other two axes get 0.05.
  // Each rotation angle may differ by one degree.
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(object["position"][a].get<float>(), placement["position"][a].get<float>(), a == 1 ? 0.3f : 0.05f);
    EXPECT_NEAR(object["rotation"][a].get<float>(), placement["rotation"][a].get<float>(), 1.0f);
  }
}

TEST_F(CourseStartTest, ChapterThreeCountsDownFromTheFirstFrame) {
  {
    SCOPED_TRACE("ChapterThreeCountsDownFromTheFirstFrame");
    StartCourse(3, 5);
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
    EXPECT_EQ(Get("GameManager.timerGoing"), true);
    // StartCourse has already run one frame, so exactly one delta is gone from the 120 seconds. It
    // is read from the world rather than assumed.
    const float dt = world().time().deltaTime;
    EXPECT_NEAR(Get("GameManager.timeRemaining").get<float>(), 120.0f - dt, 1e-4f) << "one frame off 120";
    // The text drops the fraction: just under 120 seconds is 119 whole seconds, shown as 1:59.
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "1:59");
    ExpectAt(Obj("/Cars/Car0"), Get("GameManager.ChapThreeCarPosition[5]"));
    EXPECT_TRUE(Shown("/ChapterThree/Level5"));
    // Chapter three has no start page to wait for, which is why its clock is already running.
    EXPECT_FALSE(Shown("/Canvas/CityInstructions/Page5"));
    EXPECT_FALSE(Shown("/Canvas/MultiStoryInstructions/Page5"));
  }
  {
    SCOPED_TRACE("TheCountdownTextFollowsTheClock");
    StartCourse(3, 0);
    struct Case {
      float remaining;
      const char* text;
    };
    // The cases pin the rounding and padding: 65.5 drops to 65 and gives 1:05, 9.2 gives 0:09 with
    // a leading zero, and -0.01 must not show a minus sign.
    for (const Case& c :
         {Case{120.0f, "2:00"}, Case{119.99f, "1:59"}, Case{65.5f, "1:05"}, Case{9.2f, "0:09"}, Case{-0.01f, "0:00"}}) {
      Ok("set GameManager.timeRemaining " + std::to_string(c.remaining));
      // Called directly, with no frame run in between, so the clock takes nothing off the value
      // just set.
      Ok("call GameManager.UpdateTimeTextInGamePlay");
      EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), c.text) << c.remaining;
    }
  }
  {
    SCOPED_TRACE("TheFrameThatCrossesZeroShowsNoughtAndRaisesTheOffer");
    StartCourse(3, 1);
    // Less than one frame's worth of time, so the single frame below is the one that crosses zero.
    Ok("set GameManager.timeRemaining 0.01");
    Ok("frames 1");
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "0:00");
    EXPECT_LT(Get("GameManager.timeRemaining").get<float>(), 0.0f) << "not clamped";
    EXPECT_TRUE(Shown("/Canvas/ContinuePanel"));
    EXPECT_EQ(Get("GameManager.showOnce"), true);
    // The clock is stopped in the same frame that raises the offer.
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), false);
  }
}

TEST_F(CourseStartTest, ChaptersOneAndTwoShowOnlyTheLevelAndWaitForItsStartPage) {
  {
    SCOPED_TRACE("ChapterOneLevelSevenShowsOnlyItsLevelAndWaitsForTheStartPage");
    StartCourse(1, 7);
    EXPECT_EQ(Get("GameManager.levelNo"), 7);
    // Checks all 25 levels of the chapter, so a second level left visible would fail under its own
    // index.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(Shown("/ChapterOne/Level" + std::to_string(i)), i == 7) << i;
    for (const char* other : {"/ChapterTwo/Level7", "/ChapterThree/Level7"}) EXPECT_FALSE(Shown(other));
    // Every level object holds its course logic; only the shown one has built its geometry.
    EXPECT_TRUE(Shown("/ChapterOne/Level7/Ground"));
    EXPECT_TRUE(Shown("/ChapterOne/Level7/Road0_0"));
    // FindObject also finds objects under a hidden level, as Finish shows. The null for Ground
    // therefore means it was not built, not merely that it is hidden.
    EXPECT_NE(world().FindObject("/ChapterOne/Level6/Finish"), nullptr);
    EXPECT_EQ(world().FindObject("/ChapterOne/Level6/Ground"), nullptr);
    ExpectAt(Obj("/Cars/Car0"), Get("GameManager.ChapOneCarPosition[7]"));
    EXPECT_TRUE(Shown("/Canvas/CityInstructions/Page7"));
    EXPECT_FALSE(Shown("/Canvas/CityInstructions/Page6"));
    EXPECT_EQ(TextAt("/Canvas/Hud/Hits/Value"), "0/3");
    for (const char* panel : {"/Canvas/CompletePanel", "/Canvas/FailedPanel", "/Canvas/PausePanel",
                              "/Canvas/LoadingPanel", "/Canvas/ContinuePanel"})
      EXPECT_FALSE(Shown(panel)) << panel;

    // Three seconds pass with the page open, and the remaining time must still be exactly 120.
    Ok("wait 3");
    EXPECT_EQ(Get("GameManager.timeRemaining"), 120.0);
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "2:00") << "the scene's text until the clocks start";
    CloseStartPage(1, 7);
    EXPECT_FALSE(Shown("/Canvas/CityInstructions"));
    Ok("wait 1");
    // One second after the page closes about 119 seconds are left. The text reads 1:58 as soon as
    // the value is below 119, because the fraction is dropped.
    EXPECT_LT(Get("GameManager.timeRemaining").get<float>(), 119.1f);
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "1:58");
  }
  {
    SCOPED_TRACE("ChapterTwoShowsItsOwnStartPage");
    StartCourse(2, 14);
    EXPECT_TRUE(Shown("/Canvas/MultiStoryInstructions/Page14"));
    EXPECT_FALSE(Shown("/Canvas/MultiStoryInstructions/Page13"));
    EXPECT_TRUE(Shown("/ChapterTwo/Level14"));
    EXPECT_FALSE(Shown("/Canvas/InstructionBox/DriveSafe"));
    // Hiding the guidance panels leaves the start instructions alone.
    Ok("call InstructionsHandle.DisableAllInstructionPanels");
    EXPECT_TRUE(Shown("/Canvas/MultiStoryInstructions/Page14"));
    // Level numbers count from 0 but the badge counts from 1, so level 14 reads LEVEL 15.
    EXPECT_EQ(TextAt("/Canvas/MultiStoryInstructions/Page14/Badge/Text"), "LEVEL 15");
  }
}

TEST_F(CourseStartTest, TheStoredCarIsTheOnlyOneShownAndItsBodyIsTheOneFrozen) {
  // Stored before StartCourse, because the car is chosen while the course starts.
  Ok("pref set ActiveCar int 3");
  StartCourse(1, 2);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Shown("/Cars/Car" + std::to_string(i)), i == 3) << i;
  EXPECT_EQ(Get("GameManager.vehicleBody"), "/Cars/Car3");
  // One more than the stored index: car 3 gives a counter of 4.
  EXPECT_EQ(Get("CarCustomizationCall.carCounter"), 4);
  // Looked up after StartCourse, since loading a scene replaces its objects. No later step here
  // loads another, so the pointer stays valid for both checks.
  auto* body = world().FindObject("/Cars/Car3")->GetComponent<Rigidbody>();
  CloseStartPage(1, 2);
  Ok("press /Canvas/Hud/Pause");
  EXPECT_TRUE(body->isFrozen());
  Ok("wait 2.1");
  Ok("press /Canvas/PausePanel/Card/Resume");
  // The same body that Pause froze has to be released by Resume, or the car could not drive on.
  EXPECT_FALSE(body->isFrozen());
}

}  // namespace
}  // namespace ds::test
