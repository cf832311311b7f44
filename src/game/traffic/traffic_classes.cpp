/*
 * Registers the three traffic components with the reflection system in one call, so the caller
 * needs none of their headers.
 */
#include "game/game_classes.h"
#include "game/traffic/pedestrians.h"
#include "game/traffic/traffic.h"
#include "game/traffic/traffic_switch.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterTrafficClasses() {
  RegisterClass(Traffic::StaticClass());
  RegisterClass(Pedestrians::StaticClass());
  RegisterClass(TrafficSwitch::StaticClass());
}

}  // namespace ds
