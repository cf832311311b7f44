// Chapter and level selection, the level start, the level skip and the quiz cards.
#include "game/menu/menu_manager.h"
#include "game/state/progress.h"
#include "game/state/reward_grant.h"
#include "menu_session.h"

namespace ds::test {
namespace {

using MenuLevels = MenuSession;

// The three arrays run in parallel and are indexed by chapter - 1, so they must keep the same
// order and length.
const char* const kLists[] = {"ChapterOne", "ChapterTwo", "ChapterThree"};
// A counter of n opens buttons 0 to n, so 24, 14 and 19 are the lowest counters that open a whole
// chapter.
const int kButtons[] = {25, 15, 20};
const char* const kCounters[] = {"ChapterOneLevelUnlock", "ChapterTwoLevelUnlock", "ChapterThreeLevelUnlock"};

// Chapters count from 1 and levels from 0, while the button objects count from 1: LevelButton(2,
// 8) gives "/Canvas/LevelPanel/ChapterTwo/Level9".
std::string LevelButton(int chapter, int level) {
  return std::string("/Canvas/LevelPanel/") + kLists[chapter - 1] + "/Level" + std::to_string(level + 1);
}

// Checks every button of `chapter`: buttons 0..playable-1 enabled, raised, plate shown; the rest locked.
void ExpectPlayable(MenuSession& s, int chapter, int playable) {
  for (int level = 0; level < kButtons[chapter - 1]; ++level) {
    SCOPED_TRACE("chapter " + std::to_string(chapter) + " level " + std::to_string(level));
    const std::string path = LevelButton(chapter, level);
    const bool open = level < playable;
    const nlohmann::json o = s.Obj(path);
    EXPECT_EQ(o["interactable"], open);
    EXPECT_EQ(o["scale"], open ? nlohmann::json({1.05f, 1.15f, 1.0f}) : nlohmann::json({1.0f, 1.0f, 1.0f}));
    // This reads the plate's own active flag, not whether it is on screen, because the check also
    // runs from the main menu, where the level panel is hidden.
    EXPECT_EQ(s.Obj(path + "/Plate")["active"], open);
  }
}

TEST_F(MenuLevels, LevelButtonsFollowTheUnlockCounters) {
  struct Case {
    int chapter, counter, playable;
  };
  // The expected count is the counter plus one, capped at the chapter's buttons: 7 gives 8, while
  // 40 in chapter two would give 41 and is held to 15.
  const Case cases[] = {
      {1, 0, 1},   {1, 7, 8},
      {1, 24, 25}, {1, 30, 25},  // the quiz's unlock can carry chapter one past its last button
      {2, 14, 15}, {2, 40, 15},
      {3, 19, 20}, {3, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " counter " + std::to_string(c.counter));
    // Each case needs an empty store, or the counter of the case before would remain. The session
    // is closed before its directory is removed, since its store lives on disk there.
    session.reset();
    std::filesystem::remove_all(dir);
    Open(DS_CONTENT_DIR);
    SetPref(kCounters[c.chapter - 1], c.counter);
    StartMenu();
    // The two chapters not under test keep a counter of 0, which opens just their first level, so
    // a counter applied to the wrong chapter is caught here.
    for (int chapter = 1; chapter <= 3; ++chapter)
      ExpectPlayable(*this, chapter, chapter == c.chapter ? c.playable : 1);
  }
}

// The cases share one session and their order matters: mode 2 must come right before mode 5, whose
// expected lists are the ones mode 2 left.
TEST_F(MenuLevels, SelectModeShowsExactlyOneChapterList) {
  StartMenu();
  Press("/Canvas/MenuPanel/Play");
  EXPECT_TRUE(Shown("/Canvas/ModesPanel"));
  EXPECT_FALSE(Shown("/Canvas/MenuPanel"));
  struct Case {
    int mode;
    bool one, two, three;
  };
  // 5 chooses no list: the lists stay as the last choice (chapter two) left them.
  for (const Case c : {Case{1, true, false, false}, Case{3, false, false, true}, Case{2, false, true, false},
                       Case{5, false, true, false}}) {
    SCOPED_TRACE(c.mode);
    Ok("call MenuManager.OpenModesPanel");
    Ok("call MenuManager.SelectMode " + std::to_string(c.mode));
    EXPECT_EQ(Get("MenuManager.modeNo"), c.mode);
    EXPECT_FALSE(Shown("/Canvas/ModesPanel"));
    EXPECT_TRUE(Shown("/Canvas/LevelPanel"));
    EXPECT_EQ(Obj("/Canvas/LevelPanel/ChapterOne")["active"], c.one);
    EXPECT_EQ(Obj("/Canvas/LevelPanel/ChapterTwo")["active"], c.two);
    EXPECT_EQ(Obj("/Canvas/LevelPanel/ChapterThree")["active"], c.three);
  }
}

TEST_F(MenuLevels, ALockedLevelCannotBePressed) {
  StartMenu();
  Press("/Canvas/MenuPanel/Play");
  Press("/Canvas/ModesPanel/Chapter1");
  // Level index 1 is the second button, the first one locked when the counter is 0.
  EXPECT_NE(Fails("press " + LevelButton(1, 1)).find("not interactable"), std::string::npos);
}

TEST_F(MenuLevels, ChooseLevelShowsTheLoadingPanelAndLoadsTheCourseEightSecondsLater) {
  Open(DS_CONTENT_DIR);
  // A counter of 5 opens indices 0 to 5, so index 3, pressed below, is open.
  SetPref("ChapterOneLevelUnlock", 5);
  StartMenu();
  Press("/Canvas/MenuPanel/Play");
  Press("/Canvas/ModesPanel/Chapter1");
  Press(LevelButton(1, 3));
  EXPECT_EQ(Get("MenuManager.levelNo"), 3);
  EXPECT_EQ(Get("MenuManager.modeNo"), 1);
  EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
  EXPECT_FALSE(Shown("/Canvas/LevelPanel"));
  // The two waits put the checks at 7.9 and 8.1 seconds, on either side of the eight-second load.
  Wait(7.9);
  EXPECT_EQ(Scene(), 1);
  EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
  Wait(0.2);
  EXPECT_EQ(Scene(), 2);
  EXPECT_EQ(Get("MenuManager.levelNo"), 3) << "the choice survives the scene change";
  EXPECT_EQ(Get("MenuManager.modeNo"), 1);
}

// The levels here are zero-based. The two "after" values are compared only when an ad is asked
// for; in the other rows they just repeat the input.
struct SkipCase {
  int mode, level, counter;
  bool asksForAd;
  int counterAfter, levelAfter;
};

TEST_F(MenuLevels, SkipLevelAsksForAnAdUnlessAtTheChaptersLastLevelAndTheRewardRunsTheUnlockStep) {
  const SkipCase cases[] = {
      {2, 6, 6, true, 7, 7},  // the next level opens and becomes the chosen level
      {1, 0, 5, true, 5, 0},  // a level below the counter unlocks nothing
      {3, 19, 19, false, 19, 19}, {1, 24, 24, false, 24, 24},
      {2, 14, 10, false, 10, 14}, {0, 3, 0, false, 0, 3},  // no chapter chosen
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    session.reset();
    std::filesystem::remove_all(dir);
    Open(DS_CONTENT_DIR);
    const Chapter* chapter = FindChapter(c.mode);
    // Mode 0 has no chapter, so the pointer is null. That row asks for no ad and leaves the loop
    // before the pointer is used again.
    if (chapter) SetPref(std::string(chapter->counterKey), c.counter);
    StartMenu();
    // The shared fields are set after the menu has started, because its start resets them.
    Ok("set MenuManager.modeNo " + std::to_string(c.mode));
    Ok("set MenuManager.levelNo " + std::to_string(c.level));
    ClearLogs();
    Ok("call MenuManager.SkipLevel");
    EXPECT_EQ(Get("MenuManager.skipLevel"), c.asksForAd);
    Wait(1.0);  // the networks answer asynchronously
    EXPECT_EQ(RewardedAsked(Logs()), c.asksForAd);
    if (!c.asksForAd) continue;
    // No ad fills in these tests, so the reward step is called directly in place of a watched ad.
    Ok("call MenuManager.SkipLevelReward");
    EXPECT_EQ(Pref(std::string(chapter->counterKey)), c.counterAfter);
    EXPECT_EQ(Get("MenuManager.levelNo"), c.levelAfter);
    // For mode 2, level 6, counter 6, the counter becomes 7 and eight buttons must be open. For
    // mode 1, level 0, counter 5, nothing moves and six stay open.
    ExpectPlayable(*this, c.mode, c.counterAfter + 1);
  }
}

TEST_F(MenuLevels, ASecondSkipInTheSameVisitOpensTheLevelAfter) {
  Open(DS_CONTENT_DIR);
  SetPref("ChapterTwoLevelUnlock", 6);
  StartMenu();
  Press("/Canvas/MenuPanel/Play");
  Press("/Canvas/ModesPanel/Chapter2");
  // The level is set through the console, because pressing its button would leave the level panel
  // for the loading panel.
  Ok("set MenuManager.levelNo 6");
  Press("/Canvas/LevelPanel/Controls/SkipLevel");
  Ok("call MenuManager.SkipLevelReward");
  // This skip works on level 7, which the first reward made the chosen level; counter and level
  // both go from 6 to 7 to 8.
  Press("/Canvas/LevelPanel/Controls/SkipLevel");
  Ok("call MenuManager.SkipLevelReward");
  EXPECT_EQ(Pref("ChapterTwoLevelUnlock"), 8);
  EXPECT_EQ(Get("MenuManager.levelNo"), 8);
  Press(LevelButton(2, 8));  // visible at once
}

// The reward can arrive after the scene has changed. It then has to work from the shared mode and
// level fields and the store alone, as there is no menu instance left.
TEST_F(MenuLevels, ASkipGrantedAfterTheMenuIsGoneRaisesTheCounterAndTouchesNoButton) {
  Open(DS_CONTENT_DIR);
  SetPref("ChapterOneLevelUnlock", 4);
  StartMenu();
  Ok("set MenuManager.modeNo 1");
  Ok("set MenuManager.levelNo 4");
  Ok("call MenuManager.SkipLevel");
  LoadScene(0);
  EXPECT_EQ(Get("MenuManager.instance"), nullptr);
  GrantSkipLevelReward(session->world());
  EXPECT_EQ(Pref("ChapterOneLevelUnlock"), 5);
  EXPECT_EQ(Get("MenuManager.levelNo"), 5);
  // The next menu shows the new button open, and starts the shared fields afresh.
  StartMenu();
  // The counter is now 5, which opens indices 0 to 5, six buttons.
  ExpectPlayable(*this, 1, 6);
  EXPECT_EQ(Get("MenuManager.skipLevel"), false);
}

TEST_F(MenuLevels, QuizCardsOpenWithChapterOneProgress) {
  struct Case {
    int counter;
    bool open[4];
  };
  // A counter of 8 is the last value with every card locked and 9 opens the first. The second is
  // open at 19 and all four at 24.
  const Case cases[] = {
      {8, {false, false, false, false}}, {9, {true, false, false, false}}, {19, {true, true, false, false}},
      {24, {true, true, true, true}},    {39, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    session.reset();
    std::filesystem::remove_all(dir);
    Open(DS_CONTENT_DIR);
    SetPref("ChapterOneLevelUnlock", c.counter);
    StartMenu();
    Press("/Canvas/MenuPanel/TrafficQuiz");
    EXPECT_TRUE(Shown("/Canvas/QuizPanel"));
    EXPECT_FALSE(Shown("/Canvas/MenuPanel"));
    for (int card = 0; card < 4; ++card) {
      const std::string path = "/Canvas/QuizPanel/Quiz" + std::to_string(card + 1);
      EXPECT_EQ(Obj(path)["interactable"], c.open[card]) << card;
      EXPECT_EQ(Shown(path + "/Locked"), !c.open[card]) << card;
    }
  }
}

TEST_F(MenuLevels, AQuizCardChoosesChapterOneAndItsLevelNumberThenLoadsTheQuizScene) {
  Open(DS_CONTENT_DIR);
  SetPref("ChapterOneLevelUnlock", 24);
  StartMenu();
  Press("/Canvas/MenuPanel/TrafficQuiz");
  Press("/Canvas/QuizPanel/Quiz4");
  EXPECT_EQ(Get("MenuManager.modeNo"), 1);
  // The quiz's level number lies past chapter one's 25 buttons, so it must not be taken as an
  // index into them.
  EXPECT_EQ(Get("MenuManager.levelNo"), 39);
  EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
  // Checks at 1.9 and 2.1 seconds bracket the quiz's two-second load, much shorter than the eight
  // seconds of a course.
  Wait(1.9);
  EXPECT_EQ(Scene(), 1);
  Wait(0.2);
  EXPECT_EQ(Scene(), 3);
  EXPECT_EQ(Get("MenuManager.levelNo"), 39);
}

}  // namespace
}  // namespace ds::test
