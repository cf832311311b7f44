/*
 * Shows one signal head's phase by swapping three lens materials on a mesh. Start takes the
 * nearest road map among the parents, and Update reads the phase from it, touching the materials
 * only when the phase has changed.
 */
#include "game/roads/signal_lamps.h"

#include "game/roads/road_map.h"
#include "platform/core/game_object.h"
#include "platform/render/render_components.h"

namespace ds {

DS_DEFINE_COMPONENT(SignalLamps)
void SignalLamps::Describe(ClassBuilder<SignalLamps>& c) { c.Field("head", &SignalLamps::head); }

namespace {

// Which lenses each phase lights: red, amber, green.
constexpr bool kLit[4][3] = {{true, false, false}, {true, true, false}, {false, false, true}, {false, true, false}};
const char* const kOn[3] = {"signal_red_on", "signal_amber_on", "signal_green_on"};
const char* const kOff[3] = {"signal_red_off", "signal_amber_off", "signal_green_off"};

}  // namespace

void SignalLamps::Start() {
  for (GameObject* o = gameObject().parent(); o && !map_; o = o->parent())
    if (RoadMap* map = o->GetComponent<RoadMap>()) map_ = Ref<RoadMap>(map);
}

void SignalLamps::Update() {
  const RoadMap* map = map_.get();
  MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
  // Returning before shown_ is set lets a later frame try again.
  if (!map || !renderer || renderer->materials.size() < 4) return;
  // The phase indexes kLit, so its rows must keep the order of SignalPhase.
  const int phase = static_cast<int>(map->Phase(head));
  if (phase == shown_) return;
  shown_ = phase;
  for (int lens = 0; lens < 3; ++lens)
    renderer->materials[1 + lens] = MaterialRef{Name(kLit[phase][lens] ? kOn[lens] : kOff[lens])};
}

}  // namespace ds
