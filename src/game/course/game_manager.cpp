/*
 * Sets up a course and runs its per-frame step. Start picks the car and the level from stored
 * preferences and the shared menu fields, places the car, resets the panels and the countdown, and
 * goes back to the menu if the chapter lacks the level. Update then saves the sliders, shows the
 * hits and runs the countdown until it leads to the continue offer. timeStartedInGamePlay gates
 * the countdown, and vehicleBody, found once in Start, is what FreezeCar and ReleaseCar act on.
 */
#include "game/course/game_manager.h"

#include "game/course/course_ui.h"
#include "game/course/time_format.h"
#include "game/garage/car_customization_call.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "game/state/reward_grant.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {

// Start points this at the running controller. Readers such as FailReason and CourseCameraRule go
// through get() and test for null, as there may be no controller.
Ref<GameManager> GameManager::instance;

DS_DEFINE_COMPONENT(GameManager)
void GameManager::Describe(ClassBuilder<GameManager>& c) {
  // The strings are used outside this function: the "Course" generator fills the level and start
  // lists by field name, and Invoke finds PauseHandle and RestartHandle by handler name. Renaming
  // one here means changing those places too.
  c.Instance(&GameManager::instance)
      .Field("gameCompletePanel", &GameManager::gameCompletePanel)
      .Field("gameFailedPanel", &GameManager::gameFailedPanel)
      .Field("gamePausePanel", &GameManager::gamePausePanel)
      .Field("loadingPanel", &GameManager::loadingPanel)
      .Field("ChapOneCarPosition", &GameManager::ChapOneCarPosition)
      .Field("ChapTwoCarPosition", &GameManager::ChapTwoCarPosition)
      .Field("ChapThreeCarPosition", &GameManager::ChapThreeCarPosition)
      .Field("ChaptOneLevelSelection", &GameManager::ChaptOneLevelSelection)
      .Field("ChaptTwoLevelSelection", &GameManager::ChaptTwoLevelSelection)
      .Field("ChaptThreeLevelSelection", &GameManager::ChaptThreeLevelSelection)
      .Field("vehicleBody", &GameManager::vehicleBody)
      .Field("levelNo", &GameManager::levelNo)
      .Field("collisionCount", &GameManager::collisionCount)
      .Field("levelFailedHits", &GameManager::levelFailedHits)
      .Field("levelCompleteHits", &GameManager::levelCompleteHits)
      .Field("gamePlayHits", &GameManager::gamePlayHits)
      .Field("timeLimit", &GameManager::timeLimit)
      .Field("timeRemaining", &GameManager::timeRemaining)
      .Field("timePlaying", &GameManager::timePlaying)
      .Field("elapsedTime", &GameManager::elapsedTime)
      .Field("timerGoing", &GameManager::timerGoing)
      .Field("timeStartedInGamePlay", &GameManager::timeStartedInGamePlay)
      .Field("timeText", &GameManager::timeText)
      .Field("levelCompleteText", &GameManager::levelCompleteText)
      .Field("levelFailedText", &GameManager::levelFailedText)
      .Field("medal", &GameManager::medal)
      .Field("star1", &GameManager::star1)
      .Field("star2", &GameManager::star2)
      .Field("star3", &GameManager::star3)
      .Field("musicSlider", &GameManager::musicSlider)
      .Field("soundSlider", &GameManager::soundSlider)
      .Field("canmHandle", &GameManager::canmHandle)
      .Field("once", &GameManager::once)
      .Field("buttonControllers", &GameManager::buttonControllers)
      .Field("UnSelectedControllers", &GameManager::UnSelectedControllers)
      .Field("SelectedControllers", &GameManager::SelectedControllers)
      .Field("continuePanel", &GameManager::continuePanel)
      .Field("showOnce", &GameManager::showOnce)
      .Field("carCustomizaionCall", &GameManager::carCustomizaionCall)
      .Method("GameComplete", &GameManager::GameComplete)
      .Method("GameFailed", &GameManager::GameFailed)
      .Method("ContinuePanelGame", &GameManager::ContinuePanelGame)
      .Method("SkipContinue", &GameManager::SkipContinue)
      .Method("ContinueLevel", &GameManager::ContinueLevel)
      .Method("ContinueGameByWatchingAd", &GameManager::ContinueGameByWatchingAd)
      .Method("BeginTimer", &GameManager::BeginTimer)
      .Method("EndTimer", &GameManager::EndTimer)
      .Method("GamePause", &GameManager::GamePause)
      .Method("Resume", &GameManager::Resume)
      .Method("Home", &GameManager::Home)
      .Method("Restart", &GameManager::Restart)
      .Method("Next", &GameManager::Next)
      .Method("setControlls", &GameManager::setControlls)
      .Method("CamHandle", &GameManager::CamHandle)
      .Handler("CarOnStart", &GameManager::CarOnStart)
      .Handler("LevelOnStart", &GameManager::LevelOnStart)
      .Handler("HideAllPanels", &GameManager::HideAllPanels)
      .Handler("UpdateTimeTextInGamePlay", &GameManager::UpdateTimeTextInGamePlay)
      .Handler("UpdateTimer", &GameManager::UpdateTimer)
      .Handler("GameCompleteHandle", &GameManager::GameCompleteHandle)
      .Handler("GameFailedHandle", &GameManager::GameFailedHandle)
      .Handler("MedalManagement", &GameManager::MedalManagement)
      .Handler("PauseHandle", &GameManager::PauseHandle)
      .Handler("HomeHandle", &GameManager::HomeHandle)
      .Handler("RestartHandle", &GameManager::RestartHandle)
      .Handler("LevelHandleHelper", &GameManager::LevelHandleHelper)
      .Handler("LevelHandler", &GameManager::LevelHandler)
      .Handler("ControlsOnStart", &GameManager::ControlsOnStart);
}

