/*
 * Runs a quiz from the intro panel to the result panel. The shared level number picks a row of
 * kQuizzes and through it one of four question lists, which doubles as the record of what is still
 * to be asked. A button press enters at AnswerOption, which notes a miss and shows feedback before
 * handing over to the button's Answers component; the two answered methods erase the question and
 * draw the next. An empty list leads to GameOver, which works from scoreCount, totalQuestions and
 * missed_. Start has to run while the list is still full, because it takes the total from it.
 */
#include "game/quiz/quiz_manager.h"

#include <string>
#include <string_view>

#include "game/audio/audio_manager.h"
#include "game/quiz/answers.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_theme.h"
#include "platform/ui/widgets.h"

namespace ds {

namespace {

constexpr int kMenuScene = 1;
constexpr int kCourseScene = 2;
constexpr int kQuizUnlockLimit = 39;  // the quiz's own limit on chapter one's counter
constexpr float kRestartDelay = 2.0f;
constexpr std::string_view kClickSound = "BackButtonClick";

// Ties a level number to its title and list. The pointer to member lets the rest of the code reach
// the right list as this->*quiz->list, without a switch over the four fields.
struct Quiz {
  int levelNo;
  std::string_view title;
  std::vector<QuestionAnswer> QuizManager::*list;
};
constexpr Quiz kQuizzes[] = {
    {9, "Quiz 1", &QuizManager::QnA1},
    {19, "Quiz 2", &QuizManager::QnA2},
    {29, "Quiz 3", &QuizManager::QnA3},
    {39, "E-Licance (Grand Test)", &QuizManager::QnA4},
};

// The result points into the constant table, so it stays valid; a level number without a row gives
// nullptr, which callers treat as "no quiz here".
const Quiz* FindQuiz(int levelNo) {
  for (const Quiz& q : kQuizzes)
    if (q.levelNo == levelNo) return &q;
  return nullptr;
}

// A label the scene does not supply is skipped, so callers need no check of their own.
void SetText(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}

// The question's right answer as a line of its own (some answers finish the question's sentence, so they start in
// lower case); empty when the question names no answer it has.
std::string RightAnswer(const QuestionAnswer& q) {
  // CorrectAnswers counts from 1: a value of 2 gives index 1, while 0 gives -1 and so an empty
  // result.
  const int correct = q.CorrectAnswers - 1;
  if (correct < 0 || correct >= static_cast<int>(q.Answers.size())) return {};
  std::string answer = q.Answers[correct];
  // Only the plain letters a to z are raised; an answer that starts with a digit or an accented
  // letter stays as it is.
  if (!answer.empty() && answer[0] >= 'a' && answer[0] <= 'z') answer[0] = static_cast<char>(answer[0] - 'a' + 'A');
  return answer;
}

}  // namespace

DS_DEFINE_COMPONENT(QuizManager)
void QuizManager::Describe(ClassBuilder<QuizManager>& c) {
  // These names are looked up as text: the question generator finds QnA1 to QnA4 through
  // FindField, and Restart passes "RestartHandle" to Invoke. Renaming one means changing its users
  // too.
  c.Field("QnA1", &QuizManager::QnA1)
      .Field("QnA2", &QuizManager::QnA2)
      .Field("QnA3", &QuizManager::QnA3)
      .Field("QnA4", &QuizManager::QnA4)
      .Field("options", &QuizManager::options)
      .Field("currentQuestion", &QuizManager::currentQuestion)
      .Field("questionImg", &QuizManager::questionImg)
      .Field("questionText", &QuizManager::questionText)
      .Field("IntroPanel", &QuizManager::IntroPanel)
      .Field("QuizPanel", &QuizManager::QuizPanel)
      .Field("GameOverPanel", &QuizManager::GameOverPanel)
      .Field("loadingPanel", &QuizManager::loadingPanel)
      .Field("NextButton", &QuizManager::NextButton)
      .Field("correctAnswersCountText", &QuizManager::correctAnswersCountText)
      .Field("wrongAnswersCountText", &QuizManager::wrongAnswersCountText)
      .Field("ScoreText", &QuizManager::ScoreText)
      .Field("QuizTitle", &QuizManager::QuizTitle)
      .Field("totalQuestions", &QuizManager::totalQuestions)
      .Field("scoreCount", &QuizManager::scoreCount)
      .Field("questionNumberText", &QuizManager::questionNumberText)
      .Field("passedHeadline", &QuizManager::passedHeadline)
      .Field("failedHeadline", &QuizManager::failedHeadline)
      .Field("answerFeedback", &QuizManager::answerFeedback)
      .Field("answerFeedbackText", &QuizManager::answerFeedbackText)
      .Field("answerFeedbackPicture", &QuizManager::answerFeedbackPicture)
      .Field("reviewTitle", &QuizManager::reviewTitle)
      .Field("reviewRows", &QuizManager::reviewRows)
      .Method("TapToStartQuiz", &QuizManager::TapToStartQuiz)
      .Method("AnsweredQuestionCorrectly", &QuizManager::AnsweredQuestionCorrectly)
      .Method("WronAnswered", &QuizManager::WronAnswered)
      .Method("GameOver", &QuizManager::GameOver)
      .Method("NextLevel", &QuizManager::NextLevel)
      .Method("Home", &QuizManager::Home)
      .Method("Restart", &QuizManager::Restart)
      .Method("AnswerOption", &QuizManager::AnswerOption)
      .Handler("DisableAllPanel", &QuizManager::DisableAllPanel)
      .Handler("GenerateQuestion", &QuizManager::GenerateQuestion)
      .Handler("SetAnswers", &QuizManager::SetAnswers)
      .Handler("RestartHandle", &QuizManager::RestartHandle);
}

// Looked up afresh on each call, so the result follows the shared level number. Once NextLevel has
// raised that number from 9 to 10, for example, this returns nullptr and the question methods do
// nothing while the scene loads.
std::vector<QuestionAnswer>* QuizManager::ActiveList() {
  const Quiz* quiz = FindQuiz(SharedMenuFields(world()).levelNo);
  return quiz ? &(this->*quiz->list) : nullptr;
}

// This is a range check only. Since currentQuestion starts at 0, it holds for a non-empty list
// even before GenerateQuestion has drawn anything.
bool QuizManager::HasCurrentQuestion() {
  const std::vector<QuestionAnswer>* list = ActiveList();
  return list && currentQuestion >= 0 && currentQuestion < static_cast<int>(list->size());
}

void QuizManager::Start() {
  if (const Quiz* quiz = FindQuiz(SharedMenuFields(world()).levelNo)) {
    SetText(QuizTitle, std::string(quiz->title));
    // Taken once, before any answer shrinks the list; the question number and the wrong count are
    // both worked out from it.
    totalQuestions = static_cast<int>((this->*quiz->list).size());
  }
  DisableAllPanel();
  IntroPanel.SetActive(true);
}

void QuizManager::DisableAllPanel() {
  QuizPanel.SetActive(false);
  loadingPanel.SetActive(false);
  GameOverPanel.SetActive(false);
  IntroPanel.SetActive(false);
}

void QuizManager::TapToStartQuiz() {
  DisableAllPanel();
  QuizPanel.SetActive(true);
  GenerateQuestion();
}

// Draws from what is left in the list, so no question can come twice. It calls GameOver itself
// when nothing is left, which is why the answered methods need no end test.
void QuizManager::GenerateQuestion() {
  std::vector<QuestionAnswer>* list = ActiveList();
  if (!list) return;
  if (list->empty()) {
    LogInfo("Out Of Question");
    GameOver();
    return;
  }
  const int remaining = static_cast<int>(list->size());
  currentQuestion = world().random().Range(0, remaining);
  const QuestionAnswer& question = (*list)[currentQuestion];
  SetText(questionText, question.QuestionStr);
  if (Image* image = questionImg.get()) image->sprite = question.QuestionImg;
  // The number comes from the shrinking list: with 10 questions and 8 remaining, 10 - 8 + 1 shows
  // "Question 3 of 10".
  SetText(questionNumberText,
          "Question " + std::to_string(totalQuestions - remaining + 1) + " of " + std::to_string(totalQuestions));
  SetAnswers();
}

void QuizManager::SetAnswers() {
  if (!HasCurrentQuestion()) return;
  const QuestionAnswer& question = (*ActiveList())[currentQuestion];
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* button = options[i].get();
    if (!button) continue;
    Answers* answer = button->GetComponent<Answers>();
    // The same buttons serve every question, so the flag is cleared first; otherwise the last
    // question's right button would still count as right.
    if (answer) answer->isCorrect = false;
    // Content is checked at load to hold one answer per button; a button left without one is hidden, not blank.
    const bool hasAnswer = i < question.Answers.size();
    if (GameObject* label = button->GetChild(0))
      if (Text* text = label->GetComponent<Text>()) text->text = hasAnswer ? question.Answers[i] : std::string();
    button->SetActive(hasAnswer);
    // The button index counts from 0 and CorrectAnswers from 1, so CorrectAnswers 3 marks the
    // button at index 2.
    if (answer && question.CorrectAnswers == static_cast<int>(i) + 1) answer->isCorrect = true;
  }
}

