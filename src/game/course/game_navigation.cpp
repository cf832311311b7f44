// Pause, resume and the ways out of a course: home, restart, next level.
#include "game/audio/audio_manager.h"
#include "game/course/game_manager.h"
#include "game/state/ad_requests.h"
#include "game/state/progress.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {

namespace {
constexpr int kMenuScene = 1;
}

void GameManager::GamePause() {
  timerGoing = false;
  // Must come before loadingPanel is shown, because it hides that panel too.
  HideAllPanels();
  timeStartedInGamePlay = false;
  FreezeCar();
  loadingPanel.SetActive(true);
  // After two seconds PauseHandle swaps the loading cover for the pause panel.
  Invoke("PauseHandle", 2.0f);
  RequestAds(world()).ShowInterstitialAd();
}

void GameManager::PauseHandle() {
  HideAllPanels();
  gamePausePanel.SetActive(true);
  RequestAds(world()).ShowRectangleBannerAd();
}

void GameManager::Resume() {
  PlaySound(world(), "BackButtonClick");
  ReleaseCar();
  timerGoing = true;
  // GamePause cleared timerGoing, so it is set again before the clock task is started, the same
  // order as in LevelOnStart. elapsedTime is not reset, so the clock's time carries over the
  // pause.
  UpdateTimer();
  timeStartedInGamePlay = true;
  HideAllPanels();
  RequestAds(world()).HideRectangleBannerAd();
}

void GameManager::Home() {
  PlaySound(world(), "BackButtonClick");
  CamHandle();
  loadingPanel.SetActive(true);
  ReleaseCar();
  HomeHandle();
  RequestAds(world()).HideRectangleBannerAd();
}

void GameManager::HomeHandle() { StartTask(LoadInBackground(kMenuScene)); }

void GameManager::Restart() {
  PlaySound(world(), "BackButtonClick");
  CamHandle();
  loadingPanel.SetActive(true);
  Invoke("RestartHandle", 2.0f);
  RequestAds(world()).HideRectangleBannerAd();
}

void GameManager::RestartHandle() { world().LoadScene(world().activeSceneIndex()); }

void GameManager::Next() {
  PlaySound(world(), "BackButtonClick");
  CamHandle();
  gameCompletePanel.SetActive(false);
  LevelHandleHelper();
  RequestAds(world()).HideRectangleBannerAd();
}

void GameManager::LevelHandleHelper() {
  MenuSharedFields& shared = SharedMenuFields(world());
  // Saturating keeps the largest int where a plain + 1 would overflow, which is undefined for
  // signed values. The new number goes into the shared fields because the reloaded scene's Start
  // reads it from there.
  shared.levelNo = SaturatingAdd(shared.levelNo, 1);
  levelNo = shared.levelNo;
  loadingPanel.SetActive(true);
  const Chapter* chapter = FindChapter(shared.modeNo);
  if (!chapter) {
    // No chapter to go on in: the menu is the only sound place to go.
    LogError("course: no chapter " + std::to_string(shared.modeNo) + " to go on in; back to the menu");
    world().LoadScene(kMenuScene);
    return;
  }
  // With a levelCount of 10, finishing level 8 gives 9 and reloads the course; finishing level 9
  // gives 10 and leads to the menu.
  if (levelNo < chapter->levelCount) {
    LevelHandler();
  } else {
    loadingPanel.SetActive(true);
    world().LoadScene(kMenuScene);
  }
}

void GameManager::LevelHandler() { StartTask(LoadInBackground(world().activeSceneIndex())); }

Task GameManager::LoadInBackground(int sceneIndex) {
  // Checks once per frame, and the task's own shared_ptr keeps the load object alive between
  // checks.
  std::shared_ptr<AsyncLoad> load = world().LoadSceneAsync(sceneIndex);
  while (!load->isDone()) co_await NextFrame{};
}

}  // namespace ds
