/*
 * Defines the route component and describes its points to reflection.
 */
#include "game/autopilot/driving_route.h"

namespace ds {

DS_DEFINE_COMPONENT(DrivingRoute)
void DrivingRoute::Describe(ClassBuilder<DrivingRoute>& c) { c.Field("points", &DrivingRoute::points); }

}  // namespace ds
