/*
 * Registers the classes of the replay overlay, the ghost car and the ghost switch with the
 * reflection system in one call.
 */
#include "game/game_classes.h"
#include "game/replay/ghost_car.h"
#include "game/replay/ghost_switch.h"
#include "game/replay/replay_controls.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterReplayClasses() {
  RegisterClass(ReplayControls::StaticClass());
  RegisterClass(GhostCar::StaticClass());
  RegisterClass(GhostSwitch::StaticClass());
}

}  // namespace ds
