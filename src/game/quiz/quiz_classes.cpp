/*
 * Makes the quiz manager, the answer component and the quiz question generator known by
 * registration; scenes using the generator need this first.
 */
#include "game/game_classes.h"
#include "game/quiz/answers.h"
#include "game/quiz/question_answer.h"
#include "game/quiz/quiz_manager.h"
#include "game/quiz/quiz_questions.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterQuizClasses() {
  RegisterClass(QuizManager::StaticClass());
  RegisterClass(Answers::StaticClass());
  RegisterQuizQuestionsGenerator();
}

}  // namespace ds