void QuizManager::AnswerOption(int option) {
  if (option < 0 || option >= static_cast<int>(options.size())) return;
  GameObject* button = options[option].get();
  Answers* answer = button ? button->GetComponent<Answers>() : nullptr;
  if (!answer) return;
  // The question is copied before the answer moves the quiz on to the next one.
  const bool asked = HasCurrentQuestion();
  const QuestionAnswer question = asked ? (*ActiveList())[currentQuestion] : QuestionAnswer{};
  const bool right = answer->isCorrect;
  // The miss and the feedback come before Answer(), because answering the last question can bring
  // up GameOver, which hides the feedback banner and builds the review from missed_.
  if (asked && !right) missed_.push_back(question);
  if (asked) ShowFeedback(question, right);
  answer->Answer();
}

void QuizManager::ShowFeedback(const QuestionAnswer& question, bool right) {
  const std::string answer = RightAnswer(question);
  if (right) SetText(answerFeedbackText, "\u2713 Correct!");
  else SetText(answerFeedbackText, answer.empty() ? "\u2717 Wrong" : "\u2717 Wrong. The right answer was:\n" + answer);
  if (Image* picture = answerFeedbackPicture.get()) picture->sprite = question.QuestionImg;
  if (GameObject* banner = answerFeedback.get()) {
    if (Image* plate = banner->GetComponent<Image>()) {
      const Color standard = right ? Color{0.16f, 0.62f, 0.32f, 1.0f} : Color{0.78f, 0.2f, 0.2f, 1.0f};
      // A theme may override the plate's colour by role name; the built-in green or red is the
      // fallback with or without a theme.
      const UiTheme* theme = UiTheme::Of(world());
      plate->color = theme ? theme->RoleColor(right ? "right" : "wrong", standard) : standard;
    }
    // Shown again from the start, so its timeout counts from this answer.
    banner->SetActive(false);
    banner->SetActive(true);
  }
}