namespace {

// Points into the GameManager's own vectors and owns nothing. Entry i of `levels` and entry i of
// `starts` describe the same level.
struct ChapterLists {
  std::vector<ObjectRef>* levels;
  std::vector<Placement>* starts;
};

// The level-object and start-point lists of chapter `modeNo`; both null outside 1..3.
ChapterLists ListsOf(GameManager& gm, int modeNo) {
  switch (modeNo) {
    case 1: return {&gm.ChaptOneLevelSelection, &gm.ChapOneCarPosition};
    case 2: return {&gm.ChaptTwoLevelSelection, &gm.ChapTwoCarPosition};
    case 3: return {&gm.ChaptThreeLevelSelection, &gm.ChapThreeCarPosition};
    default: return {nullptr, nullptr};
  }
}

// True when chapter `modeNo` exists but has no level `levelNo` (in its length or in the scene's lists).
bool LevelMissing(GameManager& gm, int modeNo, int levelNo) {
  const Chapter* chapter = FindChapter(modeNo);
  // False here says only that the chapter is unknown, not that the level exists, which is why
  // LevelOnStart tests lists.levels as well.
  if (!chapter) return false;
  const ChapterLists lists = ListsOf(gm, modeNo);
  // With a levelCount of 10 and ten entries in both lists, level 9 is the last one present and 10
  // is missing. Testing the list sizes too keeps LevelOnStart from indexing past a shorter list.
  return levelNo < 0 || levelNo >= chapter->levelCount || levelNo >= static_cast<int>(lists.levels->size()) ||
         levelNo >= static_cast<int>(lists.starts->size());
}

// Null when no roster is alive; otherwise the list still belongs to the roster.
const std::vector<ObjectRef>* CarModels() {
  CarCustomizationCall* roster = CarCustomizationCall::instance.get();
  return roster ? &roster->CarModels : nullptr;
}

}  // namespace

// ---- Course start ----------------------------------------------------------------------------------------------

void GameManager::Start() {
  instance = this;
  // Rewards of another kind are ignored, and so is one that arrives when `instance` no longer
  // points at this controller.
  world().events().Subscribe<RewardEarned>(*this, [this](const RewardEarned& reward) {
    if (reward.kind == RewardKind::Continue && instance.get() == this) ContinueGameByWatchingAd();
  });
  world().platform().SetKeepScreenAwake(true);

  // A stored car index outside the roster falls back to the first car rather than reading past the list.
  const std::vector<ObjectRef>* cars = CarModels();
  const int stored = Prefs(*this).GetInt(keys::kActiveCar);
  const int carCount = cars ? static_cast<int>(cars->size()) : 0;
  playerCarIndex_ = stored;
  if (stored < 0 || stored >= carCount) {
    LogError("course: stored ActiveCar " + std::to_string(stored) + " is not in the roster of " +
             std::to_string(carCount) + " cars; driving car 0");
    playerCarIndex_ = 0;
  }
  // PlayerCar reads playerCarIndex_, so the index has to be settled first. Without a car
  // vehicleBody stays empty, and freezing or releasing does nothing.
  GameObject* car = PlayerCar();
  vehicleBody = car ? Ref<Rigidbody>(car->GetComponent<Rigidbody>()) : Ref<Rigidbody>();

  // Read before LevelOnStart, which uses levelNo to choose both the level object and the start
  // point.
  levelNo = SharedMenuFields(world()).levelNo;
  CarOnStart();
  LevelOnStart();
  HideAllPanels();
  ControlsOnStart();
  PrefsStore& prefs = Prefs(*this);
  // The sliders take the stored values here because Update writes the slider values back every
  // frame; without this step the scene's slider positions would overwrite the saved ones.
  if (Slider* s = soundSlider.get()) s->value = prefs.GetFloat(keys::kSoundSliderValue);
  if (Slider* s = musicSlider.get()) s->value = prefs.GetFloat(keys::kMusicSliderValue);
  once = true;
  // Replaces whatever values the scene gave these fields, so a course starts with 120 seconds.
  timeLimit = 120.0f;
  timeRemaining = 120.0f;
  UpdateTimeTextInGamePlay();

  // A level the chapter does not have (a quiz's next level past the chapter's end, a bad shared value) cannot be
  // driven: back to the menu behind the cover.
  const int modeNo = SharedMenuFields(world()).modeNo;
  if (LevelMissing(*this, modeNo, levelNo)) {
    LogError("course: chapter " + std::to_string(modeNo) + " has no level " + std::to_string(levelNo) +
             "; back to the menu");
    // This has to come after HideAllPanels, which would switch the cover off again.
    loadingPanel.SetActive(true);
    world().LoadScene(1);
  }
}

