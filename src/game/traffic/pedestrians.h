#pragma once
// The walkers of the shown level: a WalkerFlow stepped every frame on game time, each walker drawn as a low-poly
// figure swinging its legs and arms as it walks, with a kinematic box that counts as a hit when the player's car
// touches it. The crossings get their stripes. It tells the level's Traffic which walkers stand on the road. Made
// when the level is first shown, at the density the player chose; at "off" there is nothing. Beside Traffic.
#include <memory>
#include <vector>

#include "game/traffic/walkers.h"
#include "platform/core/component.h"

namespace ds {

class RoadMap;
class Traffic;

class Pedestrians : public Component {
  DS_COMPONENT(Pedestrians)
 public:
  int walkersOnRoad = 0;  // read-out

  void Start() override;
  void Update() override;

  // Null when the level has no walkers.
  const WalkerFlow* flow() const { return flow_.get(); }
  WalkerFlow* flow() { return flow_.get(); }

 private:
  void Show();
  struct Figure {
    ObjectRef body, hipL, hipR, armL, armR;
  };
  std::unique_ptr<WalkerFlow> flow_;
  std::vector<Figure> figures_;
  std::vector<Vec3> onRoad_;
  Ref<RoadMap> map_;
  Ref<Traffic> traffic_;
};

}  // namespace ds
