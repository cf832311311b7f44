#pragma once
// The catalogue cars of the mesh library as drivable vehicle definitions.
// The car model's body space has its origin on the ground between the axles; a VehicleDef's frame is the centre of
// mass, CentreOfMassHeight above that origin.
#include "platform/mesh/car_model.h"
#include "platform/vehicle/vehicle_def.h"

namespace ds {

// Every catalogue car drives like the hatchback scaled to its weight and power: top speeds within 105..150 km/h,
// acceleration and braking that suit short courses.
VehicleDef VehicleDefFromCarSpec(const CarModelInfo& carInfo);
float CentreOfMassHeight(const CarModelInfo& carInfo);

}  // namespace ds
