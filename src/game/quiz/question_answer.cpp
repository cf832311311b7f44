/*
 * Registers the question record's fields by name with the reflection builder; each string matches
 * its member's spelling.
 */
#include "game/quiz/question_answer.h"

namespace ds {

DS_DEFINE_RECORD(QuestionAnswer)
void QuestionAnswer::Describe(ClassBuilder<QuestionAnswer>& c) {
  c.Field("QuestionStr", &QuestionAnswer::QuestionStr)
      .Field("QuestionImg", &QuestionAnswer::QuestionImg)
      .Field("Answers", &QuestionAnswer::Answers)
      .Field("CorrectAnswers", &QuestionAnswer::CorrectAnswers);
}

}  // namespace ds
