#pragma once
// The component on each answer button: knows whether the button carries the right answer of the question on screen.
#include "platform/core/component.h"

namespace ds {

class QuizManager;

class Answers : public Component {
  DS_COMPONENT(Answers)
 public:
  bool isCorrect = false;
  Ref<QuizManager> quizManager;

  // The player picked this answer: counted as right or wrong, then the quiz moves on. No mark is shown.
  void Answer();
};

}  // namespace ds
