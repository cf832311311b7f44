#pragma once
// The quiz screen: four quizzes chosen by the shared level number (9, 19, 29, 39). Every question of the chosen quiz
// is asked once in random order; the result panel shows the right and wrong counts, and a quiz with every answer
// right raises chapter one's unlock counter and offers the next level.
#include <vector>

#include "game/quiz/question_answer.h"
#include "platform/core/component.h"
#include "platform/core/task.h"

namespace ds {

class Image;
class Text;

class QuizManager : public Component {
  DS_COMPONENT(QuizManager)
 public:
  // The questions of quizzes 1 to 4; a question leaves its list once answered.
  std::vector<QuestionAnswer> QnA1, QnA2, QnA3, QnA4;
  std::vector<ObjectRef> options;  // the answer buttons: an Answers component each, the text label as child 0
  int currentQuestion = 0;         // position in the active list of the question on screen
  Ref<Image> questionImg;
  Ref<Text> questionText;
  ObjectRef IntroPanel, QuizPanel, GameOverPanel, loadingPanel;
  ObjectRef NextButton;
  Ref<Text> correctAnswersCountText, wrongAnswersCountText, ScoreText, QuizTitle;
  int scoreCount = 0;  // right answers so far
  // Screen extras: "Question 3 of 10", and the result panel's headline for a passed or a failed quiz.
  Ref<Text> questionNumberText;
  ObjectRef passedHeadline, failedHeadline;
  // Teaching: a short-lived line after each answer ("Correct!" or the right answer) beside the answered question's
  // picture, and on the result panel one row per question missed (child 0 the question's picture, child 1 its right
  // answer), in the order asked.
  ObjectRef answerFeedback;
  Ref<Text> answerFeedbackText;
  Ref<Image> answerFeedbackPicture;
  Ref<Text> reviewTitle;
  std::vector<ObjectRef> reviewRows;

  void Start() override;

  void TapToStartQuiz();
  void AnsweredQuestionCorrectly();
  void WronAnswered();
  void GameOver();
  void NextLevel();
  void Home();
  void Restart();
  // Answer button `option` (0-based) was pressed: runs its Answers.Answer. Button bindings run on a class's one live
  // instance, so the four buttons cannot bind Answers.Answer directly.
  void AnswerOption(int option);

 private:
  void DisableAllPanel();
  void GenerateQuestion();
  void SetAnswers();
  void RestartHandle();
  // The list of the quiz chosen by the current level number, or nullptr when that level has no quiz.
  std::vector<QuestionAnswer>* ActiveList();
  // True when `currentQuestion` names a question of the active list.
  bool HasCurrentQuestion();
  // Loads `sceneIndex` in the background and waits, a frame at a time, until it replaces this scene.
  Task LoadSceneInBackground(int sceneIndex);

  void ShowFeedback(const QuestionAnswer& question, bool right);
  void ShowReview();

  int totalQuestions = 0;               // questions of the chosen quiz when the screen started
  std::vector<QuestionAnswer> missed_;  // the questions answered wrong, in the order asked
};

}  // namespace ds
