// The quiz scene played through the console: question order, answer checking, results, unlocking and the way out.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "game/state/progress.h"
#include "quiz_session.h"

namespace ds::test {
namespace {

using nlohmann::json;

std::string Key(const std::string& text, const std::string& sprite) { return text + " [" + sprite + "]"; }

// Plays the whole active quiz, answering wrong at the positions in `wrongAt` (0-based answer number).
void PlayQuiz(QuizSession& q, const std::set<int>& wrongAt = {}) {
  q.Ok("press " + std::string(kStartButton));
  // Read from totalQuestions because the list itself shrinks to nothing as the quiz is played.
  const int total = q.Ok("get QuizManager.totalQuestions")["value"];
  // Positions follow the order in which questions are asked, which is random: 4 in wrongAt means
  // the fifth question asked, not a particular one.
  for (int i = 0; i < total; ++i) q.Answer(!wrongAt.contains(i));
}

TEST(QuizPlay, EveryQuestionOfQuizOneIsAskedOnceInSeededRandomOrder) {
  QuizSession q;
  std::vector<std::vector<std::string>> orders;
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Seeded before the quiz scene loads, so the question order depends on the seed and not on the
    // draws of the round before.
    q.world().random().Seed(seed);
    q.StartQuiz(9);
    // A question is known by its text and its picture ("What does this sign mean?" comes with several signs).
    std::map<std::string, json> byKey;
    const json list = q.Ok("get QuizManager.QnA1")["value"];
    for (const json& question : list) byKey[Key(question["QuestionStr"], question["QuestionImg"])] = question;
    // Questions with the same key would overwrite each other in the map, so a size of ten also
    // proves the keys are unique.
    ASSERT_EQ(byKey.size(), 10u) << "Quiz 1 has ten different questions";

    q.Ok("press " + std::string(kStartButton));
    EXPECT_TRUE(q.Visible(kQuizPanel));
    EXPECT_FALSE(q.Visible(kIntroPanel));
    std::vector<std::string> shown;
    int right = 0;
    for (int i = 0; i < 10; ++i) {
      const std::string key = Key(q.TextAt(kQuestion), q.Ok("obj " + std::string(kPicture))["value"]["sprite"]);
      ASSERT_TRUE(byKey.contains(key)) << "not a question of Quiz 1: " << key;
      const json& question = byKey[key];
      EXPECT_EQ(q.TextAt(kCounter), "Question " + std::to_string(i + 1) + " of 10");
      for (int b = 0; b < kAnswerButtons; ++b)
        EXPECT_EQ(q.TextAt(OptionPath(b) + "/Label"), question["Answers"][b]) << key << ", button " << b;
      EXPECT_EQ(q.CorrectOption() + 1, question["CorrectAnswers"]) << key;
      shown.push_back(key);
      // Varies the wrong answers by seed. 7 leaves 1 when divided by 3, so seed 1 is wrong at i =
      // 2, 5 and 8 (score 7), seed 2 at 1, 4 and 7 (score 7), seed 3 at 0, 3, 6 and 9 (score 6).
      const bool answerRight = (i * 7 + seed) % 3 != 0;
      right += answerRight;
      q.Answer(answerRight);
    }
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 10u) << "a question came twice";
    EXPECT_TRUE(q.Visible(kGameOverPanel));
    EXPECT_FALSE(q.Visible(kQuizPanel));
    EXPECT_EQ(q.TextAt(kRightCount), std::to_string(right));
    EXPECT_EQ(q.TextAt(kWrongCount), std::to_string(10 - right));
    EXPECT_EQ(q.TextAt(kScore), std::to_string(right) + "/10");
    EXPECT_EQ(q.Ok("get QuizManager.scoreCount")["value"], right);
    orders.push_back(shown);
  }
  // Fails only when all three orders are equal; two seeds may agree by chance.
  EXPECT_TRUE(orders[0] != orders[1] || orders[1] != orders[2]) << "three seeds gave the same order";
}

