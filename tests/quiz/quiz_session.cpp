/*
 * Plays the quiz scene of a headless game by sending console lines and reading the JSON answers.
 * Ok carries those lines and records a test failure when one does not succeed; the helpers for
 * reading text, finding the right button and answering build on it. LoadQuiz picks the level
 * through the shared menu fields before it loads the scene, and StartQuiz adds the first frame.
 * Each session has its own store directory, so saved progress does not pass between tests.
 */
#include "quiz_session.h"

#include <unistd.h>


#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "game/state/progress.h"

namespace ds::test {

std::string OptionPath(int i) { return "/Canvas/QuizPanel/Options/Option" + std::to_string(i); }

QuizSession::QuizSession() {
  RegisterAllClasses();
  // Null outside a running test, so a session must be made inside one.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = std::filesystem::temp_directory_path() /
         ("ds-quiz-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::string error;
  session_ = CreateHeadlessGame(DS_CONTENT_DIR, dir_ / "prefs.sqlite3", error);
  if (!session_) ADD_FAILURE() << error;
}

QuizSession::~QuizSession() {
  // The game has to let go of its store before the directory is deleted.
  session_.reset();
  std::filesystem::remove_all(dir_);
}

nlohmann::json QuizSession::Ok(const std::string& line) {
  if (!session_) return nlohmann::json::object();
  // With exceptions off, unparsable text gives a discarded value, which the check below reports
  // together with the line.
  nlohmann::json j = nlohmann::json::parse(session_->console().Execute(line), nullptr, false);
  EXPECT_TRUE(!j.is_discarded() && j.value("ok", false)) << line << " -> " << j.dump();
  return j;
}

void QuizSession::LoadQuiz(int levelNo, int counter) {
  if (!session_) return;
  if (counter >= 0) Ok("pref set ChapterOneLevelUnlock int " + std::to_string(counter));
  SharedMenuFields(session_->world()).modeNo = 1;
  SharedMenuFields(session_->world()).levelNo = levelNo;
  std::string error;
  ASSERT_TRUE(session_->world().LoadSceneNow(3, error)) << error;
  TakeLogCount("");
}

void QuizSession::StartQuiz(int levelNo, int counter) {
  LoadQuiz(levelNo, counter);
  Ok("frames 1");
}

std::string QuizSession::TextAt(const std::string& path) { return Ok("obj " + path)["value"].value("text", ""); }

bool QuizSession::Visible(const std::string& path) {
  return Ok("obj " + path)["value"].value("activeInHierarchy", false);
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
  // The wrong choice is the next button round: 3 goes to 0.
  Ok("press " + OptionPath(right ? correct : (correct + 1) % kAnswerButtons));
}

int QuizSession::TakeLogCount(const std::string& text) {
  int n = 0;
  const nlohmann::json lines = Ok("log")["lines"];
  for (const nlohmann::json& line : lines)
    if (line.value("text", "") == text) ++n;
  return n;
}

int QuizSession::SceneAfterLoad() {
  Ok("wait " + std::to_string(kClockedLoadSeconds));
  return session_->world().activeSceneIndex();
}

}  // namespace ds::test
