/*
 * Passes a press of an answer button on to the quiz manager as right or wrong, going by the
 * button's own flag; with no manager set, the press is only logged.
 */
#include "game/quiz/answers.h"

#include "game/quiz/quiz_manager.h"
#include "platform/core/log.h"

namespace ds {

DS_DEFINE_COMPONENT(Answers)
void Answers::Describe(ClassBuilder<Answers>& c) {
  c.Field("isCorrect", &Answers::isCorrect)
      .Field("quizManager", &Answers::quizManager)
      .Method("Answer", &Answers::Answer);
}

void Answers::Answer() {
  QuizManager* manager = quizManager.get();
  if (isCorrect) {
    LogInfo("Correct");
    if (manager) manager->AnsweredQuestionCorrectly();
  } else {
    LogInfo("Wrong");
    if (manager) manager->WronAnswered();
  }
}

}  // namespace ds
