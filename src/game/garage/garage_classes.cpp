/*
 * Registers the course's car roster component with the reflection registry.
 */
#include "game/game_classes.h"
#include "game/garage/car_customization_call.h"
#include "platform/core/reflection.h"

namespace ds {

void RegisterGarageClasses() { RegisterClass(CarCustomizationCall::StaticClass()); }

}  // namespace ds
