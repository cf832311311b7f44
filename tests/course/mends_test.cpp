// Bad stored values and missing scene data: the course picks a sound way on instead of reading past a list.
#include <climits>

#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/guidance/instructions_handle.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"

namespace ds::test {
namespace {

// Gives the course stored values out of range, chapters and levels that do not exist, and scenes
// with objects missing, then checks that it falls back to the first car, the menu or a held
// counter. Count tells how many log lines contain a text. A bare LogTexts call sets aside earlier
// lines, so that a count of 1 belongs to the step under test.
class MendsTest : public CourseTest {
 protected:
  int Count(const std::vector<std::string>& lines, const char* part) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
  }
};

TEST_F(MendsTest, BadStoredAndSharedValuesPickASoundWayOn) {
  {
    SCOPED_TRACE("AStoredCarOutsideTheRosterDrivesTheFirstCar");
    // The roster is Car0 to Car6, so 9 lies past its end and -1 before its start; both must lead
    // to car 0.
    for (int stored : {9, -1}) {
      SCOPED_TRACE(stored);
      Ok("pref set ActiveCar int " + std::to_string(stored));
      StartCourse(1, 0);
      EXPECT_EQ(Count(LogTexts(), "driving car 0"), 1);
      for (int i = 0; i < 7; ++i) EXPECT_EQ(Shown("/Cars/Car" + std::to_string(i)), i == 0) << i;
      EXPECT_EQ(Get("GameManager.vehicleBody"), "/Cars/Car0");
      CloseStartPage(1, 0);
      // Finishing the course shows that the fallback car serves to the end, not just at the start.
      Ok("call GameManager.GameComplete");
      Ok("wait 2.1");
      EXPECT_TRUE(Shown("/Canvas/CompletePanel"));
    }
  }
  {
    SCOPED_TRACE("ALevelTheChapterDoesNotHaveGoesBackToTheMenu");
    struct Case {
      int modeNo, levelNo;
    };
    // Levels count from 0. Chapter one has 25 and chapter two 15, so 2/15 is the first number past
    // the end, and -1 covers the other side.
    for (const Case& c : {Case{1, 40}, Case{1, 30}, Case{2, 15}, Case{3, -1}}) {
      SCOPED_TRACE(std::to_string(c.modeNo) + "/" + std::to_string(c.levelNo));
      StartCourse(c.modeNo, c.levelNo);
      EXPECT_EQ(Count(LogTexts(), "back to the menu"), 1);
      EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
      EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), false);
      Ok("frames 1");
      EXPECT_EQ(world().activeSceneIndex(), 1);
    }
  }
  {
    SCOPED_TRACE("ACourseWithNoChapterStartsNothingAndItsNextGoesToTheMenu");
    StartCourse(0, 3);
    for (const char* level : {"/ChapterOne/Level3", "/ChapterTwo/Level3", "/ChapterThree/Level3"})
      EXPECT_FALSE(Shown(level));
    // After a second the countdown still holds its full 120, so no clock is running.
    Ok("wait 1");
    EXPECT_EQ(Get("GameManager.timeRemaining"), 120.0);
    EXPECT_EQ(world().activeSceneIndex(), 2) << "the start leaves the scene as it is";
    LogTexts();
    Ok("call GameManager.Next");
    EXPECT_EQ(Count(LogTexts(), "no chapter 0"), 1);
    Ok("frames 1");
    EXPECT_EQ(world().activeSceneIndex(), 1);
  }
}

// Counters at the ends of int's range hold there instead of overflowing (the debug build stops at the first
// signed overflow): coins paid and taken, the unlock counter, the hit count and the level number.
TEST_F(MendsTest, CountersHoldAtTheEndsOfTheirRange) {
  Ok("pref set Coins int 2147483647");
  Ok("pref set ChapterThreeLevelUnlock int 2147483647");
  StartCourse(3, 0);
  // Set after the start, so the course loads the valid level 0 and only the completion step meets
  // the extreme number.
  Ok("set MenuManager.levelNo 2147483647");  // the unlock step raises a counter this level has reached
  Ok("call GameManager.GameComplete");
  EXPECT_EQ(PrefInt("Coins"), INT_MAX) << "the course's 300 on top of the most coins";
  EXPECT_EQ(PrefInt("ChapterThreeLevelUnlock"), INT_MAX);

  Ok("pref set Coins int -2147483648");
  StartCourse(3, 0);
  HitObstacle();
  EXPECT_EQ(PrefInt("Coins"), INT_MIN) << "a hit's 10 off the fewest coins";
  Ok("set GameManager.collisionCount 2147483647");
  HitObstacle();
  EXPECT_EQ(Get("GameManager.collisionCount"), INT_MAX);

  Ok("set MenuManager.levelNo 2147483647");
  Ok("call GameManager.Next");
  EXPECT_EQ(Get("MenuManager.levelNo"), INT_MAX);
  Ok("frames 1");
  EXPECT_EQ(world().activeSceneIndex(), 1) << "no such level: back to the menu";
}