TEST(QuizPlay, AnswersWriteOneLogLineEachAndTheEndWritesOutOfQuestion) {
  QuizSession q;
  q.StartQuiz(9);
  q.Ok("press " + std::string(kStartButton));
  // Reading the log empties it, so this call drops the lines from before the first answer.
  q.TakeLogCount("");
  int correct = 0, wrong = 0, outOfQuestion = 0;
  for (int i = 0; i < 10; ++i) {
    const int right = q.CorrectOption();
    // Odd i presses the right button and even i the one two further on, wrapping round (3 goes to
    // 1), which gives five of each in ten.
    q.Ok("press " + OptionPath(i % 2 ? right : (right + 2) % kAnswerButtons));
    // One read serves all three counters: calling TakeLogCount for each text would lose the lines
    // at the first call.
    const json lines = q.Ok("log")["lines"];
    for (const json& line : lines) {
      correct += line["text"] == "Correct";
      wrong += line["text"] == "Wrong";
      outOfQuestion += line["text"] == "Out Of Question";
    }
  }
  EXPECT_EQ(correct, 5);
  EXPECT_EQ(wrong, 5);
  EXPECT_EQ(outOfQuestion, 1);
}

TEST(QuizPlay, ResultUnlocksChapterOneOnlyWhenEveryAnswerIsRight) {
  struct Case {
    const char* what;
    int levelNo;
    int counterBefore;
    std::set<int> wrongAt;
    int counterAfter;
  };
  // The counter moves up by one only when all answers are right and it equals the level being
  // played: 9 at level 9 becomes 10, while 12 on a replay stays. Level 39 is the exception and
  // stays at 39.
  const Case cases[] = {
      {"all right at the counter", 9, 9, {}, 10},
      {"all right, replayed later", 9, 12, {}, 12},
      {"one wrong", 9, 9, {4}, 9},
      {"last answer wrong", 19, 19, {9}, 19},
      {"Quiz 2 all right", 19, 19, {}, 20},
      {"Quiz 3 all right", 29, 29, {}, 30},
      {"grand test at the quiz's limit", 39, 39, {}, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuizSession q;
    q.StartQuiz(c.levelNo, c.counterBefore);
    PlayQuiz(q, c.wrongAt);
    const bool allRight = c.wrongAt.empty();
    EXPECT_TRUE(q.Visible(kGameOverPanel));
    EXPECT_EQ(q.Ok("pref get ChapterOneLevelUnlock")["value"], c.counterAfter);
    // The next button depends on the answers alone and shows even where the counter did not move,
    // as in the replay and the grand test.
    EXPECT_EQ(q.Visible(kNextButton), allRight);
    EXPECT_EQ(q.Visible(kPassed), allRight);
    EXPECT_EQ(q.Visible(kFailed), !allRight);
    EXPECT_TRUE(q.Visible(kRestartButton));
    EXPECT_TRUE(q.Visible(kHomeButton));
  }
}

TEST(QuizPlay, NextLevelGoesOnToTheNextCourseOfChapterOneOrBackToTheMenu) {
  struct Case {
    int levelNo;
    int scene;
    int levelNoAfter;
  };
  // 29: chapter one has levels 0..24, so there is no course 30 to go to. One session: the course is parsed once.
  QuizSession q;
  for (const Case& c : {Case{9, 2, 10}, Case{19, 2, 20}, Case{29, 1, 29}, Case{39, 1, 39}}) {
    SCOPED_TRACE("levelNo " + std::to_string(c.levelNo));
    // The session's store outlives each round, so the counter is set again for every case.
    q.StartQuiz(c.levelNo, c.levelNo);
    PlayQuiz(q);
    q.Ok("press " + std::string(kNextButton));
    // The level number changes with the press, before the load has finished.
    EXPECT_EQ(SharedMenuFields(q.world()).levelNo, c.levelNoAfter);
    EXPECT_TRUE(q.Visible(kLoadingPanel));
    EXPECT_FALSE(q.Visible(kGameOverPanel));
    EXPECT_EQ(q.SceneAfterLoad(), c.scene);
  }
}

TEST(QuizPlay, NextLevelWithoutACourseToFollowGoesToTheMenu) {
  // Levels without a quiz reach NextLevel only through the console; their next level must still exist.
  struct Case {
    int levelNo;
    int scene;
    int levelNoAfter;
  };
  QuizSession q;
  // 23 is the last level with a successor and moves on to 24. For 24, -7 and 1000 the level number
  // stays as it was and the menu loads.
  for (const Case& c : {Case{5, 2, 6}, Case{23, 2, 24}, Case{24, 1, 24}, Case{-7, 1, -7}, Case{1000, 1, 1000}}) {
    SCOPED_TRACE("levelNo " + std::to_string(c.levelNo));
    q.StartQuiz(c.levelNo);
    q.Ok("call QuizManager.NextLevel");
    EXPECT_EQ(SharedMenuFields(q.world()).levelNo, c.levelNoAfter);
    EXPECT_EQ(q.SceneAfterLoad(), c.scene);
  }
}

TEST(QuizPlay, CorrectAnswersMarksExactlyItsButton) {
  for (int correct = 1; correct <= kAnswerButtons; ++correct) {
    SCOPED_TRACE("CorrectAnswers " + std::to_string(correct));
    QuizSession q;
    // LoadQuiz instead of StartQuiz: the list must be replaced before the manager's first frame,
    // which the frames command below runs.
    q.LoadQuiz(9);
    q.Ok(R"(set QuizManager.QnA1 [{"QuestionStr": "Pick", "QuestionImg": "sign_stop", "Answers": ["a", "b", "c", "d"],)"
         R"( "CorrectAnswers": )" +
         std::to_string(correct) + "}]");
    q.Ok("frames 1");
    q.Ok("press " + std::string(kStartButton));
    for (int b = 0; b < kAnswerButtons; ++b) {
      EXPECT_EQ(q.Ok("get " + OptionPath(b) + ":Answers.isCorrect")["value"], b + 1 == correct) << "button " << b;
      // The answers are a to d in order, so button 2 must read c; buttons keep the order of the
      // list.
      EXPECT_EQ(q.TextAt(OptionPath(b) + "/Label"), std::string(1, static_cast<char>('a' + b)));
    }
    q.Ok("press " + OptionPath(correct - 1));
    EXPECT_EQ(q.TextAt(kScore), "1/1");
  }
}

TEST(QuizPlay, AQuestionWithFewerAnswersThanButtonsHidesTheSpareButtons) {
  // Content is checked at load; this guards lists changed at run time.
  QuizSession q;
  q.LoadQuiz(9);
  q.Ok(R"(set QuizManager.QnA1 [{"QuestionStr": "Two", "QuestionImg": "sign_stop", "Answers": ["yes", "no"],)"
       R"( "CorrectAnswers": 2}, {"QuestionStr": "Four", "QuestionImg": "sign_slow",)"
       R"( "Answers": ["a", "b", "c", "d"], "CorrectAnswers": 1}])");
  q.Ok("frames 1");
  q.Ok("press " + std::string(kStartButton));
  // The order is random, so the test looks which question came first and accepts either.
  const bool twoFirst = q.TextAt(kQuestion) == "Two";
  auto expectButtons = [&](int shown) {
    for (int b = 0; b < kAnswerButtons; ++b) EXPECT_EQ(q.Visible(OptionPath(b)), b < shown) << "button " << b;
  };
  expectButtons(twoFirst ? 2 : 4);
  q.Answer(true);
  // Whichever came first, the number of buttons changes here, so spare buttons must go after four
  // answers and come back after two.
  expectButtons(twoFirst ? 4 : 2);
  q.Answer(true);
  EXPECT_EQ(q.TextAt(kScore), "2/2");
}

TEST(QuizPlay, RestartBringsBackTheFullListAndAScoreOfZeroAfterTwoSeconds) {
  QuizSession q;
  q.StartQuiz(9, 3);
  // Two wrong out of ten gives the score of 8 that is checked below while the cover is up.
  PlayQuiz(q, {0, 1});
  // Asked questions leave the list, so a finished quiz has none; the reload must bring back all
  // ten.
  ASSERT_EQ(q.Ok("get QuizManager.QnA1")["value"].size(), 0u);
  q.Ok("press " + std::string(kRestartButton));
  EXPECT_TRUE(q.Visible(kLoadingPanel));
  EXPECT_FALSE(q.Visible(kGameOverPanel));
  // 1.9 and then 0.2 seconds bracket the 2 second delay: the old score is still there at 1.9, and
  // at 2.1 the scene has been loaded afresh.
  q.Ok("wait 1.9");
  EXPECT_TRUE(q.Visible(kLoadingPanel)) << "the cover stays for 2 seconds";
  EXPECT_EQ(q.Ok("get QuizManager.scoreCount")["value"], 8);
  q.Ok("wait 0.2");
  EXPECT_EQ(q.world().activeSceneIndex(), 3);
  EXPECT_EQ(q.Ok("get QuizManager.QnA1")["value"].size(), 10u);
  EXPECT_EQ(q.Ok("get QuizManager.scoreCount")["value"], 0);
  EXPECT_EQ(q.Ok("get QuizManager.totalQuestions")["value"], 10);
  EXPECT_TRUE(q.Visible(kIntroPanel));
  EXPECT_FALSE(q.Visible(kLoadingPanel));
  // The level lives in the shared menu fields, so it outlasts the reload and the same quiz comes
  // up again.
  EXPECT_EQ(SharedMenuFields(q.world()).levelNo, 9);
}

TEST(QuizPlay, AnEmptyListGoesStraightToAResultOfZeroOutOfZero) {
  QuizSession q;
  // The counter equals the level, so an unlock is possible and shows as 10.
  q.LoadQuiz(9, 9);
  q.Ok("set QuizManager.QnA1 []");
  q.Ok("frames 1");
  q.Ok("press " + std::string(kStartButton));
  EXPECT_EQ(q.TakeLogCount("Out Of Question"), 1);
  EXPECT_TRUE(q.Visible(kGameOverPanel));
  EXPECT_EQ(q.TextAt(kScore), "0/0");
  EXPECT_EQ(q.TextAt(kRightCount), "0");
  EXPECT_EQ(q.TextAt(kWrongCount), "0");
  EXPECT_TRUE(q.Visible(kNextButton));
  EXPECT_EQ(q.Ok("pref get ChapterOneLevelUnlock")["value"], 10) << "0 of 0 counts as every answer right";
  // With no question on screen, a stray answer counts nothing.
  q.Ok("call QuizManager.AnsweredQuestionCorrectly");
  q.Ok("call QuizManager.WronAnswered");
  EXPECT_EQ(q.Ok("get QuizManager.scoreCount")["value"], 0);
  EXPECT_EQ(q.TextAt(kScore), "0/0");
}

TEST(QuizPlay, TheLevelNumberChoosesTitleAndQuestionCount) {
  struct Case {
    int levelNo;
    const char* title;
    int total;
  };
  // Level 5 has no quiz and stands for the default: a general title and no questions. The totals
  // are exact, so adding a question to a quiz file means changing them here.
  for (const Case& c : {Case{9, "Quiz 1", 10}, Case{19, "Quiz 2", 10}, Case{29, "Quiz 3", 12},
                        Case{39, "E-Licance (Grand Test)", 24}, Case{5, "Traffic Quiz", 0}}) {
    SCOPED_TRACE("levelNo " + std::to_string(c.levelNo));
    QuizSession q;
    q.StartQuiz(c.levelNo);
    EXPECT_EQ(q.TextAt(kTitle), c.title);
    EXPECT_EQ(q.Ok("get QuizManager.totalQuestions")["value"], c.total);
    EXPECT_TRUE(q.Visible(kIntroPanel));
    for (const char* hidden : {kQuizPanel, kGameOverPanel, kLoadingPanel}) EXPECT_FALSE(q.Visible(hidden)) << hidden;
  }
}

TEST(QuizPlay, ALevelWithoutAQuizOnlySwitchesToTheQuizPanel) {
  QuizSession q;
  q.StartQuiz(5);
  // Taken before the press to show later that pressing an option on a level without questions
  // leaves the label as it was.
  const std::string shown = q.TextAt(OptionPath(0) + "/Label");
  q.Ok("press " + std::string(kStartButton));
  EXPECT_TRUE(q.Visible(kQuizPanel));
  EXPECT_EQ(q.TextAt(kQuestion), "");
  q.Ok("press " + OptionPath(0));
  EXPECT_TRUE(q.Visible(kQuizPanel));
  EXPECT_EQ(q.TextAt(OptionPath(0) + "/Label"), shown);
  EXPECT_EQ(q.Ok("get QuizManager.scoreCount")["value"], 0);
}

TEST(QuizPlay, HomeShowsTheCoverAndLoadsTheMenuInTheBackground) {
  enum class From { Intro, Question, Result };
  struct Case {
    From from;
    const char* button;
  };
  // One way out from each panel: the intro, a question on screen and the result.
  for (const Case& c : {Case{From::Intro, "/Canvas/IntroPanel/HomeButton"},
                        Case{From::Question, "/Canvas/QuizPanel/ExitButton"}, Case{From::Result, kHomeButton}}) {
    SCOPED_TRACE(c.button);
    QuizSession q;
    q.StartQuiz(9);
    if (c.from == From::Question) q.Ok("press " + std::string(kStartButton));
    if (c.from == From::Result) PlayQuiz(q);
    q.Ok("press " + std::string(c.button));
    EXPECT_TRUE(q.Visible(kLoadingPanel));
    EXPECT_TRUE(q.world().loading());
    EXPECT_EQ(q.world().activeSceneIndex(), 3) << "the quiz stays while the menu loads";
    EXPECT_EQ(q.SceneAfterLoad(), 1);
  }
}

// After each answer the player sees whether it was right, and the right answer beside the answered question's
// picture; the result panel then lists exactly the questions missed, in the order they were asked, each with its
// right answer (as a line of its own: with a capital).
TEST(QuizPlay, EachAnswerIsToldAndTheResultReviewsExactlyTheQuestionsMissed) {
  QuizSession q;
  q.StartQuiz(9);
  q.Ok("press " + std::string(kStartButton));
  // Returns a copy, since the answer of Ok is gone when the lambda returns.
  auto sprite = [&](const std::string& path) { return q.Ok("obj " + path)["value"]["sprite"]; };
  std::vector<std::string> missed;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    // Right at 0, 3, 6 and 9, so six questions are missed.
    const bool right = i % 3 == 0;
    std::string answer = q.TextAt(OptionPath(q.CorrectOption()) + "/Label");
    // The cast is needed because toupper is undefined for negative char values. answer[0] exists
    // because loading refuses empty answers.
    answer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    // Read before answering, because the press moves the panel on to the next question.
    const nlohmann::json picture = sprite("/Canvas/QuizPanel/Picture/QuestionImage");
    if (!right) missed.push_back(answer);
    q.Answer(right);
    if (i == 9) break;  // the last answer goes straight to the result
    EXPECT_TRUE(q.Visible("/Canvas/QuizPanel/Feedback"));
    EXPECT_EQ(sprite("/Canvas/QuizPanel/Feedback/Picture"), picture) << "the feedback shows the answered question";
    const std::string told = q.TextAt("/Canvas/QuizPanel/Feedback/Text");
    if (right) {
      EXPECT_NE(told.find("Correct"), std::string::npos) << told;
    } else {
      EXPECT_NE(told.find(answer), std::string::npos) << "the right answer is shown: " << told;
    }
  }
  ASSERT_TRUE(q.Visible("/Canvas/GameOverPanel"));
  EXPECT_EQ(q.TextAt("/Canvas/GameOverPanel/Review/Title"), "Questions missed: " + std::to_string(missed.size()));
  // Goes past the missed questions on purpose: rows 0 to 5 must show, rows 6 to 9 must be hidden.
  for (size_t row = 0; row < 10; ++row) {
    const std::string path = "/Canvas/GameOverPanel/Review/Row" + std::to_string(row);
    ASSERT_EQ(q.Visible(path), row < missed.size()) << path;
    if (row < missed.size()) {
      EXPECT_EQ(q.TextAt(path + "/Answer"), missed[row]) << path;
    }
  }
}

}  // namespace
}  // namespace ds::test
