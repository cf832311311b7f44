// The course's outcome: completion, failure, and the continue offer with its rewarded-ad grant.
#include <string>

#include "game/audio/audio_manager.h"
#include "game/course/course_events.h"
#include "game/course/course_ui.h"
#include "game/course/game_manager.h"
#include "game/state/ad_requests.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/prefs/prefs_store.h"

namespace ds {

// Ends a drive as completed or failed, with one offer to continue before a failure counts. Both
// endings stop the clock, send CourseEnded, freeze the car and show the loading panel, and two
// seconds later a delayed handler swaps in the result panel. ContinuePanelGame makes the offer
// while showOnce is false and passes to GameFailed afterwards, while ContinueGameByWatchingAd
// clears the hits, restarts the clock and releases the car.
void GameManager::GameComplete() {
  timerGoing = false;
  timeStartedInGamePlay = false;
  HideAllPanels();
  SetText(levelCompleteHits, std::to_string(collisionCount));
  world().events().Send(CourseEnded{true});
  FreezeCar();
  loadingPanel.SetActive(true);
  PrefsStore& prefs = Prefs(*this);
  const MenuSharedFields& shared = SharedMenuFields(world());
  {
    const PrefsStore::Batch payout(prefs);  // the unlock, the kept rating and the coins land together
    if (const Chapter* chapter = FindChapter(shared.modeNo)) {
      ChapterUnlockStep(prefs, chapter->counterKey, chapter->lastLevel(), shared.levelNo);
      // Ratings are kept just for level numbers inside the chapter: with a levelCount of 10, that
      // is 0 to 9.
      if (shared.levelNo >= 0 && shared.levelNo < chapter->levelCount)
        KeepBestRating(prefs, shared.modeNo, shared.levelNo, collisionCount);
    }
    // Outside the chapter check, so the coins are paid even when modeNo matches no chapter.
    AddCoins(prefs, 300);
  }
  Invoke("GameCompleteHandle", 2.0f);
  RequestAds(world()).ShowInterstitialAd();
}

void GameManager::GameCompleteHandle() {
  HideAllPanels();
  MedalManagement();
  SetStars();
  gameCompletePanel.SetActive(true);
  RequestAds(world()).ShowRectangleBannerAd();
}

void GameManager::GameFailed() {
  // The ending runs once: a second call, say from another hit during the two-second wait, skips to
  // the ad request below.
  if (once) {
    PlaySound(world(), "Game Failed");
    HideAllPanels();
    timerGoing = false;
    timeStartedInGamePlay = false;
    SetText(levelFailedHits, std::to_string(collisionCount));
    world().events().Send(CourseEnded{false});
    FreezeCar();
    loadingPanel.SetActive(true);
    Invoke("GameFailedHandle", 2.0f);
    once = false;
  }
  RequestAds(world()).ShowInterstitialAd();
}

void GameManager::GameFailedHandle() {
  HideAllPanels();
  gameFailedPanel.SetActive(true);
  RequestAds(world()).ShowRectangleBannerAd();
}

void GameManager::ContinuePanelGame() {
  // Set once the offer has been shown, so the next failure is final.
  if (showOnce) {
    GameFailed();
    return;
  }
  HideAllPanels();
  timerGoing = false;
  timeStartedInGamePlay = false;
  continuePanel.SetActive(true);
  FreezeCar();
  showOnce = true;
}

void GameManager::SkipContinue() { GameFailed(); }

void GameManager::ContinueLevel() {
  SharedMenuFields(world()).continueLevel = true;
  RequestAds(world()).ShowRewardedAd();
}

void GameManager::ContinueGameByWatchingAd() {
  world().events().Send(CourseContinued{});  // a grant from outside the course: a replay must grant it too
  HideAllPanels();
  timerGoing = true;
  timeRemaining = timeLimit;
  elapsedTime = timeLimit;
  UpdateTimer();
  collisionCount = 0;
  timeStartedInGamePlay = true;
  ReleaseCar();
}

}  // namespace ds