TEST_F(MendsTest, MissingStartPagesPanelsOrCarNeverStopTheCourse) {
  {
    SCOPED_TRACE("AStartPageParentWithTooFewPagesStartsTheCourseAtOnce");
    SharedMenuFields(world()).modeNo = 1;
    // Level 20 exists in chapter one but lies past the fifteen pages, 0 to 14, of the parent
    // swapped in below.
    SharedMenuFields(world()).levelNo = 20;
    std::string error;
    // Loads the scene directly instead of through StartCourse, because the swap has to happen
    // between the load and the first frame.
    ASSERT_TRUE(world().LoadSceneNow(2, error)) << error;
    // Before the first frame: the chapter's parent becomes one with fifteen pages.
    Ok("set InstructionsHandle.CityInstructionPanelParent /Canvas/MultiStoryInstructions");
    LogTexts();
    Ok("frames 1");
    EXPECT_EQ(Count(LogTexts(), "no start page for level 20"), 1);
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
    EXPECT_EQ(Get("GameManager.timerGoing"), true);
    for (int i = 0; i < 15; ++i) EXPECT_FALSE(Shown("/Canvas/MultiStoryInstructions/Page" + std::to_string(i)));
  }
  {
    SCOPED_TRACE("AContinueGrantWithItsPanelsAndCarGoneIsSafe");
    StartCourse(3, 15);
    // Lets the countdown run out first, so the objects vanish while the continue offer is pending.
    Ok("set GameManager.timeRemaining 0.05");
    Ok("wait 0.2");
    world().Destroy(*world().FindObject("/Cars/Car0"));
    world().Destroy(*world().FindObject("/Canvas/ContinuePanel"));
    world().Destroy(*world().FindObject("/Canvas/LoadingPanel"));
    Ok("frames 1");
    // The controller's reference to the destroyed car reads as null instead of dangling; the
    // grant, pause and resume below must all cope with that.
    EXPECT_EQ(Get("GameManager.vehicleBody"), nullptr);
    Ok("call GameManager.ContinueGameByWatchingAd");
    Ok("call GameManager.GamePause");
    Ok("call GameManager.Resume");
    Ok("frames 2");
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);

    // With no course running there is no controller to grant to.
    Ok("call GameManager.Home");
    LandBackgroundLoad();
    // Both instances belong to the course scene, so they must read as null once Home has replaced
    // it.
    EXPECT_EQ(GameManager::instance.get(), nullptr);
    EXPECT_EQ(InstructionsHandle::instance.get(), nullptr);
  }
}

TEST_F(MendsTest, TheSharedFieldsOutliveTheMenuAndStartAfreshWithIt) {
  Ok("wait 10.1");  // the splash loads the menu
  ASSERT_EQ(world().activeSceneIndex(), 1);
  // Written while the menu is alive; the load that follows removes that menu, so the course can
  // find these values only in a record that outlives it.
  SharedMenuFields(world()).modeNo = 2;
  SharedMenuFields(world()).levelNo = 4;
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(2, error)) << error;
  Ok("frames 1");
  EXPECT_EQ(Get("GameManager.levelNo"), 4) << "read from the process-owned record, not a dead menu";
  EXPECT_TRUE(Shown("/ChapterTwo/Level4"));
  Ok("call GameManager.ContinueLevel");
  EXPECT_TRUE(SharedMenuFields(world()).continueLevel);
  Ok("call GameManager.Home");
  LandBackgroundLoad();
  Ok("frames 1");
  // The new menu also clears the chapter, which was 2 when the course was left.
  EXPECT_EQ(SharedMenuFields(world()).modeNo, 0);
  EXPECT_FALSE(SharedMenuFields(world()).continueLevel) << "a new menu drops a pending reward";
}

}  // namespace
}  // namespace ds::test
