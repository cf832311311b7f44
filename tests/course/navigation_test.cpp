// Pause and resume, and the ways out of a course: home, restart and the next level.
#include "course_session.h"

#include "game/course/game_manager.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds::test {
namespace {

// Leaves and re-enters running courses by button, key and direct call, and checks clocks, car,
// camera and active scene along the way. A loading cover comes up at once and the change behind it
// follows about two seconds later, so waits of 1.9 and 2.1 seconds fall on either side of it.
// Where a new scene is expected, WaitForNewScene has to run before that scene is read.
class NavigationTest : public CourseTest {
 protected:
  // The load lands, then the new scene runs its first frame.
  void WaitForNewScene() {
    LandBackgroundLoad();
    Ok("frames 1");
  }
};

TEST_F(NavigationTest, PauseHoldsTheClocksAndTheCarAndTheKeysWork) {
  {
    SCOPED_TRACE("PauseHoldsBothClocksAndTheCarUntilResume");
    StartCourse(3, 10);
    // The two values add up to the course's full 120 seconds, as they would in normal play.
    Ok("set GameManager.timeRemaining 73.4");
    Ok("set GameManager.elapsedTime 46.6");
    Ok("frames 1");
    // Read back after the frame, which has already moved both clocks; comparing with 73.4 and 46.6
    // would be off by that step.
    const float remaining = Get("GameManager.timeRemaining").get<float>();
    const float elapsed = Get("GameManager.elapsedTime").get<float>();
    Ok("press /Canvas/Hud/Pause");
    Rigidbody* body = GameManager::instance->vehicleBody.get();
    EXPECT_TRUE(body->isFrozen()) << "the car stops at once";
    EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
    Ok("wait 1.9");
    EXPECT_FALSE(Shown("/Canvas/PausePanel"));
    // The display drops the fraction: a little under 73.4 seconds is one minute and 13 seconds.
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "1:13");
    Ok("wait 0.2");
    EXPECT_TRUE(Shown("/Canvas/PausePanel"));
    EXPECT_FALSE(Shown("/Canvas/LoadingPanel"));
    Ok("wait 30");
    EXPECT_FLOAT_EQ(Get("GameManager.timeRemaining").get<float>(), remaining);
    EXPECT_FLOAT_EQ(Get("GameManager.elapsedTime").get<float>(), elapsed);
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "1:13");
    Ok("press /Canvas/PausePanel/Card/Resume");
    EXPECT_FALSE(body->isFrozen());
    EXPECT_FALSE(Shown("/Canvas/PausePanel"));
    Ok("frames 1");
    const float dt = world().time().deltaTime;
    // One frame after the resume the countdown has lost one step while the elapsed clock has
    // gained two, so the two clocks need different expectations.
    EXPECT_NEAR(Get("GameManager.timeRemaining").get<float>(), remaining - dt, 1e-3f);
    EXPECT_NEAR(Get("GameManager.elapsedTime").get<float>(), elapsed + 2 * dt, 1e-3f);
  }
  {
    SCOPED_TRACE("EscapePausesAndResumesAndEnterTakesTheShownPanelsMainAction");
    StartCourse(1, 4);
    // The key goes down, a frame sees it, and it is released again, so that a later press counts
    // as a new one.
    Ok("input key Return down");
    Ok("frames 1");
    Ok("input key Return up");
    EXPECT_FALSE(Shown("/Canvas/CityInstructions")) << "Enter starts the course";
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
    Ok("input key Escape down");
    Ok("frames 1");
    Ok("input key Escape up");
    EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
    Ok("wait 2.1");
    ASSERT_TRUE(Shown("/Canvas/PausePanel"));
    Ok("input key Escape down");
    Ok("frames 1");
    Ok("input key Escape up");
    EXPECT_FALSE(Shown("/Canvas/PausePanel"));
    EXPECT_EQ(Get("GameManager.timerGoing"), true);
  }
}

