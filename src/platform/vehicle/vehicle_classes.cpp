/*
 * Passes the class records of the five vehicle components to RegisterClass, in the order in which
 * the list names them.
 */
#include "platform/vehicle/touch_controls_fade.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

void RegisterVehicleClasses() {
  for (const ClassInfo* c :
       {&VehicleController::StaticClass(), &MobileControls::StaticClass(), &DrivingCamera::StaticClass(),
        &CharacterMover::StaticClass(), &TouchControlsFade::StaticClass()})
    RegisterClass(*c);
}

}  // namespace ds
