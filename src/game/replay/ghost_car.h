#pragma once
// The ghost of the player's best drive of the level: a translucent car that drives that drive's path by the course
// clock, so it waits while the briefing is up and stops when the clock stops. It has no body and no collider, so it
// hits nothing and no trigger sees it. At each checkpoint the read-out shows the time against it (ahead green,
// behind red). Shown when the settings switch is on, a best drive of the level exists and no replay is playing.
#include <memory>
#include <vector>

#include "platform/core/component.h"

namespace ds {

class Text;
struct Replay;

class GhostCar : public Component {
  DS_COMPONENT(GhostCar)
 public:
  ObjectRef car;                  // the translucent car: its body, with the wheels as children
  std::vector<ObjectRef> wheels;  // FL, FR, RL, RR
  ObjectRef splitPanel;           // shown for `splitSeconds` after each checkpoint
  Ref<Text> splitText;
  float splitSeconds = 3.0f;
  Color aheadColor{0.42f, 0.9f, 0.45f, 1.0f};
  Color behindColor{1.0f, 0.45f, 0.4f, 1.0f};

  void Start() override;
  void LateUpdate() override;

 private:
  void Dress(int carIndex);
  void ShowSplit(float difference);

  std::shared_ptr<const Replay> best_;
  size_t crossed_ = 0;
  double splitHiddenAt_ = 0.0;  // game time
};

}  // namespace ds
