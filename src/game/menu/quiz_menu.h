#pragma once
// The main menu's way into the traffic quiz: a panel of quiz cards, each opening once chapter one's unlock counter
// reaches its mark. A card chooses chapter one and the quiz's level number, then loads the quiz scene behind the
// menu's loading panel.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/widgets.h"

namespace ds {

struct QuizCard {
  DS_RECORD(QuizCard)
  int levelNo = 9;  // the quiz's level number: 9, 19, 29 or 39
  int opensAt = 0;  // stored "ChapterOneLevelUnlock" at which the card opens
  Ref<Button> button;
  ObjectRef lockedLook;  // shown while the card is closed; says what opens it
};

class QuizMenu : public Component {
  DS_COMPONENT(QuizMenu)
 public:
  std::vector<QuizCard> quizCards;
  float coverSeconds = 2.0f;  // the loading panel before the quiz scene

  // Shows the quiz panel (MenuManager.quizPanel) with every card opened or closed by the stored counter.
  void OpenQuizPanel();
  // Starts the quiz of card `card` when it is open.
  void ChooseQuiz(int card);
  // Delayed: loads the quiz scene.
  void LoadQuizHandle();

 private:
  bool IsOpen(const QuizCard& card) const;
};

}  // namespace ds