void QuizManager::ShowReview() {
  SetText(reviewTitle, missed_.empty() ? std::string("No mistakes: every answer was right!")
                                       : "Questions missed: " + std::to_string(missed_.size()));
  // Rows beyond the number of misses are hidden. With more misses than rows the extra ones get no
  // row, though the title still counts them all.
  for (size_t i = 0; i < reviewRows.size(); ++i) {
    GameObject* row = reviewRows[i].get();
    if (!row) continue;
    row->SetActive(i < missed_.size());
    if (i >= missed_.size()) continue;
    const QuestionAnswer& q = missed_[i];
    const std::string answer = RightAnswer(q);
    if (GameObject* picture = row->GetChild(0))
      if (Image* image = picture->GetComponent<Image>()) image->sprite = q.QuestionImg;
    // Shows the right answer, or the question's own text when RightAnswer finds none, so the line
    // is not left blank.
    if (GameObject* line = row->GetChild(1))
      if (Text* text = line->GetComponent<Text>()) text->text = answer.empty() ? q.QuestionStr : answer;
  }
}

void QuizManager::AnsweredQuestionCorrectly() {
  if (!HasCurrentQuestion()) return;  // no question on screen: nothing to count
  std::vector<QuestionAnswer>& list = *ActiveList();
  ++scoreCount;
  // The question must leave the list before GenerateQuestion runs, or it could be drawn again and
  // the question number would not advance.
  list.erase(list.begin() + currentQuestion);
  GenerateQuestion();
}

