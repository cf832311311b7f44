#pragma once
// The settings switch of the driving examiner: on, every drive is marked; off, the player practises freely (no
// cards, no verdict). Kept under "ExaminerOff".
#include "platform/core/component.h"

namespace ds {

class Text;

class ExaminerSwitch : public Component {
  DS_COMPONENT(ExaminerSwitch)
 public:
  Ref<Text> label;  // "Driving examiner: ON" / "OFF"

  void OnEnable() override;
  // Turns the examiner on or off.
  void Toggle();
};

}  // namespace ds
