/*
 * Opens the quiz panel and starts the chosen quiz. Opening the panel sets each card's look from
 * the stored unlock counter, and choosing a card tests that counter again. The choice travels to
 * the next scene through the shared menu fields, which are written before the delayed scene load.
 * Both public steps need a live MenuManager, whose panels they switch.
 */
#include "game/menu/quiz_menu.h"

#include "game/audio/audio_manager.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_marks.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {
constexpr int kQuizScene = 3;
}

DS_DEFINE_RECORD(QuizCard)
void QuizCard::Describe(ClassBuilder<QuizCard>& c) {
  c.Field("levelNo", &QuizCard::levelNo)
      .Field("opensAt", &QuizCard::opensAt)
      .Field("button", &QuizCard::button)
      .Field("lockedLook", &QuizCard::lockedLook);
}

DS_DEFINE_COMPONENT(QuizMenu)
void QuizMenu::Describe(ClassBuilder<QuizMenu>& c) {
  c.Field("quizCards", &QuizMenu::quizCards)
      .Field("coverSeconds", &QuizMenu::coverSeconds)
      .Method("OpenQuizPanel", &QuizMenu::OpenQuizPanel)
      .Method("ChooseQuiz", &QuizMenu::ChooseQuiz)
      .Handler("LoadQuizHandle", &QuizMenu::LoadQuizHandle);
}

// The mark itself is enough: a card with opensAt 9 is closed at 8 and open at 9.
bool QuizMenu::IsOpen(const QuizCard& card) const {
  return Prefs(*this).GetInt(keys::kChapterOneLevelUnlock) >= card.opensAt;
}

void QuizMenu::OpenQuizPanel() {
  MenuManager* menu = MenuManager::instance.get();
  if (!menu) return;
  for (const QuizCard& card : quizCards) {
    const bool open = IsOpen(card);
    if (Button* button = card.button.get()) button->interactable = open;
    card.lockedLook.SetActive(!open);
  }
  menu->HideAllMainPanel();
  menu->quizPanel.SetActive(true);
}

void QuizMenu::ChooseQuiz(int card) {
  MenuManager* menu = MenuManager::instance.get();
  const QuizCard* chosen = At(quizCards, card);
  if (!menu || !chosen) {
    LogError("quiz menu: no quiz card " + std::to_string(card) + " (" + std::to_string(quizCards.size()) + ")");
    return;
  }
  // A closed card is ignored here too, so the rule does not rest on the button being disabled.
  if (!IsOpen(*chosen)) return;
  MenuSharedFields& shared = SharedMenuFields(world());
  shared.modeNo = 1;
  shared.levelNo = chosen->levelNo;
  PlaySound(world(), "click");
  menu->HideAllMainPanel();
  menu->loadingPanel.SetActive(true);
  // The handler is found by this string, which must match the name registered in Describe.
  Invoke("LoadQuizHandle", coverSeconds);
}

void QuizMenu::LoadQuizHandle() { world().LoadScene(kQuizScene); }

}  // namespace ds
