#include "game/game_classes.h"
#include "game/guidance/instructions_handle.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterGuidanceClasses() { RegisterClass(InstructionsHandle::StaticClass()); }

}  // namespace ds
