#pragma once
// The driving screen's speedometer: the player's speed in whole km/h.
#include "platform/core/component.h"

namespace ds {

class Text;

class SpeedReadout : public Component {
  DS_COMPONENT(SpeedReadout)
 public:
  Ref<Text> label;

  void Update() override;

 private:
  int shown_ = -1;  // rewrite the label only when the number changes
};

}  // namespace ds
