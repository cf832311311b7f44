/*
 * Registers the four guidance components with the reflection registry: the panel registry, the
 * sign board triggers, the indicator zones and the self-hiding panels.
 */
#include "game/game_classes.h"
#include "game/guidance/instructions.h"
#include "game/guidance/instructions_handle.h"
#include "game/guidance/panel_timeout.h"
#include "game/guidance/traffic_boards_guidance.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterGuidanceClasses() {
  RegisterClass(InstructionsHandle::StaticClass());
  RegisterClass(TrafficBoardsGuidance::StaticClass());
  RegisterClass(Instructions::StaticClass());
  RegisterClass(PanelTimeout::StaticClass());
}

}  // namespace ds
