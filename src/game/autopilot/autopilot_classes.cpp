/*
 * Registers the autopilot's component and the route component with the reflection system, one call
 * for each.
 */
#include "game/autopilot/autopilot.h"
#include "game/autopilot/driving_route.h"
#include "game/game_classes.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterAutopilotClasses() {
  RegisterClass(Autopilot::StaticClass());
  RegisterClass(DrivingRoute::StaticClass());
}

}  // namespace ds
