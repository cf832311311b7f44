// The start instructions of chapters one and two: the level's own page, the clocks held until it is closed, and the
// guidance panels kept apart from it.
#include "course_session.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"

namespace ds::test {
namespace {

class StartInstructionsTest : public CourseTest {
 protected:
  // The pages of a start-instruction parent that are shown.
  std::vector<int> ShownPages(const char* parent) {
    std::vector<int> shown;
    const GameObject* pages = world().FindObject(std::string("/Canvas/") + parent);
    for (int i = 0; pages && i < pages->childCount(); ++i)
      if (pages->GetChild(i)->activeInHierarchy()) shown.push_back(i);
    return shown;
  }
  int ShownGuidancePanels() {
    const GameObject* box = world().FindObject("/Canvas/InstructionBox");
    int shown = 0;
    for (int i = 0; box && i < box->childCount(); ++i) shown += box->GetChild(i)->activeInHierarchy();
    return shown;
  }
};

TEST_F(StartInstructionsTest, OnlyTheLevelsPageIsShownAndClosingItStartsTheClocks) {
  struct Case {
    int modeNo, levelNo;
    std::vector<int> city, multiStory;  // the pages shown at course start
  };
  const Case cases[] = {
      {1, 3, {3}, {}},   {1, 24, {24}, {}}, {2, 0, {}, {0}},
      {2, 14, {}, {14}}, {3, 3, {}, {}},  // chapter three has no start instructions: no page is touched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chapter " + std::to_string(c.modeNo) + " level " + std::to_string(c.levelNo));
    StartCourse(c.modeNo, c.levelNo);
    EXPECT_EQ(ShownPages("CityInstructions"), c.city);
    EXPECT_EQ(ShownPages("MultiStoryInstructions"), c.multiStory);
    EXPECT_EQ(ShownGuidancePanels(), 0) << "a course begins with no guidance panel";
    EXPECT_EQ(world().FindObject("/Canvas/CityInstructions")->childCount(), 25);
    if (c.modeNo == 3) {
      EXPECT_EQ(Get("GameManager.timerGoing"), true) << "chapter three drives at once";
      continue;
    }

    const char* parent = c.modeNo == 1 ? "CityInstructions" : "MultiStoryInstructions";
    const std::string page = std::string("/Canvas/") + parent + "/Page" + std::to_string(c.levelNo);
    EXPECT_EQ(TextAt(page + "/Badge/Text"), "LEVEL " + std::to_string(c.levelNo + 1));
    EXPECT_FALSE(TextAt(page + "/Text").empty()) << "the page tells the level's task";
    // Hiding every guidance panel leaves the start page alone.
    Ok("call InstructionsHandle.DisableAllInstructionPanels");
    EXPECT_TRUE(Shown(page));
    Ok("wait 2");
    EXPECT_EQ(Get("GameManager.timeRemaining"), 120.0) << "no clock runs during the briefing";
    EXPECT_EQ(Get("GameManager.timerGoing"), false);

    Ok("press " + page + "/Start");
    EXPECT_FALSE(Shown(std::string("/Canvas/") + parent)) << "closing hides the chapter's whole parent";
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
    EXPECT_EQ(Get("GameManager.timerGoing"), true);
    EXPECT_LT(Get("GameManager.elapsedTime").get<double>(), 0.02) << "the elapsed time starts again from 0";
    Ok("frames 1");
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "1:59") << "the countdown starts from 2:00";
    Ok("wait 1");
    EXPECT_GT(Get("GameManager.elapsedTime").get<double>(), 0.9);
  }
}

TEST_F(StartInstructionsTest, AParentWithTooFewPagesShowsNoneAndStartsTheClocksAtOnce) {
  // The city parent replaced, before the course starts, by one with only the car park's fifteen pages.
  SharedMenuFields(world()).modeNo = 1;
  SharedMenuFields(world()).levelNo = 17;
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(2, error)) << error;
  Ok("set InstructionsHandle.CityInstructionPanelParent /Canvas/MultiStoryInstructions");
  LogTexts();
  Ok("frames 1");
  std::vector<std::string> errors;
  for (const std::string& line : LogTexts())
    if (line.find("start page") != std::string::npos) errors.push_back(line);
  EXPECT_EQ(errors.size(), 1u) << "one error line";
  EXPECT_TRUE(ShownPages("MultiStoryInstructions").empty());
  EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
  EXPECT_EQ(Get("GameManager.timerGoing"), true);
  Ok("wait 1");
  EXPECT_LT(Get("GameManager.timeRemaining").get<double>(), 119.1);
}

}  // namespace
}  // namespace ds::test
