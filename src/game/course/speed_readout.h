#pragma once
// The driving screen's dashboard: the player's speed in whole km/h, the gear marker beside it ("D" driving, "R" in
// reverse) and the two indicator lamps, lit in step with the car's own while they blink.
#include "platform/core/component.h"

namespace ds {

class Text;

class SpeedReadout : public Component {
  DS_COMPONENT(SpeedReadout)
 public:
  Ref<Text> label;
  Ref<Text> gearLabel;
  ObjectRef leftLamp;
  ObjectRef rightLamp;

  void Update() override;

 private:
  int shown_ = -1;  // rewrite the labels only when what they show changes
  int gearShown_ = 0;
};

}  // namespace ds
