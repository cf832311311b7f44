#pragma once
// Decoration: turns its object about its own x, then y, then z axis (each when its flag is set) at `speed` degrees
// per second of game time. The showroom turntable uses it.
#include "platform/core/component.h"

namespace ds {

class Rotator : public Component {
  DS_COMPONENT(Rotator)
 public:
  float speed = 0.0f;
  bool x = false;
  bool y = false;
  bool z = false;

  void Update() override;
};

}  // namespace ds
