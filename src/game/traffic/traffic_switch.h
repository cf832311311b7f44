#pragma once
// The settings switch of the traffic: each press steps normal, light, off and round again. Kept under
// "TrafficDensity"; a course takes the choice when its level is shown.
#include "platform/core/component.h"

namespace ds {

class Text;

class TrafficSwitch : public Component {
  DS_COMPONENT(TrafficSwitch)
 public:
  Ref<Text> label;  // "Traffic: NORMAL" / "LIGHT" / "OFF"

  void OnEnable() override;
  // Steps to the next density.
  void Toggle();
};

}  // namespace ds
