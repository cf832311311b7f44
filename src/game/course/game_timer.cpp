// The elapsed-time clock and the rating by hits.
#include "game/course/course_ui.h"
#include "game/course/game_manager.h"
#include "game/course/time_format.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ds {

void GameManager::BeginTimer(float timeSaved) {
  timerGoing = true;
  elapsedTime = timeSaved;
  UpdateTimer();
}

void GameManager::EndTimer() { timerGoing = false; }

// Every start bumps the generation, so a task left over from an earlier start ends at its next step: two tasks
// never both advance the clock (a pause and resume during the start instructions, then closing them, would
// otherwise run it at double speed).
void GameManager::UpdateTimer() { StartTask(ElapsedClock(++clockGeneration_)); }

Task GameManager::ElapsedClock(int generation) {
  while (timerGoing && generation == clockGeneration_) {
    elapsedTime += world().time().deltaTime;
    timePlaying = ToDuration(elapsedTime);
    const std::string text = FormatElapsed(timePlaying);
    SetText(levelCompleteText, text);
    SetText(levelFailedText, text);
    co_await NextFrame{};
  }
}

void GameManager::MedalManagement() {
  GameObject* display = medal.get();
  if (!display || collisionCount < 0 || collisionCount > 3) return;
  const int shown = collisionCount <= 1 ? 0 : collisionCount - 1;  // 0-1 hits gold, 2 silver, 3 bronze
  for (int i = 0; i < 3; ++i)
    if (GameObject* child = display->GetChild(i)) child->SetActive(i == shown);
}

void GameManager::SetStars() {
  if (collisionCount < 0 || collisionCount > 2) return;  // 3 or more hits leave the stars as the scene has them
  star1.SetActive(true);
  star2.SetActive(collisionCount <= 1);
  star3.SetActive(collisionCount == 0);
}

}  // namespace ds
