#include "game/roads/road_map.h"

#include "game/course/level_file.h"
#include "game/course/level_geometry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {

DS_DEFINE_COMPONENT(RoadMap)
void RoadMap::Describe(ClassBuilder<RoadMap>& c) {
  c.Field("phases", &RoadMap::phases)
      .Field("forcedPhase", &RoadMap::forcedPhase)
      .Method("ForcePhase", &RoadMap::ForcePhase);
}

void RoadMap::Awake() {
  clock_ = 0.0;
  const LevelGeometry* geometry = gameObject().GetComponent<LevelGeometry>();
  if (!geometry) return;
  levels_ = LoadedLevels(geometry->levels);
  if (!levels_) return;
  for (const LevelDef& level : *levels_)
    if (level.chapter == geometry->chapter && level.index == geometry->index) level_ = &level;
  if (!level_) return;
  network_ = RoadNetwork(*level_);
  phases.assign(network_.signals().size(), "");
  ForcePhase(forcedPhase);
  ShowPhases();
}

double RoadMap::Clock() const { return clock_; }

SignalPhase RoadMap::Phase(int head) const {
  if (forced_) return force_;
  if (head < 0 || head >= static_cast<int>(network_.signals().size())) return SignalPhase::Red;
  return kTiming.PhaseAt(Clock() + network_.signals()[head].phase);
}

void RoadMap::ForcePhase(std::string phase) {
  forced_ = !phase.empty() && phase != "cycle" && ParsePhase(phase, force_);
  if (!phase.empty() && phase != "cycle" && !forced_) LogError("RoadMap: no signal phase named " + phase);
  forcedPhase = forced_ ? phase : "";
}

void RoadMap::Update() {
  clock_ += world().time().deltaTime;
  ShowPhases();
}

void RoadMap::ShowPhases() {
  for (size_t h = 0; h < phases.size(); ++h) phases[h] = PhaseName(Phase(static_cast<int>(h)));
}

}  // namespace ds
