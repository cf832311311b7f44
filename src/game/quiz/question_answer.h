#pragma once
// One quiz question: its text, its picture, one answer text per answer button and which of them is right.
#include <string>
#include <vector>

#include "platform/core/reflection.h"

namespace ds {

struct QuestionAnswer {
  DS_RECORD(QuestionAnswer)
  std::string QuestionStr;
  SpriteRef QuestionImg;
  std::vector<std::string> Answers;  // entry i goes on answer button i
  int CorrectAnswers = 0;            // 1-based position of the right answer in Answers
};

}  // namespace ds
