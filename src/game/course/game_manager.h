#pragma once
// The course controller: the player's car at the level's start point, the countdown and the elapsed-time clock,
// hits, completion and failure with the continue offer, the rating, pause and the ways out of a course, the control
// scheme and the camera reset. One per course scene, reached as GameManager.instance.
//
// Sections live in their own files: start and per-frame step (game_manager.cpp), outcome (game_outcome.cpp),
// clock and rating (game_timer.cpp), pause and navigation (game_navigation.cpp), controls and camera
// (game_controls.cpp).
#include <string_view>
#include <vector>

#include "game/course/placement.h"
#include "platform/core/component.h"
#include "platform/core/task.h"
#include "platform/vehicle/camera_view_rule.h"

namespace ds {

class Rigidbody;
class Text;
class Slider;
class Image;
class CarCustomizationCall;
struct Chapter;

class GameManager : public Component {
  DS_COMPONENT(GameManager)
 public:
  static Ref<GameManager> instance;

  ObjectRef gameCompletePanel;
  ObjectRef gameFailedPanel;
  ObjectRef gamePausePanel;
  ObjectRef loadingPanel;
  std::vector<Placement> ChapOneCarPosition;
  std::vector<Placement> ChapTwoCarPosition;
  std::vector<Placement> ChapThreeCarPosition;
  std::vector<ObjectRef> ChaptOneLevelSelection;
  std::vector<ObjectRef> ChaptTwoLevelSelection;
  std::vector<ObjectRef> ChaptThreeLevelSelection;
  Ref<Rigidbody> vehicleBody;
  int levelNo = 0;
  int collisionCount = 0;
  Ref<Text> levelFailedHits;
  Ref<Text> levelCompleteHits;
  Ref<Text> gamePlayHits;
  float timeLimit = 120.0f;
  float timeRemaining = 120.0f;
  Duration timePlaying{0};
  float elapsedTime = 0.0f;
  bool timerGoing = false;
  bool timeStartedInGamePlay = false;
  Ref<Text> timeText;
  Ref<Text> levelCompleteText;
  Ref<Text> levelFailedText;
  ObjectRef medal;
  ObjectRef star1;
  ObjectRef star2;
  ObjectRef star3;
  Ref<Slider> musicSlider;
  Ref<Slider> soundSlider;
  bool canmHandle = false;
  bool once = false;
  std::vector<Ref<Image>> buttonControllers;
  std::vector<SpriteRef> UnSelectedControllers;
  std::vector<SpriteRef> SelectedControllers;
  ObjectRef continuePanel;
  bool showOnce = false;
  Ref<CarCustomizationCall> carCustomizaionCall;

  void Start() override;
  void Update() override;

  // ---- Outcome ----
  void GameComplete();
  void GameFailed();
  // The continue offer, or failure when the offer was already made.
  void ContinuePanelGame();
  void SkipContinue();
  // Asks for a rewarded ad; the grant calls ContinueGameByWatchingAd later.
  void ContinueLevel();
  // Resumes the course with a full countdown and no hits.
  void ContinueGameByWatchingAd();

  // ---- Elapsed-time clock ----
  void BeginTimer(float timeSaved);
  void EndTimer();
  // Starts the elapsed-time clock task; any clock task still running ends at its next step.
  void UpdateTimer();

  // ---- Pause and navigation ----
  void GamePause();
  void Resume();
  void Home();
  void Restart();
  void Next();

  // ---- Controls and camera ----
  void setControlls(int index);
  void CamHandle();

 private:
  void CarOnStart();
  void LevelOnStart();
  void HideAllPanels();
  void UpdateTimeTextInGamePlay();
  void GameCompleteHandle();
  void GameFailedHandle();
  void MedalManagement();
  void SetStars();
  void PauseHandle();
  void HomeHandle();
  void RestartHandle();
  void LevelHandleHelper();
  void LevelHandler();
  void ControlsOnStart();

  // The car model in use, from the roster; nullptr when the roster has no cars.
  GameObject* PlayerCar() const;
  void FreezeCar();
  void ReleaseCar();
  // Shows scheme `scheme` on the buttons and hands it to the vehicle; a scheme with no button shows scheme 2.
  void ShowControlScheme(int scheme);
  Task ElapsedClock(int generation);
  Task LoadInBackground(int sceneIndex);

  int playerCarIndex_ = 0;
  int clockGeneration_ = 0;
};

// The driving camera's rule: back to the first view while a course controller lives and has asked for it.
class CourseCameraRule final : public CameraViewRule {
 public:
  bool ResetToFirstView(World& world) override;
};

}  // namespace ds
