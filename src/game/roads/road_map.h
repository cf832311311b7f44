#pragma once
// The shown level's road map: its RoadNetwork, built from the level file when the level object is first shown, and
// the clock of its signal heads (game time since then, summed frame by frame so a drive and its replay see the same
// phases to the last bit, wherever the world's clock stood when the level came). A test
// can hold every head at one phase. On each level object beside its LevelGeometry.
#include <memory>
#include <string>
#include <vector>

#include "game/roads/road_network.h"
#include "platform/core/component.h"

namespace ds {

struct LevelDef;

class RoadMap : public Component {
  DS_COMPONENT(RoadMap)
 public:
  std::vector<std::string> phases;  // read-out: each head's phase this frame ("red", "red-amber", ...)
  std::string forcedPhase;          // console: every head held at this phase; empty runs the cycle

  void Awake() override;
  void Update() override;

  const RoadNetwork& network() const { return network_; }
  // The level this map was built from; null when it could not be found.
  const LevelDef* level() const { return level_; }
  SignalPhase Phase(int head) const;
  // Seconds of game time since the level was shown: the signals' clock.
  double Clock() const;
  // Holds every head at `phase` ("red", "red-amber", "green", "amber"), or runs the cycle again for "" or "cycle".
  void ForcePhase(std::string phase);

  static constexpr SignalTiming kTiming{};

 private:
  std::shared_ptr<const std::vector<LevelDef>> levels_;
  const LevelDef* level_ = nullptr;
  RoadNetwork network_;
  void ShowPhases();
  double clock_ = 0.0;
};

}  // namespace ds
