#pragma once
// A guidance panel that goes away by itself: shown, it hides its own object after `seconds` of game time, so a
// sign explanation or a hit warning never stays over the drive. Showing it again starts the wait afresh.
#include "platform/core/component.h"

namespace ds {

class PanelTimeout : public Component {
  DS_COMPONENT(PanelTimeout)
 public:
  float seconds = 6.0f;

  void OnEnable() override;
  void Update() override;

 private:
  double shownAt_ = 0.0;
};

}  // namespace ds
