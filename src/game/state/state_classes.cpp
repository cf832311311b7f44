#include "game/game_classes.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterStateClasses() {}

}  // namespace ds
