/*
 * Registers the road map and signal lamp components with the class registry at once.
 */
#include "game/game_classes.h"
#include "game/roads/road_map.h"
#include "game/roads/signal_lamps.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterRoadsClasses() {
  RegisterClass(RoadMap::StaticClass());
  RegisterClass(SignalLamps::StaticClass());
}

}  // namespace ds
