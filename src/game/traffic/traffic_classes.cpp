#include "game/game_classes.h"
#include "game/traffic/pedestrians.h"
#include "game/traffic/traffic.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterTrafficClasses() {
  RegisterClass(Traffic::StaticClass());
  RegisterClass(Pedestrians::StaticClass());
}

}  // namespace ds