// Keeps no count of its own: GameOver takes the wrong answers as the total less scoreCount.
void QuizManager::WronAnswered() {
  if (!HasCurrentQuestion()) return;
  std::vector<QuestionAnswer>& list = *ActiveList();
  list.erase(list.begin() + currentQuestion);
  GenerateQuestion();
}

void QuizManager::GameOver() {
  if (!ActiveList()) return;
  DisableAllPanel();
  GameOverPanel.SetActive(true);
  SetText(correctAnswersCountText, std::to_string(scoreCount));
  // With 10 questions and 7 right this shows 3 wrong, and the score line below reads "7/10".
  SetText(wrongAnswersCountText, std::to_string(totalQuestions - scoreCount));
  SetText(ScoreText, std::to_string(scoreCount) + "/" + std::to_string(totalQuestions));
  const bool allRight = scoreCount == totalQuestions;
  if (allRight)
    ChapterUnlockStep(Prefs(*this), keys::kChapterOneLevelUnlock, kQuizUnlockLimit, SharedMenuFields(world()).levelNo);
  else NextButton.SetActive(false);
  passedHeadline.SetActive(allRight);
  failedHeadline.SetActive(!allRight);
  answerFeedback.SetActive(false);
  ShowReview();
}

void QuizManager::NextLevel() {
  PlaySound(world(), kClickSound);
  DisableAllPanel();
  loadingPanel.SetActive(true);
  MenuSharedFields& shared = SharedMenuFields(world());
  // The next level is a course of chapter one only while it lies inside the chapter; after Quiz 3 and the grand
  // test the chapter's levels are done and the player goes back to the menu.
  const bool courseFollows = shared.levelNo >= -1 && shared.levelNo < FindChapter(1)->lastLevel();
  if (!courseFollows) {
    world().LoadScene(kMenuScene);
    return;
  }
  // Raised before the load starts, so the course scene finds the new number. The lower bound of -1
  // above fits this step, which turns -1 into 0.
  ++shared.levelNo;
  StartTask(LoadSceneInBackground(kCourseScene));
}

void QuizManager::Home() {
  PlaySound(world(), kClickSound);
  DisableAllPanel();
  loadingPanel.SetActive(true);
  StartTask(LoadSceneInBackground(kMenuScene));
}

void QuizManager::Restart() {
  PlaySound(world(), kClickSound);
  DisableAllPanel();
  loadingPanel.SetActive(true);
  Invoke("RestartHandle", kRestartDelay);
}

// Reloads the whole scene instead of resetting fields, since the answered questions have been
// erased from their lists and nothing in this class puts them back.
void QuizManager::RestartHandle() { world().LoadScene(world().activeSceneIndex()); }

Task QuizManager::LoadSceneInBackground(int sceneIndex) {
  // Held by the coroutine itself, so the load handle stays alive across the frames it waits.
  const std::shared_ptr<AsyncLoad> load = world().LoadSceneAsync(sceneIndex);
  while (!load->isDone()) co_await NextFrame{};
}

}  // namespace ds
