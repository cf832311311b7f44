#pragma once
// A real game session on a fresh store, driven through the console the way a player would, with the quiz scene's
// object paths and a few helpers for answering questions.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/host/session.h"

namespace ds::test {

inline constexpr const char* kStartButton = "/Canvas/IntroPanel/StartButton";
inline constexpr const char* kQuestion = "/Canvas/QuizPanel/Question";
inline constexpr const char* kCounter = "/Canvas/QuizPanel/Counter";
inline constexpr const char* kPicture = "/Canvas/QuizPanel/Picture/QuestionImage";
inline constexpr const char* kIntroPanel = "/Canvas/IntroPanel";
inline constexpr const char* kQuizPanel = "/Canvas/QuizPanel";
inline constexpr const char* kGameOverPanel = "/Canvas/GameOverPanel";
inline constexpr const char* kLoadingPanel = "/Canvas/LoadingPanel";
inline constexpr const char* kNextButton = "/Canvas/GameOverPanel/Buttons/NextButton";
inline constexpr const char* kRestartButton = "/Canvas/GameOverPanel/Buttons/RestartButton";
inline constexpr const char* kHomeButton = "/Canvas/GameOverPanel/Buttons/HomeButton";
inline constexpr const char* kScore = "/Canvas/GameOverPanel/Score";
inline constexpr const char* kRightCount = "/Canvas/GameOverPanel/Stats/RightCard/Count";
inline constexpr const char* kWrongCount = "/Canvas/GameOverPanel/Stats/WrongCard/Count";
inline constexpr const char* kPassed = "/Canvas/GameOverPanel/PassedHeadline";
inline constexpr const char* kFailed = "/Canvas/GameOverPanel/FailedHeadline";
inline constexpr const char* kTitle = "/Canvas/Header/Title";
inline constexpr int kAnswerButtons = 4;
std::string OptionPath(int i);

class QuizSession {
 public:
  // A session on a store of its own (removed again at the end), sitting in scene 0.
  QuizSession();
  ~QuizSession();

  GameSession& session() { return *session_; }
  // Runs a console line that must succeed and returns its answer.
  nlohmann::json Ok(const std::string& line);
  // Loads the quiz scene at once with `levelNo` chosen and "ChapterOneLevelUnlock" at `counter` (when >= 0). The
  // quiz manager starts on the next frame, so fields can still be set before `frames 1`.
  void LoadQuiz(int levelNo, int counter = -1);
  // Loads the quiz scene and runs its first frame.
  void StartQuiz(int levelNo, int counter = -1);

  std::string TextAt(const std::string& path);
  bool Visible(const std::string& path);
  // The answer button that carries the right answer, or -1 when none does.
  int CorrectOption();
  // Presses the right answer button, or a wrong one.
  void Answer(bool right);
  // Log lines since the last call that read exactly `text`.
  int TakeLogCount(const std::string& text);
  // Runs the frames a scene load takes (one at once, kClockedLoadSeconds in the background); the active scene after.
  int SceneAfterLoad();

 private:
  std::filesystem::path dir_;
  std::unique_ptr<GameSession> session_;
};

}  // namespace ds::test
