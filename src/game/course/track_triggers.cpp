/*
 * Reacts to the player's car at the finish line, obstacles and checkpoints. The finish and
 * obstacle handlers report to the shared GameManager, with guidance panels requested through world
 * events. Crossing a checkpoint destroys it and asks the shared CheckPointManager to show the next
 * one, whose Start must have run first to hide the chain and reveal its first point.
 */
#include "game/course/track_triggers.h"

#include "game/audio/audio_manager.h"
#include "game/course/course_events.h"
#include "game/course/game_manager.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

bool IsPlayer(const GameObject& object) { return object.tag() == "Player"; }

// ---- Finish line ----

DS_DEFINE_COMPONENT(FinishGame)
void FinishGame::Describe(ClassBuilder<FinishGame>&) {}

void FinishGame::OnTriggerEnter(GameObject& other) {
  if (!IsPlayer(other)) return;
  if (GameManager* gm = GameManager::instance.get()) gm->GameComplete();
}

// ---- Obstacles ----

DS_DEFINE_COMPONENT(HurdlesDetection)
void HurdlesDetection::Describe(ClassBuilder<HurdlesDetection>&) {}

namespace {

// What the player feels of a hit: the view jolts and the car bounces back off the obstacle. `normal` points from
// the car into the obstacle.
void FeelTheHit(GameObject& car, Vec3 normal) {
  if (DrivingCamera* camera = car.world().FindObjectOfType<DrivingCamera>()) camera->Shake(1.0f);
  if (VehicleController* vehicle = car.GetComponent<VehicleController>()) vehicle->Recoil(-normal);
}

}  // namespace

void HurdlesDetection::OnCollisionEnter(const Collision& collision) {
  GameManager* gm = GameManager::instance.get();
  if (!collision.other || !IsPlayer(*collision.other) || !gm) return;
  // The hit is counted before the tests below, so they see the first hit as 1.
  gm->collisionCount = SaturatingAdd(gm->collisionCount, 1);
  PlaySound(world(), "Crash");
  FeelTheHit(*collision.other, collision.normal);
  // Three independent tests in this order, each reading the values as they are by then.
  if (gm->collisionCount > 2 || gm->timeRemaining <= 2.0f) gm->ContinuePanelGame();
  if (gm->collisionCount == 1 || gm->timeRemaining <= 2.0f) world().events().Send(GuidanceRequested{"panel_DriveSafe"});
  // With more than two seconds left, the second hit returns here and costs no coins, while the
  // first falls through and costs 10.
  if (gm->collisionCount == 2 || gm->timeRemaining <= 2.0f) {
    world().events().Send(GuidanceRequested{"panel_OneChanceLeft"});
    return;
  }
  AddCoins(Prefs(*this), -10);
}

// ---- Checkpoints ----

Ref<CheckPointManager> CheckPointManager::instance;

DS_DEFINE_COMPONENT(CheckPointManager)
void CheckPointManager::Describe(ClassBuilder<CheckPointManager>& c) {
  c.Instance(&CheckPointManager::instance)
      .Field("checkPoints", &CheckPointManager::checkPoints)
      .Field("checkPointCrossedIndex", &CheckPointManager::checkPointCrossedIndex)
      .Method("CheckPointCrossed", &CheckPointManager::CheckPointCrossed);
}

// The index names the next checkpoint to reveal, not the last one crossed. It therefore ends at 1,
// because point 0 is already showing; with an empty list it stays 0.
void CheckPointManager::Start() {
  instance = this;
  checkPointCrossedIndex = 0;
  for (const ObjectRef& point : checkPoints) point.SetActive(false);
  if (checkPoints.empty()) return;
  checkPoints[0].SetActive(true);
  checkPointCrossedIndex = 1;
}

void CheckPointManager::CheckPointCrossed() {
  // With three checkpoints, the first two crossings reveal points 1 and 2 and leave the index at
  // 3, so the last crossing stops here. The index is also a registered field, hence the test for
  // negative values.
  if (checkPointCrossedIndex < 0 || checkPointCrossedIndex >= static_cast<int>(checkPoints.size())) return;
  checkPoints[checkPointCrossedIndex].SetActive(true);
  checkPointCrossedIndex = SaturatingAdd(checkPointCrossedIndex, 1);
}

DS_DEFINE_COMPONENT(CheckPoints)
void CheckPoints::Describe(ClassBuilder<CheckPoints>&) {}

void CheckPoints::OnTriggerEnter(GameObject& other) {
  // The destroyed() test lets one checkpoint advance the chain only once, even if the car enters
  // again before the object is gone.
  if (!IsPlayer(other) || gameObject().destroyed()) return;
  world().Destroy(gameObject());
  if (CheckPointManager* manager = CheckPointManager::instance.get()) manager->CheckPointCrossed();
}

}  // namespace ds
