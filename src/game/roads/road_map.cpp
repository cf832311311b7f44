/*
 * Finds the level its object shows, builds the road network from it and runs the clock that gives
 * each signal head its phase. Awake has to find the level first; without it the network stays
 * empty. Each Update advances the clock, then writes the phase names out. A valid forced phase
 * overrides the clock for every head.
 */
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
  const ContentCache* cache = world().Service<ContentCache>();
  // level_ points into this vector, so levels_ has to be held as long as level_ is used.
  levels_ = cache ? LoadedLevels(*cache, geometry->levels) : nullptr;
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
  SignalPhase forced = SignalPhase::Red;
  if (!forcedPhase.empty() && ParsePhase(forcedPhase, forced)) return forced;  // set from the console or ForcePhase
  if (head < 0 || head >= static_cast<int>(network_.signals().size())) return SignalPhase::Red;
  // The cycle lasts 20.5 s: clock 15 with a head phase of 10 gives 25, which wraps to 4.5 and is
  // red.
  return kTiming.PhaseAt(Clock() + network_.signals()[head].phase);
}

void RoadMap::ForcePhase(std::string phase) {
  SignalPhase parsed = SignalPhase::Red;
  const bool known = ParsePhase(phase, parsed);
  if (!known && !phase.empty() && phase != "cycle") LogError("RoadMap: no signal phase named " + phase);
  forcedPhase = known ? std::move(phase) : "";
}

void RoadMap::Update() {
  clock_ += world().time().deltaTime;
  ShowPhases();
}

void RoadMap::ShowPhases() {
  SignalPhase parsed = SignalPhase::Red;
  if (!forcedPhase.empty() && !ParsePhase(forcedPhase, parsed)) ForcePhase(forcedPhase);  // set to no phase: the cycle
  for (size_t h = 0; h < phases.size(); ++h) phases[h] = PhaseName(Phase(static_cast<int>(h)));
}

}  // namespace ds