GameObject* GameManager::PlayerCar() const {
  const std::vector<ObjectRef>* cars = CarModels();
  // Only the upper bound needs a test: Start has replaced a negative index with 0, and with an
  // empty roster 0 >= 0 already gives nullptr.
  if (!cars || playerCarIndex_ >= static_cast<int>(cars->size())) return nullptr;
  return (*cars)[playerCarIndex_].get();
}

void GameManager::CarOnStart() {
  const std::vector<ObjectRef>* cars = CarModels();
  if (!cars) return;
  // All cars go off before the chosen one goes on, so a model left active in the scene does not
  // stay beside the player's car.
  for (const ObjectRef& car : *cars) car.SetActive(false);
  if (GameObject* car = PlayerCar()) car->SetActive(true);
}

void GameManager::LevelOnStart() {
  const int modeNo = SharedMenuFields(world()).modeNo;
  const ChapterLists lists = ListsOf(*this, modeNo);
  // Start calls this even for a missing level; returning leaves the level objects and the car
  // untouched, and Start handles the way back to the menu afterwards.
  if (!lists.levels || LevelMissing(*this, modeNo, levelNo)) return;
  for (const ObjectRef& level : *lists.levels) level.SetActive(false);
  (*lists.levels)[levelNo].SetActive(true);
  if (GameObject* car = PlayerCar()) {
    const Placement& start = (*lists.starts)[levelNo];
    car->transform().SetPositionAndRotation(start.position, start.rotation);
  }
  // In chapter 3 the countdown and the elapsed-time clock start together with the level. The flag
  // and the zeroed time are set before UpdateTimer starts the clock task.
  if (modeNo == 3) {
    timeStartedInGamePlay = true;
    timerGoing = true;
    elapsedTime = 0.0f;
    UpdateTimer();
  }
}

void GameManager::HideAllPanels() {
  gameCompletePanel.SetActive(false);
  gameFailedPanel.SetActive(false);
  gamePausePanel.SetActive(false);
  loadingPanel.SetActive(false);
  continuePanel.SetActive(false);
}

// ---- Per-frame step ----------------------------------------------------------------------------------------------

void GameManager::Update() {
  PrefsStore& prefs = Prefs(*this);
  if (const Slider* s = soundSlider.get()) prefs.SetFloat(keys::kSoundSliderValue, s->value);
  if (const Slider* s = musicSlider.get()) prefs.SetFloat(keys::kMusicSliderValue, s->value);
  SetText(gamePlayHits, FormatHits(collisionCount));
  // The last step may pass zero: 0.010 s left minus a 0.016 s frame gives -0.006. The test below
  // therefore uses <= and catches it in the same frame.
  if (timeRemaining > 0.0f && timeStartedInGamePlay) {
    timeRemaining -= world().time().deltaTime;
    UpdateTimeTextInGamePlay();
  }
  // Once showOnce is set this call stops; until then it would repeat on each frame with the time
  // used up. GamePause clears timeStartedInGamePlay, so a paused course neither counts down nor
  // gets here.
  if (timeRemaining <= 0.0f && timeStartedInGamePlay && !showOnce) ContinuePanelGame();
}

void GameManager::UpdateTimeTextInGamePlay() {
  // While the countdown is off the label keeps its last text.
  if (!timeStartedInGamePlay) return;
  SetText(timeText, FormatCountdown(timeRemaining));
}

// ---- Car body -----------------------------------------------------------------------------------------------------

void GameManager::FreezeCar() {
  // GamePause holds the car with this, and Resume and Home undo it through ReleaseCar.
  if (Rigidbody* body = vehicleBody.get()) body->FreezeAll();
}

void GameManager::ReleaseCar() {
  if (Rigidbody* body = vehicleBody.get()) body->RemoveAllConstraints();
}

}  // namespace ds