TEST_F(NavigationTest, TheElapsedClockNeverRunsTwiceAsFastAndRestartStartsAfresh) {
  {
    SCOPED_TRACE("TheElapsedClockNeverRunsTwiceAsFast");
    StartCourse(1, 5);
    Ok("press /Canvas/Hud/Pause");  // during the start instructions
    Ok("wait 2.1");
    Ok("press /Canvas/PausePanel/Card/Resume");
    EXPECT_EQ(Get("GameManager.timerGoing"), true) << "resume starts both clocks, also in the briefing";
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
    Ok("wait 1");
    CloseStartPage(1, 5);  // starts the clock again
    Ok("wait 10");
    const float elapsed = Get("GameManager.elapsedTime").get<float>();
    // Eleven seconds pass after the resume, but closing the start page starts the clock over, so
    // only the last 10 count. Two clocks running together would show about 20.
    EXPECT_NEAR(elapsed, 10.0f, 0.05f) << "the time shown is the time driven";
    Ok("call GameManager.GameComplete");
    // Compares minutes and seconds only and leaves out whatever the text shows after them.
    EXPECT_EQ(TextAt("/Canvas/CompletePanel/Card/Time/Value").substr(0, 5), "00:10");
  }
  {
    SCOPED_TRACE("RestartAfterAUsedContinueOffersItAgain");
    StartCourse(3, 11);
    Ok("set GameManager.timeRemaining 0.05");
    Ok("wait 0.2");
    // Uses up the one offer, so that only a real restart can bring it back.
    Ok("call GameManager.ContinueGameByWatchingAd");
    Ok("call GameManager.GameFailed");
    Ok("wait 2.1");
    ASSERT_TRUE(Shown("/Canvas/FailedPanel"));
    Ok("press /Canvas/FailedPanel/Card/Restart");
    Ok("wait 1.9");
    EXPECT_EQ(Get("GameManager.showOnce"), true) << "still the old course behind the cover";
    // This makes 2.2 seconds since the press, just past the change, so the flags read next are
    // those of the new course.
    Ok("wait 0.3");
    EXPECT_EQ(Get("GameManager.showOnce"), false);
    EXPECT_EQ(Get("GameManager.once"), true);
    EXPECT_EQ(Get("GameManager.levelNo"), 11);
    Ok("set GameManager.timeRemaining 0.05");
    Ok("wait 0.2");
    EXPECT_TRUE(Shown("/Canvas/ContinuePanel"));
  }
}

TEST_F(NavigationTest, NextGoesOnInTheChapterAndBackToTheMenuAfterItsLastLevel) {
  struct Case {
    int modeNo, levelNo;
    int scene;  // where Next leads
  };
  // Levels count from 0, so 24 is the last of chapter one's 25 and 19 the last of chapter three's
  // 20; both lead to the menu. Levels 23 and 13 still have a successor.
  for (const Case& c : {Case{1, 23, 2}, Case{1, 24, 1}, Case{3, 19, 1}, Case{2, 13, 2}}) {
    SCOPED_TRACE(std::to_string(c.modeNo) + "/" + std::to_string(c.levelNo));
    StartCourse(c.modeNo, c.levelNo);
    Ok("call GameManager.GameComplete");
    Ok("wait 2.1");
    Ok("press /Canvas/CompletePanel/Card/Next");
    EXPECT_FALSE(Shown("/Canvas/CompletePanel"));
    EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
    // The number goes up even after the last level, for example from 24 to 25, and the scene check
    // below shows where that leads.
    EXPECT_EQ(SharedMenuFields(world()).levelNo, c.levelNo + 1);
    WaitForNewScene();
    EXPECT_EQ(world().activeSceneIndex(), c.scene);
    if (c.scene == 2) {
      EXPECT_EQ(Get("GameManager.levelNo"), c.levelNo + 1);
      // Two names are enough because the rows that lead on are from chapters one and two; a
      // chapter three row with scene 2 would need its own.
      const char* chapter = c.modeNo == 1 ? "ChapterOne" : "ChapterTwo";
      EXPECT_TRUE(Shown("/" + std::string(chapter) + "/Level" + std::to_string(c.levelNo + 1)));
    }
  }
}

TEST_F(NavigationTest, LeavingResetsTheCameraAndHomeLoadsTheMenu) {
  {
    SCOPED_TRACE("TheCameraIsBackInItsFirstViewBeforeTheCourseIsLeft");
    for (const char* way : {"Home", "Restart", "Next"}) {
      SCOPED_TRACE(way);
      StartCourse(3, 12);
      Ok("call GameManager.GameComplete");
      Ok("wait 2.1");
      Ok("call DrivingCamera.ChangeView");
      Ok("call DrivingCamera.ChangeView");
      // If the view were still the first one, the reset check below would pass without proving
      // anything.
      ASSERT_NE(Get("DrivingCamera.viewCounter"), 0);
      Ok("press /Canvas/CompletePanel/Card/" + std::string(way));
      // Checked before the load lands, while the old camera still exists; the new scene's camera
      // would say nothing about the reset.
      EXPECT_EQ(Get("DrivingCamera.viewCounter"), 0);
      EXPECT_EQ(Get("GameManager.canmHandle"), true);
      WaitForNewScene();
    }
  }
  {
    SCOPED_TRACE("HomeReleasesTheCarAndLoadsTheMenuInTheBackground");
    StartCourse(3, 13);
    Ok("press /Canvas/Hud/Pause");
    Ok("wait 2.1");
    LogTexts();
    Ok("press /Canvas/PausePanel/Card/Home");
    EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
    // The pause froze the car, and Home must release it at once, while the old scene is still
    // there to be read.
    EXPECT_FALSE(GameManager::instance->vehicleBody->isFrozen());
    WaitForNewScene();
    EXPECT_EQ(world().activeSceneIndex(), 1);
    EXPECT_EQ(GameManager::instance.get(), nullptr) << "the course controller is gone with its scene";
  }
}

}  // namespace
}  // namespace ds::test
