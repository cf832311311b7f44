#include "quiz_session.h"

#include <gtest/gtest.h>

#include "game/state/progress.h"

namespace ds::test {

std::string OptionPath(int i) { return "/Canvas/QuizPanel/Options/Option" + std::to_string(i); }

void QuizSession::LoadQuiz(int levelNo, int counter) {
  if (!session) return;
  if (counter >= 0) Ok("pref set ChapterOneLevelUnlock int " + std::to_string(counter));
  SharedMenuFields(world()).modeNo = 1;
  SharedMenuFields(world()).levelNo = levelNo;
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(3, error)) << error;
  Logs();
}

void QuizSession::StartQuiz(int levelNo, int counter) {
  LoadQuiz(levelNo, counter);
  Frames(1);
}

int QuizSession::CorrectOption() {
  int found = -1;
  for (int i = 0; i < kAnswerButtons; ++i)
    if (Ok("get " + OptionPath(i) + ":Answers.isCorrect")["value"] == true) {
      EXPECT_EQ(found, -1) << "two buttons carry the right answer";
      found = i;
    }
  return found;
}

void QuizSession::Answer(bool right) {
  const int correct = CorrectOption();
  ASSERT_GE(correct, 0) << "no button carries the right answer";
  Ok("press " + OptionPath(right ? correct : (correct + 1) % kAnswerButtons));
}

int QuizSession::TakeLogCount(const std::string& text) {
  int n = 0;
  for (const std::string& line : Logs()) n += line == text ? 1 : 0;
  return n;
}

int QuizSession::SceneAfterLoad() {
  Ok("wait " + std::to_string(kClockedLoadSeconds));
  return world().activeSceneIndex();
}

}  // namespace ds::test
