#pragma once
// An indicator zone before a turn: a trigger volume tagged "RightIndicator" or "LeftIndicator". While the player's
// car is inside, a reminder asks for the required indicator until it is seen on; leaving hides any reminder still
// shown and spends the zone for the rest of the course. It only teaches: no coins, hits or clocks change.
#include "platform/core/component.h"

namespace ds {

class Instructions : public Component {
  DS_COMPONENT(Instructions)
 public:
  bool rightIndicatorOn = false;  // right zone: the right indicator has been seen on since the car entered
  bool leftIndicatorOn = false;   // left zone: likewise for the left indicator

  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;
};

}  // namespace ds
