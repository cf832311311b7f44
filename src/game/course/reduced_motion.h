#pragma once
// On the course camera: holds it steady (no shakes, a close chase view, a level bonnet view) while the player has
// asked for reduced camera motion.
#include "platform/core/component.h"

namespace ds {

class ReducedMotion : public Component {
  DS_COMPONENT(ReducedMotion)
 public:
  void Start() override;
};

}  // namespace ds
