/*
 * Passes the player's reduced camera motion setting to the driving camera on the same object.
 */
#include "game/course/reduced_motion.h"

#include "game/settings/settings.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

DS_DEFINE_COMPONENT(ReducedMotion)
void ReducedMotion::Describe(ClassBuilder<ReducedMotion>&) {}

// Read once, so later changes to the setting are not picked up here.
void ReducedMotion::Start() {
  if (DrivingCamera* camera = gameObject().GetComponent<DrivingCamera>())
    camera->steady = ReadFlag(Prefs(*this), Setting::ReducedCameraMotion);
}

}  // namespace ds
