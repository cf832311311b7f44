#pragma once
// The traffic of the shown level: a TrafficFlow stepped every frame on game time, its cars drawn as the seven
// catalogue cars in their paints with their own indicator and brake lamps, each with a kinematic box that counts as
// a hit when the player's car touches it (once per contact). Made when the level is first shown, at the density the
// player chose; at "off" there is nothing. Sleeping cars are hidden, so they cost nothing to draw or collide. On
// each level object beside its RoadMap.
#include <memory>
#include <string>
#include <vector>

#include "game/traffic/traffic_flow.h"
#include "platform/core/component.h"

namespace ds {

class RoadMap;

// True while the course's clock runs: traffic and walkers move only then.
bool CourseRunning();

class Traffic : public Component {
  DS_COMPONENT(Traffic)
 public:
  std::string density;  // read-out: "off", "light" or "normal", as the level was shown
  int carsOnMap = 0;    // read-out: cars on the map this frame
  int carsShown = 0;    // read-out: of them, awake and drawn

  void Start() override;
  void Update() override;

  // Null when the level has no traffic.
  TrafficFlow* flow() { return flow_.get(); }
  const TrafficFlow* flow() const { return flow_.get(); }
  // Walkers standing on the carriageway this frame (the Pedestrians component tells the cars).
  void SetWalkersOnRoad(std::span<const Vec3> walkers) { walkers_.assign(walkers.begin(), walkers.end()); }
  // The player's car as traffic sees it.
  static RoadUser Player(World& world);

 private:
  void Show();
  struct Body {
    ObjectRef car, left, right, brake;
    bool shown = false;
    bool placed = false;  // parked where it stands: no need to move it each frame
    int lamps = -1;
  };
  std::unique_ptr<TrafficFlow> flow_;
  std::vector<Body> bodies_;
  std::vector<SignalPhase> phases_;
  std::vector<Vec3> walkers_;
  Ref<RoadMap> map_;
};

}  // namespace ds
