#pragma once
// The components on the track that react to the player's car (tag "Player"): the finish line, the obstacles and
// the checkpoint chain. Anything else touching them is ignored.
#include <vector>

#include "platform/core/component.h"

namespace ds {

// On the finish line's trigger volume: entering it completes the course.
class FinishGame : public Component {
  DS_COMPONENT(FinishGame)
 public:
  void OnTriggerEnter(GameObject& other) override;
};

// On a solid obstacle: each hit counts, costs coins on most hits, warns, and on the third hit (or in the last two
// seconds) raises the continue offer.
class HurdlesDetection : public Component {
  DS_COMPONENT(HurdlesDetection)
 public:
  void OnCollisionEnter(const Collision& collision) override;
};

// The checkpoints of one course in driving order; only the next one is shown.
class CheckPointManager : public Component {
  DS_COMPONENT(CheckPointManager)
 public:
  static Ref<CheckPointManager> instance;

  std::vector<ObjectRef> checkPoints;
  int checkPointCrossedIndex = 0;

  void Start() override;
  // Reveals the next checkpoint, if any is left.
  void CheckPointCrossed();
};

// On a checkpoint's trigger volume: crossing it removes it and reveals the next.
class CheckPoints : public Component {
  DS_COMPONENT(CheckPoints)
 public:
  void OnTriggerEnter(GameObject& other) override;
};

// True for the player's car.
bool IsPlayer(const GameObject& object);

}  // namespace ds
