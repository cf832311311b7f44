#pragma once
// The lamps of one traffic light: each frame the head's phase from the level's RoadMap lights its red, amber and
// green lenses (the traffic_light mesh's submeshes 1 to 3) and dims the others.
#include "platform/core/component.h"

namespace ds {

class RoadMap;

class SignalLamps : public Component {
  DS_COMPONENT(SignalLamps)
 public:
  int head = 0;  // its index among the level's signal heads

  void Start() override;
  void Update() override;

 private:
  Ref<RoadMap> map_;
  int shown_ = -1;  // the phase the lenses show
};

}  // namespace ds
